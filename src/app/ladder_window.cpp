/*
 * Fills in the plain ladder window, an MDI child that takes over a document's PLC and marks the
 * document for conversion.
 */
#include "app/ladder_window.h"

#include "plc/plc.h"

TPlainLadderWindow::TPlainLadderWindow(TComponent* owner, const std::string& caption) : TForm(owner)
{
    SetName("");
    SetFormStyle(fsMDIChild);
    SetCaption(caption);
    SetBounds(0, 0, 480, 320);
}

TPlainLadderWindow::~TPlainLadderWindow() = default;

void TPlainLadderWindow::StartNewDocument(const std::string& fileName, std::unique_ptr<CPlc> plc)
{
    hasDocument_ = true;
    fileName_ = LadderFileName(fileName);
    plc_ = std::move(plc);
    // Zeroed before the PLC writes its settings, so a null PLC leaves 252 zero entries.
    functionArea_.assign(252, 0);
    if (plc_)
        plc_->InitializeFunctionAreaSettings(&functionArea_);
    needsConverting_ = true;
}

void TPlainLadderWindow::SetPlc(std::unique_ptr<CPlc> plc)
{
    plc_ = std::move(plc);
}
