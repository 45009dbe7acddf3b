// The ladder window's conversion command: the whole program to mnemonics, machine code and the
// code file, with the result in the main window's status line, a message box and the error
// window.
#include "editor/main_window.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "plc/plc.h"

namespace {

constexpr int kStrErrorWritingFile = 115;   // "Error writing file '%s'"
constexpr int kStrLeavesOutUnshown = 24661;

// Editing is locked and the hourglass shows while the conversion runs, on every way out.
class TConversionScope {
public:
    TConversionScope(CLadder& ladder, TPaintBox& image) : ladder_(ladder), image_(image)
    {
        image_.SetCursor(crHourGlass);
        ladder_.SetCanEdit(false);
    }
    ~TConversionScope()
    {
        ladder_.SetCanEdit(true);
        image_.SetCursor(crArrow);
    }
    TConversionScope(const TConversionScope&) = delete;
    TConversionScope& operator=(const TConversionScope&) = delete;

private:
    CLadder& ladder_;
    TPaintBox& image_;
    TWaitCursor wait_;
};

} // namespace

bool TMDIChild::ConvertLadderToCode(bool quietSuccess, bool withComments)
{
    const CRung::TWarnWhenDone toldLast;
    conversionDeclined_ = false;
    if (!ladder_ || !ladder_->GetPlc())
        return false;
    // The questions below run other input in their loops: a window closed meanwhile has no
    // document left to convert, and is looked at again after each.
    const TCommandScope scope(*this);
    // Code written from rungs that show only part of the program read would lose the rest.
    if (!MayLeaveOutUnshownPart() || Gone()) {
        conversionDeclined_ = true;
        return false;
    }
    // The code file lies beside the ladder file under its name, written as every file of the
    // program is: a program with no folder of its own is named first, and another program's files
    // there are not written over or beside unasked (FileToWrite).
    const bool unnamed = IsNeverSaved() && ladder_->GetFilename().find('/') == std::string::npos;
    if (FileToWrite(".COD").empty() || Gone() || !ladder_->GetPlc()) {
        conversionDeclined_ = writeDeclined_;
        return false;
    }
    const bool namedNow = unnamed && !IsNeverSaved();
    const bool fixedRail = ladder_->GetLadderParameters()->GetRprFixed();
    {
        TConversionScope scope(*ladder_, *ImgLadder);
        std::vector<std::unique_ptr<CRung>> shown;
        const TWinPoint cursor = ladder_->GetCurrentInPos();
        if (fixedRail) {
            shown = KeepShownRungs();
            StripContinuationLines();
        }
        ladder_->ConvertLadderToMnemonics(withComments);
        if (fixedRail) {
            ApplyContinuationLines();
            GiveBackShownRungs(shown, cursor);
        }
    }

    IMainWindow* frame = MainWindow();
    const auto status = [frame](int stringId) {
        if (frame)
            frame->SetStatusText(LoadResString(stringId));
    };
    const auto offerErrorList = [this, withComments](int stringId) {
        if (withComments)
            return;
        if (MessageBox(LoadResString(stringId), LoadResString(123), mbYesNo, miQuestion, this) == mrYes && !Gone()) {
            ClearSelection();
            ShowErrorList();
        }
    };

    // A program that Convert itself just named is saved with what the conversion added (the
    // instruction lists), so that closing it does not ask for a save the user has just made.
    if (namedNow)
        SaveLadder();
    if (Gone())
        return false;

    bool result = true;
    if (ladder_->CodeFileNotWritten()) {
        // The program converted, but its code file could not be written: the user has been told
        // why, and the error list holds nothing of the program's to look at.
        if (frame)
            frame->SetStatusText(FormatText(LoadResString(kStrErrorWritingFile), ladder_->GetFilenameCode()));
        result = false;
    } else if (ladder_->GetErrorCount() != 0) {
        status(124);
        offerErrorList(125);
        result = false;
    } else if (ladder_->GetWarningCount() != 0) {
        status(126);
        // The code is written: the program needs no conversion, whatever the question's loop ran.
        ladder_->SetNeedsRecompiling(false);
        if (CExData* exData = ladder_->GetExData())
            exData->SetChanged(false);
        offerErrorList(127);
    } else {
        ladder_->SetNeedsRecompiling(false);
        if (ladder_->ExistExData())
            ladder_->GetExData()->SetChanged(false);
        if (!quietSuccess) {
            status(126);
            MessageBox(LoadResString(128), LoadResString(123), mbOK, miInformation, this);
        }
    }
    InvalidateLadder();
    return result;
}

