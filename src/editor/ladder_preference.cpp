// The Ladder Preferences dialog.
#include "editor/ladder_preference.h"

#include <algorithm>
#include <cstdlib>

#include "editor/mdi_child.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "foundation/text_helpers.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

// Limits of the fixed column count. The spin button, the field's handlers and OK all use this
// pair, so a change here reaches them together.
constexpr int kMinColumn = 6;
constexpr int kMaxColumn = 50;

// A stored 2 becomes 6 and a stored 80 becomes 50, while 12 stays 12.
int ClampColumn(int column) { return std::clamp(column, kMinColumn, kMaxColumn); }

} // namespace

// Settings take effect while the dialog is open: each handler writes to the document's parameters
// at once and redraws the ladder. OK then only has to store them, and Cancel or the close box has
// to put the old values back. The constructor ties the handlers before FormCreate fills the
// controls, so filling runs them too.
TLadderPreference::TLadderPreference(TComponent* owner, TMDIChild* target) : TForm(owner), target_(target)
{
    SetName("LadderPreference");
    SetCaption("Ladder Preferences");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(514, 285);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    GrpRungDisplayBorder = CreateControl<TGroupBox>(this, "GrpRungDisplayBorder", 8, 8, 241, 233);
    auto check = [this](const char* name, int top) {
        auto* box = CreateControl<TCheckBox>(GrpRungDisplayBorder, name, 12, top, 220, 17);
        box->SetParent(GrpRungDisplayBorder);
        return box;
    };
    ChkShowRungComment = check("ChkShowRungComment", 20);
    ChkShowRung = check("ChkShowRung", 44);
    ChkShowTagName = check("ChkShowTagName", 68);
    ChkShowAllocationNumber = check("ChkShowAllocationNumber", 92);
    ChkShowMnemonics = check("ChkShowMnemonics", 116);
    ChkFixedColumns = check("ChkFixedColumns", 140);
    ChkFixedColumns->SetWidth(110);
    TxtColumnsLengthValue = CreateControl<TEdit>(GrpRungDisplayBorder, "TxtColumnsLengthValue", 128, 138, 41, 21);
    TxtColumnsLengthValue->SetParent(GrpRungDisplayBorder);
    SpnColumnsLength = CreateControl<TUpDown>(GrpRungDisplayBorder, "SpnColumnsLength", 169, 138, 16, 21);
    SpnColumnsLength->SetParent(GrpRungDisplayBorder);
    ChkContinuousRungDisp = check("ChkContinuousRungDisp", 166);
    ChkShowMachineCode = check("ChkShowMachineCode", 190);
    ChkShowMachineCode->SetVisible(false);

    GrpCoilParametersBorder = CreateControl<TGroupBox>(this, "GrpCoilParametersBorder", 260, 8, 245, 137);
    // Makes one row of label, edit and spin button and hands the three back through the reference
    // parameters. The label sits 3 pixels lower than the edit, so the row at 20 has its label at
    // 23.
    auto field = [this](const char* label, const char* edit, const char* spin, int top, TLabel*& l, TEdit*& e,
                        TUpDown*& u) {
        l = CreateControl<TLabel>(GrpCoilParametersBorder, label, 12, top + 3, 120, 13);
        l->SetParent(GrpCoilParametersBorder);
        e = CreateControl<TEdit>(GrpCoilParametersBorder, edit, 140, top, 65, 21);
        e->SetParent(GrpCoilParametersBorder);
        u = CreateControl<TUpDown>(GrpCoilParametersBorder, spin, 205, top, 16, 21);
        u->SetParent(GrpCoilParametersBorder);
    };
    field("LblCoilWidth", "TxtCoilWidthValue", "SpnCoilWidth", 20, LblCoilWidth, TxtCoilWidthValue, SpnCoilWidth);
    field("LblCoilHeight", "TxtCoilHeightValue", "SpnCoilHeight", 48, LblCoilHeight, TxtCoilHeightValue,
          SpnCoilHeight);
    field("LblLineWidth", "TxtLineWidthValue", "SpnLineWidth", 76, LblLineWidth, TxtLineWidthValue, SpnLineWidth);
    field("LblCommentLines", "TxtCommentLinesValue", "SpnCommentLines", 104, LblCommentLines, TxtCommentLinesValue,
          SpnCommentLines);
    struct TSpin {
        TUpDown* spin;
        TEdit* edit;
        int low, high;
    };
    // These ranges must stay equal to the ones the change handlers pass to ClampField; a wider
    // range here would let the spin button reach numbers that the handler then sets back.
    for (const TSpin& s : {TSpin{SpnColumnsLength, TxtColumnsLengthValue, kMinColumn, kMaxColumn},
                           TSpin{SpnCoilWidth, TxtCoilWidthValue, 1, 200}, TSpin{SpnCoilHeight, TxtCoilHeightValue, 1, 100},
                           TSpin{SpnLineWidth, TxtLineWidthValue, 1, 20},
                           TSpin{SpnCommentLines, TxtCommentLinesValue, 0, 100}}) {
        // Typing is blocked, so numbers change through the spin button or from code; either way
        // the change handler sees the new text.
        s.edit->SetReadOnly(true);
        s.spin->SetMin(s.low);
        s.spin->SetMax(s.high);
        s.spin->SetAssociate(s.edit);
    }

    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 264, 252, 75, 25);
    CmdOK->SetKind(bkOK);
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 344, 252, 75, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    CmdLadderFont = CreateControl<TBitBtn>(this, "CmdLadderFont", 264, 160, 75, 25);
    CmdLadderFont->SetCaption("Font");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 424, 252, 75, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    FontDialog = new TFontDialog(this);
    FontDialog->SetName("FontDialog");

    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel->OnClick = [this](TComponent*) { CmdCancelClick(); };
    CmdLadderFont->OnClick = [this](TComponent*) { CmdLadderFontClick(); };
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    ChkShowRungComment->OnClick = [this](TComponent*) { ChkShowRungCommentClick(); };
    ChkShowRung->OnClick = [this](TComponent*) { ChkShowRungClick(); };
    ChkShowTagName->OnClick = [this](TComponent*) { ChkShowTagNameClick(); };
    ChkShowAllocationNumber->OnClick = [this](TComponent*) { ChkShowAllocationNumberClick(); };
    ChkShowMnemonics->OnClick = [this](TComponent*) { ChkShowMnemonicsClick(); };
    ChkFixedColumns->OnClick = [this](TComponent*) { ChkFixedColumnsClick(); };
    ChkContinuousRungDisp->OnClick = [this](TComponent*) { ChkContinuousRungDispClick(); };
    TxtCoilWidthValue->OnChange = [this](TComponent*) { TxtCoilWidthValueChange(); };
    TxtCoilHeightValue->OnChange = [this](TComponent*) { TxtCoilHeightValueChange(); };
    TxtLineWidthValue->OnChange = [this](TComponent*) { TxtLineWidthValueChange(); };
    TxtCommentLinesValue->OnChange = [this](TComponent*) { TxtCommentLinesValueChange(); };
    TxtColumnsLengthValue->OnChange = [this](TComponent*) { TxtColumnsLengthValueChange(); };
    TxtColumnsLengthValue->OnExit = [this](TComponent*) { TxtColumnsLengthValueExit(); };
    OnCreate = [this](TComponent*) { FormCreate(); };
    // The close box acts as Cancel: the values the dialog found come back.
    OnClose = [this](TComponent*, TCloseAction&) {
        if (!closedByButton_)
            Restore();
    };
}

