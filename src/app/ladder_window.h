#pragma once
// The plain ladder window, which the main window makes when no ladder editor is installed (the
// main window's own tests): it keeps the document's PLC and function area and draws nothing.
#include <memory>
#include <string>

#include "editor/ladder_window.h"

// The plain ladder window: an MDI child that keeps its document's PLC and function area.
class TPlainLadderWindow : public TForm, public ILadderWindow {
public:
    TPlainLadderWindow(TComponent* owner, const std::string& caption);
    ~TPlainLadderWindow() override;
    const char* ClassName() const override { return "TPlainLadderWindow"; }

    TForm* Form() override { return this; }
    void StartNewDocument(const std::string& fileName, std::unique_ptr<CPlc> plc) override;
    CPlc* GetPlc() override { return plc_.get(); }
    CLadder* GetLadder() override { return nullptr; }
    std::function<TConversionOutcome(bool quietSuccess, bool withComments)> CodeConversion() override { return {}; }
    void UpdatePlcStatusPanels() override {}
    void SetPlc(std::unique_ptr<CPlc> plc) override;
    CByteArray* GetFunctionArea() override { return hasDocument_ ? &functionArea_ : nullptr; }
    void MarkAllChanged() override { modified_ = true; needsConverting_ = true; }
    void PlcReplaced() override { needsConverting_ = true; }
    void DropExpansionData() override {}
    void SetSpeedBarHidden(bool hidden) override { speedBarHidden_ = hidden; }
    void UpdateMonitorList() override {}
    void SetMonitorMenu(bool monitoring) override { monitorMenu_ = monitoring; }

private:
    friend class TPlainLadderWindowProbe;

    std::unique_ptr<CPlc> plc_;
    CByteArray functionArea_;
    std::string fileName_;
    bool hasDocument_ = false, modified_ = false, needsConverting_ = false;
    bool speedBarHidden_ = false, monitorMenu_ = false;
};