bool TMDIChild::MayLeaveOutUnshownPart()
{
    if (!ladder_ || ladder_->GetUnshownPart().empty())
        return true;
    if (MessageBox(FormatText(LoadResString(kStrLeavesOutUnshown), ladder_->GetUnshownPart()), LoadResString(78),
                   mbYesNo, miWarning, this) != mrYes || Gone())
        return false;
    ladder_->SetUnshownPart(std::string());
    return true;
}

std::vector<std::unique_ptr<CRung>> TMDIChild::KeepShownRungs() const
{
    std::vector<std::unique_ptr<CRung>> shown;
    if (!ladder_)
        return shown;
    for (int i = 0; i < ladder_->GetItemsInContainer(); ++i)
        shown.push_back(ladder_->GetRung(static_cast<unsigned short>(i))->DuplicateRung());
    return shown;
}

namespace {

// The same elements (the rails aside: a rung drawn narrower than the fixed rail is widened to
// it) in the same order, each of one kind with the same points and operands.
bool LaidOutAlike(const CRung& a, const CRung& b)
{
    std::vector<const CRungElement*> ea, eb;
    for (int i = 0; i < a.GetItemsInContainer(); ++i)
        if (a[i]->GetCoilType() != 1036 && a[i]->GetCoilType() != 1037)
            ea.push_back(a[i]);
    for (int i = 0; i < b.GetItemsInContainer(); ++i)
        if (b[i]->GetCoilType() != 1036 && b[i]->GetCoilType() != 1037)
            eb.push_back(b[i]);
    if (ea.size() != eb.size())
        return false;
    for (std::size_t i = 0; i < ea.size(); ++i) {
        const CRungElement& e = *ea[i];
        const CRungElement& f = *eb[i];
        if (e.GetCoilType() != f.GetCoilType() || e.GetInPos(0) != f.GetInPos(0) || e.GetOutPos() != f.GetOutPos() ||
            e.nOperands() != f.nOperands())
            return false;
        for (int n = 0; n < e.nOperands(); ++n)
            if (e.GetOperand(n) != f.GetOperand(n))
                return false;
    }
    return true;
}

} // namespace

void TMDIChild::GiveBackShownRungs(std::vector<std::unique_ptr<CRung>>& shown, TWinPoint cursor)
{
    if (!ladder_ || shown.size() != static_cast<std::size_t>(ladder_->GetItemsInContainer()))
        return;
    bool given = false;
    bool current = false;
    const int rail = ladder_->GetLadderParameters()->GetRprColumn();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        CRung& rung = *ladder_->GetRung(static_cast<unsigned short>(i));
        // A rung not yet laid out for the rail (narrower, unsplit: a rung inserted since) is
        // laid out by the conversion's split, as the view lays out every other.
        if (!shown[i] || (!shown[i]->HasContinuationLines() && shown[i]->GetLadderColumns() < rail) ||
            LaidOutAlike(rung, *shown[i]))
            continue;
        // The elements as shown; the rung keeps its instruction list, errors and addresses.
        rung.RestoreRung(shown[i].get());
        rung.SetLadderColumns(shown[i]->GetLadderColumns());
        rung.SetLadderLines(shown[i]->GetLadderLines());
        given = true;
        current = current || static_cast<int>(i) == ladder_->GetCurrentRungIndex();
    }
    shown.clear();
    if (given) {
        ladder_->RecalculateRungStartPixels();
        SetCursorPosition(ladder_->GetCurrentRungIndex(), true, current ? cursor : ladder_->GetCurrentInPos());
        InvalidateLadder();
    }
}

void TMDIChild::StripContinuationLines()
{
    RelayContinuationLines(false);
}

void TMDIChild::ApplyContinuationLines()
{
    RelayContinuationLines(true);
}

void TMDIChild::RelayContinuationLines(bool split)
{
    if (!ladder_)
        return;
    ClearSelection();
    if (split)
        ladder_->AddContinuationLines();
    else
        ladder_->RemoveContinuationLines();
    ladder_->RecalculateRungStartPixels();
    UpdatePositionPanel();
    InvalidateLadder();
}