TLadderPreference::~TLadderPreference() = default;

// Null without a ladder window or without a document in it; the handlers then leave everything as
// it is.
CRungParameters* TLadderPreference::Parameters() const
{
    CLadder* ladder = target_ ? target_->GetLadder() : nullptr;
    return ladder ? ladder->GetLadderParameters() : nullptr;
}

// Needed after a setting that changes where rungs start, such as the coil height or the comment
// lines. Settings that leave the positions alone, such as the line width, only call Repaint. Where
// both are needed this comes first, so that the drawing uses the new positions.
void TLadderPreference::Recompute()
{
    if (target_ && target_->GetLadder())
        target_->GetLadder()->RecalculateRungStartPixels();
}

void TLadderPreference::Repaint()
{
    if (target_)
        target_->InvalidateLadder();
}

// Sets the captions, takes a snapshot of the parameters for Restore, then fills the controls from
// that snapshot. The snapshot has to come first, because the handlers that run during filling
// already write to the parameters.
void TLadderPreference::FormCreate()
{
    ChkShowRungComment->SetCaption(LoadResString(509));
    GrpRungDisplayBorder->SetCaption(LoadResString(508));
    ChkShowRung->SetCaption(LoadResString(510));
    ChkShowTagName->SetCaption(LoadResString(511));
    ChkShowAllocationNumber->SetCaption(LoadResString(512));
    ChkShowMnemonics->SetCaption(LoadResString(513));
    ChkFixedColumns->SetCaption(LoadResString(696));
    ChkContinuousRungDisp->SetCaption(LoadResString(697));
    ChkShowMachineCode->SetCaption(LoadResString(514));
    GrpCoilParametersBorder->SetCaption(LoadResString(515));
    LblCoilWidth->SetCaption(LoadResString(516));
    LblCoilHeight->SetCaption(LoadResString(517));
    LblLineWidth->SetCaption(LoadResString(518));
    LblCommentLines->SetCaption(LoadResString(519));

    CRungParameters* p = Parameters();
    if (!p)
        return;
    restore_.showRungComment = p->GetShowRungComment();
    restore_.showLadder = p->GetShowLadderDiagram();
    restore_.showTagName = p->GetShowTagName();
    restore_.showAllocation = p->GetShowAllocationNumber();
    restore_.showMnemonics = p->GetShowMnemonics();
    restore_.rprFixed = p->GetRprFixed();
    // Two forms of the column are kept: the limited one for the field and the one found. With 2
    // stored, the field shows 6, yet Restore can still put 2 back when columns were not fixed.
    restore_.rprColumn = ClampColumn(p->GetRprColumn());
    restore_.storedColumn = p->GetRprColumn();
    restore_.continuous = p->GetContinuousRung();
    restore_.coilWidth = p->GetCoilWidth();
    restore_.coilHeight = p->GetCoilHeight();
    restore_.lineWidth = p->GetLineWidth();
    restore_.commentLines = p->GetCommentLines();
    // A copy of its own, so that the font found is still at hand after another one has been
    // chosen.
    restoreFont_ = std::make_unique<TFont>(*p->GetFont());

    // Filling the controls runs their handlers, as the user's changes would; the rungs are laid
    // out again only where the limited column differs from the one they were laid out at.
    filling_ = true;
    const TRestore r = restore_;
    ChkShowRungComment->SetChecked(r.showRungComment);
    ChkShowRung->SetChecked(r.showLadder);
    ChkShowTagName->SetChecked(r.showTagName);
    ChkShowAllocationNumber->SetChecked(r.showAllocation);
    ChkShowMnemonics->SetChecked(r.showMnemonics);
    // The column goes in before the Fixed Columns box is ticked, because that box's handler reads
    // the column from the text. In the other order it would find no number there and store 6.
    SpnColumnsLength->SetPosition(r.rprColumn);
    TxtColumnsLengthValue->SetText(std::to_string(r.rprColumn));
    ChkFixedColumns->SetChecked(r.rprFixed);
    // The continuous box is offered only while columns are fixed, the same rule that the Fixed
    // Columns handler keeps later.
    ChkContinuousRungDisp->SetVisible(r.rprFixed);
    ChkContinuousRungDisp->SetChecked(r.continuous);
    SpnCoilWidth->SetPosition(r.coilWidth);
    TxtCoilWidthValue->SetText(std::to_string(r.coilWidth));
    SpnCoilHeight->SetPosition(r.coilHeight);
    TxtCoilHeightValue->SetText(std::to_string(r.coilHeight));
    SpnLineWidth->SetPosition(r.lineWidth);
    TxtLineWidthValue->SetText(std::to_string(r.lineWidth));
    SpnCommentLines->SetPosition(r.commentLines);
    TxtCommentLinesValue->SetText(std::to_string(r.commentLines));
    filling_ = false;
}

// ---- check boxes ----

void TLadderPreference::ChkShowRungClick()
{
    // The diagram's visibility affects the height of the rungs, so their start positions are
    // worked out again before drawing.
    if (CRungParameters* p = Parameters()) {
        p->SetShowLadderDiagram(ChkShowRung->Checked());
        Recompute();
        Repaint();
    }
}

void TLadderPreference::ChkShowRungCommentClick()
{
    if (CRungParameters* p = Parameters()) {
        p->SetShowRungComment(ChkShowRungComment->Checked());
        Recompute();
        Repaint();
    }
}

void TLadderPreference::ChkShowMnemonicsClick()
{
    if (CRungParameters* p = Parameters()) {
        p->SetShowMnemonics(ChkShowMnemonics->Checked());
        Recompute();
        Repaint();
    }
}

// Tag name and allocation number exclude each other: setting one sets the other to its opposite.
// That change runs the other box's handler, which sets this box to the value it already has, and
// there the chain ends. Ticking the tag name thus stores tag name true and allocation number
// false.
void TLadderPreference::ChkShowTagNameClick()
{
    CRungParameters* p = Parameters();
    if (!p)
        return;
    ChkShowAllocationNumber->SetChecked(!ChkShowTagName->Checked());
    p->SetShowTagName(ChkShowTagName->Checked());
    p->SetShowAllocationNumber(ChkShowAllocationNumber->Checked());
    Repaint();
}

// Mirror image of ChkShowTagNameClick: unticking this box ticks the tag name, so a click never
// leaves both off.
void TLadderPreference::ChkShowAllocationNumberClick()
{
    CRungParameters* p = Parameters();
    if (!p)
        return;
    ChkShowTagName->SetChecked(!ChkShowAllocationNumber->Checked());
    p->SetShowTagName(ChkShowTagName->Checked());
    p->SetShowAllocationNumber(ChkShowAllocationNumber->Checked());
    Repaint();
}

// Ticking stores the field's column and splits the rungs at it; unticking joins the split lines
// again and turns continuous display off.
void TLadderPreference::ChkFixedColumnsClick()
{
    CRungParameters* p = Parameters();
    if (!p)
        return;
    if (ChkFixedColumns->Checked()) {
        const std::string text = TxtColumnsLengthValue->Text();
        // An empty or non-numeric text gives 6, "60" gives 50 and "12" gives 12.
        const int column = text.empty() || !IsSignedNumberText(text) ? kMinColumn : ClampColumn(std::atoi(text.c_str()));
        // Has to be worked out before the two setters below, which would make it true every time.
        const bool same = p->GetRprFixed() && p->GetRprColumn() == column;
        p->SetRprFixed(true);
        p->SetRprColumn(column);
        ChkContinuousRungDisp->SetVisible(true);
        // While the form is being filled, rungs already laid out at this column are left alone. A
        // click by the user lays them out in any case.
        if (!(filling_ && same))
            Relay(true);
    } else {
        p->SetRprFixed(false);
        // While columns are not fixed the parameters hold 2, which lies outside the field's
        // limits. The field keeps its own number, so ticking the box again brings that column
        // back.
        p->SetRprColumn(2);
        ChkContinuousRungDisp->SetVisible(false);
        // SetRprFixed(false) has run by now, so the handler this may start sees columns that are
        // not fixed. The setter below also covers a box that was already unticked, where no
        // handler need run.
        ChkContinuousRungDisp->SetChecked(false);
        p->SetContinuousRung(false);
        Relay(false);
    }
}

void TLadderPreference::ChkContinuousRungDispClick()
{
    CRungParameters* p = Parameters();
    if (!p)
        return;
    // Continuous display needs fixed columns. A tick without them is taken back, which runs this
    // handler again with the box unticked.
    if (!p->GetRprFixed() && ChkContinuousRungDisp->Checked()) {
        ChkContinuousRungDisp->SetChecked(false);
        p->SetContinuousRung(false);
    } else {
        p->SetContinuousRung(ChkContinuousRungDisp->Checked());
    }
    Repaint();
}

// ---- numeric fields ----

bool TLadderPreference::ClampField(TEdit& field, int low, int high, int& value)
{
    // Answers true only when the text is already the plain form of a number within the limits;
    // only then does the caller store it. With limits 1 and 200, "250" is rewritten as "200": the
    // nested handler run stores 200, and this outer call answers false so that nothing is done
    // twice. An empty text stores nothing, and a text that is no number becomes the low limit.
    const std::string text = field.Text();
    if (text.empty())
        return false;
    value = IsSignedNumberText(text) ? std::atoi(text.c_str()) : low;
    const int limited = std::clamp(value, low, high);
    // Comparing the text as well as the number ends the recursion: the rewritten text equals its
    // own limited form, so the second run does not write again.
    if (limited != value || text != std::to_string(limited)) {
        value = limited;
        field.SetText(std::to_string(limited));   // runs the handler again with the limited value
        return false;
    }
    return true;
}

void TLadderPreference::TxtCoilWidthValueChange()
{
    CRungParameters* p = Parameters();
    int value = 0;
    if (p && ClampField(*TxtCoilWidthValue, 1, 200, value)) {
        p->SetCoilWidth(value);
        Repaint();
    }
}

void TLadderPreference::TxtCoilHeightValueChange()
{
    CRungParameters* p = Parameters();
    int value = 0;
    // Height shifts the rungs below, so unlike the width it needs new start positions before the
    // repaint.
    if (p && ClampField(*TxtCoilHeightValue, 1, 100, value)) {
        p->SetCoilHeight(value);
        Recompute();
        Repaint();
    }
}

void TLadderPreference::TxtLineWidthValueChange()
{
    CRungParameters* p = Parameters();
    int value = 0;
    if (p && ClampField(*TxtLineWidthValue, 1, 20, value)) {
        p->SetLineWidth(value);
        Repaint();
    }
}

void TLadderPreference::TxtCommentLinesValueChange()
{
    CRungParameters* p = Parameters();
    int value = 0;
    // The low limit is 0 here, where the other fields of this group start at 1.
    if (p && ClampField(*TxtCommentLinesValue, 0, 100, value)) {
        p->SetCommentLines(value);
        Recompute();
        Repaint();
    }
}

// Serves both the change and the exit event of the column field. On exit a text that is no number
// is left as it stands; on a change it is replaced by the lowest column. While columns are not
// fixed the number is checked but not stored: ChkFixedColumnsClick reads it from the field when
// the box is ticked.
void TLadderPreference::ApplyColumnField(bool fromExit)
{
    CRungParameters* p = Parameters();
    if (!p)
        return;
    const std::string text = TxtColumnsLengthValue->Text();
    if (text.empty() || (fromExit && !IsSignedNumberText(text)))
        return;
    int value = 0;
    if (!ClampField(*TxtColumnsLengthValue, kMinColumn, kMaxColumn, value))
        return;   // the limited value came back through the change handler
    if (p->GetRprFixed()) {
        // Read before the column is overwritten. It only matters during filling: a stored 60 was
        // limited to 50 and differs, so the rungs are laid out again, while a stored 12 needs
        // nothing.
        const bool same = p->GetRprColumn() == value;
        p->SetRprColumn(value);
        if (!(filling_ && same))
            Relay(true);
    }
}

void TLadderPreference::TxtColumnsLengthValueChange() { ApplyColumnField(false); }
void TLadderPreference::TxtColumnsLengthValueExit() { ApplyColumnField(true); }

// ---- buttons ----

void TLadderPreference::CmdLadderFontClick()
{
    if (!target_ || !target_->GetLadder())
        return;
    FontDialog->Font() = target_->ImgLadder->Font();
    if (!FontDialog->Execute())
        return;
    const TFont& chosen = FontDialog->Font();
    TFont& font = target_->ImgLadder->Font();
    // Name, style and size are taken over one by one; other properties of the image's font stay as
    // they are.
    font.SetName(chosen.Name());
    font.SetStyle(chosen.Style());
    font.SetSize(chosen.Size());
    // The character size has to follow the new font before the rung positions are worked out from
    // it.
    target_->TakeCharacterSizeFromImage();
    Recompute();
    // CmdOKClick writes the field's number back to the parameters, so the field must show the coil
    // width as it is after the font change, or OK would bring the old one back. Setting the text
    // also passes it through the limits of 1 to 200.
    TxtCoilWidthValue->SetText(std::to_string(Parameters()->GetCoilWidth()));
    Repaint();
}

void TLadderPreference::CmdOKClick()
{
    // Must be set before the form closes, otherwise OnClose would take this for the close box and
    // undo the settings.
    closedByButton_ = true;
    CRungParameters* p = Parameters();
    if (p) {
        // Reads a field without limiting it, as the change handlers have already done that. An
        // empty field counts as the lowest value, 1 for the sizes and 0 for the comment lines.
        auto number = [](TEdit* e, int empty) {
            const std::string t = e->Text();
            return t.empty() ? empty : std::atoi(t.c_str());
        };
        p->SetCoilWidth(number(TxtCoilWidthValue, 1));
        p->SetCoilHeight(number(TxtCoilHeightValue, 1));
        p->SetLineWidth(number(TxtLineWidthValue, 1));
        p->SetCommentLines(number(TxtCommentLinesValue, 0));
        p->SetShowLadderDiagram(ChkShowRung->Checked());
        p->SetShowRungComment(ChkShowRungComment->Checked());
        p->SetShowMnemonics(ChkShowMnemonics->Checked());
        p->SetShowTagName(ChkShowTagName->Checked());
        p->SetShowAllocationNumber(ChkShowAllocationNumber->Checked());
        p->SetRprFixed(ChkFixedColumns->Checked());
        // Goes false when fixed columns are ticked but the field holds no number. The column and
        // the continuous setting then keep their values and Save is not called.
        bool store = true;
        if (ChkFixedColumns->Checked()) {
            const std::string text = TxtColumnsLengthValue->Text();
            if (text.empty() || !IsSignedNumberText(text))
                store = false;
            else
                p->SetRprColumn(ClampColumn(std::atoi(text.c_str())));
        } else {
            p->SetRprColumn(2);
        }
        if (store) {
            p->SetContinuousRung(ChkContinuousRungDisp->Checked());
            p->Save();
        }
    }
    // The rungs are not split or joined here, since the handlers did that when the column or its
    // box changed.
    Repaint();
}

// Undoes what the handlers have applied, for Cancel and for the close box. It writes to the
// parameters and not to the controls, so no handler runs in between. Once Parameters() has
// answered, target_ is known to be set and is used without a test.
void TLadderPreference::Restore()
{
    CRungParameters* p = Parameters();
    if (!p)
        return;
    if (restoreFont_)
        p->SetFont(*restoreFont_);
    const TRestore& r = restore_;
    p->SetCoilWidth(r.coilWidth);
    p->SetCoilHeight(r.coilHeight);
    p->SetLineWidth(r.lineWidth);
    p->SetCommentLines(r.commentLines);
    p->SetShowRungComment(r.showRungComment);
    p->SetShowLadderDiagram(r.showLadder);
    p->SetShowTagName(r.showTagName);
    p->SetShowAllocationNumber(r.showAllocation);
    p->SetShowMnemonics(r.showMnemonics);
    p->SetRprFixed(r.rprFixed);
    // Fixed columns come back limited, so a stored 60 returns as 50; without fixed columns the
    // number found returns unchanged, such as 2.
    p->SetRprColumn(r.rprFixed ? r.rprColumn : r.storedColumn);
    p->SetContinuousRung(r.continuous);
    // True only when Relay has touched the rungs. The parameters are already restored at this
    // point, so the rungs are positioned and split with the old settings.
    if (layoutKept_) {
        PutLayoutBack();
        // A stored column outside the limits stays limited: the rungs are laid out at it again.
        if (r.rprFixed && r.rprColumn != r.storedColumn) {
            // Called directly and not through Relay, which would take a fresh set of copies now
            // that the kept ones have been given back.
            target_->StripContinuationLines();
            target_->ApplyContinuationLines();
        }
    }
    // The character size follows the restored font again.
    target_->ImgLadder->FontChanged();
    target_->TakeCharacterSizeFromImage();
    Recompute();
    Repaint();
}

// Copies the rungs, the cursor and the modified mark before the first layout change. Later calls
// do nothing, so the copies always show the document as the dialog found it and not a layout tried
// in between.
void TLadderPreference::KeepLayout()
{
    CLadder* ladder = target_ ? target_->GetLadder() : nullptr;
    if (layoutKept_ || !ladder)
        return;
    layoutKept_ = true;
    for (int i = 0; i < ladder->GetItemsInContainer(); ++i)
        rungsFound_.push_back(ladder->ItemAt(i)->DuplicateRung());
    rungFound_ = ladder->GetCurrentRungIndex();
    cursorFound_ = ladder->GetCurrentInPos();
    modifiedFound_ = ladder->IsDirty();
}

// Exchanges the document's rungs for the kept copies. If the number of rungs is no longer the one
// copied, nothing is touched.
void TLadderPreference::PutLayoutBack()
{
    CLadder* ladder = target_ ? target_->GetLadder() : nullptr;
    if (!ladder || rungsFound_.size() != static_cast<std::size_t>(ladder->GetItemsInContainer()))
        return;
    // The selection goes first, so that it does not refer to rungs that are about to be taken out.
    target_->ClearSelection();
    ladder->DetachRungs(0, ladder->GetItemsInContainer());
    ladder->InsertRungsAt(0, std::move(rungsFound_));
    // A moved-from vector has no guaranteed content; clearing it lets a later KeepLayout start
    // from an empty one.
    rungsFound_.clear();
    layoutKept_ = false;
    // The rung is chosen before the position within it. The modified mark comes after the
    // exchange, so it ends as it was found whatever the exchange did to it.
    ladder->SetCurrentRung(static_cast<unsigned short>(rungFound_));
    ladder->SetCurrentInPos(cursorFound_);
    ladder->SetDirty(modifiedFound_);
    ladder->RecalculateRungStartPixels();
    target_->UpdatePositionPanel();
    target_->ReselectCursorCell();
}

// Lays the rungs out for the column now in the parameters, so callers store the column first. With
// split false the lines are joined and stay whole.
void TLadderPreference::Relay(bool split)
{
    if (!target_)
        return;
    // Has to come before the lines are joined, or the copies would already lack the layout that
    // Cancel must bring back.
    KeepLayout();
    // Lines already split at another column are joined first.
    target_->StripContinuationLines();
    if (split)
        target_->ApplyContinuationLines();
}

void TLadderPreference::CmdCancelClick()
{
    // Keeps OnClose from running Restore a second time, when the kept rungs have already been
    // handed back.
    closedByButton_ = true;
    Restore();
}

void TLadderPreference::CmdHelpClick()
{
    // The help file belongs to the document's PLC, so without one no help opens.
    CLadder* ladder = target_ ? target_->GetLadder() : nullptr;
    if (ladder && ladder->GetPlc())
        Application()->HelpFileContext(ladder->GetPlc()->HelpFileName(), kHelpContext);
}

void TMDIChild::SetEnvironmentExecute()
{
    // Locals are destroyed in reverse order, so the command scope below ends before this object
    // does. Both outlive the modal dialog, as ShowModal returns only once it has closed; swapping
    // the two lines would swap their ends.
    const CRung::TWarnWhenDone toldLast;
    const TCommandScope scope(*this);
    MakeOwned<TLadderPreference>(this, this)->ShowModal();
}
