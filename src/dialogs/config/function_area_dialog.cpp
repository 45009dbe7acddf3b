/*
 * Runs the shared part of a settings dialog: it loads a block of bytes into controls, checks the
 * fields and stores the controls back. Initialize fills private_ from the ladder and hands it to
 * the derived class's LoadSettings; Default and List reuse the same load and store hooks on a
 * block chosen by edit_. At OK the registered checks run first, and a failure clears closeAllowed_
 * so that FormCloseQuery refuses the closing once. Only OK writes to the ladder's bytes, either
 * directly or by copying private_ over them.
 */
#include "dialogs/config/function_area_dialog.h"

#include <algorithm>

#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/listing_viewer.h"
#include "plc/plc.h"

namespace {

constexpr int kStrFunctionAreaSettings = 116;
constexpr int kStrError = 77;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 8;

} // namespace

// Builds only the frame. The derived part does not exist yet, so its overrides cannot be called
// from here; that work waits for Initialize.
TFunctionAreaDialog::TFunctionAreaDialog(TComponent* owner, CLadder* ladder, CPlc* plc, TFunctionAreaEdit edit)
    : TForm(owner), ladder_(ladder), plc_(plc), edit_(edit)
{
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    SetClientSize(440, 330);
    PageControl = CreateControl<TPageControl>(this, "PageControl1", kMargin, kMargin, 424, 276);
    PageControl->OnChange = [this](TComponent*) { UpdateActivePage(); };
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 0, 0, kButtonWidth, kButtonHeight);
    CmdOK->SetKind(bkOK);
    // The bkOK kind gives the button a modal result, so a click asks the form to close even when
    // CmdOKClick returns early. Refusing is left to OnCloseQuery.
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 0, 0, kButtonWidth, kButtonHeight);
    CmdCancel->SetKind(bkCancel);
    CmdDefault = CreateControl<TButton>(this, "CmdDefault", 0, 0, kButtonWidth, kButtonHeight);
    CmdDefault->SetCaption("Default");
    CmdDefault->OnClick = [this](TComponent*) { CmdDefaultClick(); };
    CmdList = CreateControl<TButton>(this, "CmdList", 0, 0, kButtonWidth, kButtonHeight);
    CmdList->SetCaption("List");
    CmdList->OnClick = [this](TComponent*) { CmdListClick(); };
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 0, 0, kButtonWidth, kButtonHeight);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    PlaceButtons();
    OnCloseQuery = [this](TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

TFunctionAreaDialog::~TFunctionAreaDialog() = default;

TTabSheet* TFunctionAreaDialog::AddPage(const std::string& name, const std::string& caption)
{
    auto* page = new TTabSheet(this);
    page->SetName(name);
    page->SetCaption(caption);
    page->SetPageControl(PageControl);
    return page;
}

// Works from the current client size, so a derived constructor that changes the size has to call
// it again. At 440 x 330 the row's top is 330 - 8 - 25 = 297 and the page control gets 424 x 281.
// Default, List and Help start at 8, 91 and 174, OK at 274 and Cancel at 357. Below a width of 415
// Help and OK would overlap.
void TFunctionAreaDialog::PlaceButtons()
{
    const int top = ClientHeight() - kMargin - kButtonHeight;
    PageControl->SetBounds(kMargin, kMargin, ClientWidth() - 2 * kMargin, top - 2 * kMargin);
    // OK and Cancel on the right, Default, List and Help on the left, as the other dialogs have them.
    int left = kMargin;
    for (TButton* button : {static_cast<TButton*>(CmdDefault), CmdList, static_cast<TButton*>(CmdHelp)}) {
        button->SetBounds(left, top, kButtonWidth, kButtonHeight);
        left += kButtonWidth + kMargin;
    }
    int right = ClientWidth() - kMargin - kButtonWidth;
    // Placed from the right edge inwards, hence Cancel before OK.
    for (TButton* button : {CmdCancel, CmdOK}) {
        button->SetBounds(right, top, kButtonWidth, kButtonHeight);
        right -= kButtonWidth + kMargin;
    }
    // Tab takes the buttons as they stand, left to right, after the pages.
    int order = PageControl->TabOrder();
    for (TButton* button : {static_cast<TButton*>(CmdDefault), CmdList, static_cast<TButton*>(CmdHelp),
                            static_cast<TButton*>(CmdOK), static_cast<TButton*>(CmdCancel)})
        button->SetTabOrder(++order);
}

// Falls back to private_ when there is no ladder or no block, so the reference is valid in a
// direct dialog too.
CByteArray& TFunctionAreaDialog::Working()
{
    if (edit_ == TFunctionAreaEdit::PrivateCopy || !ladder_ || !ladder_->GetFunctionAreaSettingsData())
        return private_;
    return *ladder_->GetFunctionAreaSettingsData();
}

// Returns a copy, so changes to it do not reach the ladder. The block is only ever lengthened:
// with a family size of 768, 700 bytes gain 68 zeros, while 800 bytes stay 800. Without a PLC, or
// with a negative size, the minimum is 0.
CByteArray TFunctionAreaDialog::TemporaryBlock(bool fromLadder) const
{
    const std::size_t size = plc_ ? static_cast<std::size_t>(std::max(0, plc_->GetFunctionAreaSize())) : 0;
    CByteArray block;
    if (fromLadder && ladder_ && ladder_->GetFunctionAreaSettingsData())
        block = *ladder_->GetFunctionAreaSettingsData();
    if (block.size() < size)
        block.resize(size, 0);
    return block;
}

// Must run after the derived constructor has added its pages and before the form is shown. The
// lists are filled first because loading selects entries in them.
void TFunctionAreaDialog::Initialize()
{
    SetCaption((plc_ ? plc_->GetPlcName() : std::string()) + " " + LoadResString(kStrFunctionAreaSettings));
    FillLists();
    // A short block (an older document) reads as if filled to the family's size with zeros.
    private_ = TemporaryBlock(true);
    // private_ is filled in a direct dialog too, where its size tells CmdOKClick how far to grow
    // the ladder's bytes.
    LoadSettings(private_);
    if (PageControl->PageCount() > 0)
        PageControl->SetActivePageIndex(0);
    // Called outright, as in FocusField, instead of counting on the page change to raise OnChange.
    UpdateActivePage();
}

// The OnExit warning does not consult active; that condition counts only at OK. A second check on
// the same field replaces the first one's OnExit handler, but both stay in checks_ and run at OK.
void TFunctionAreaDialog::AddFieldCheck(TWinControl* field, TFieldCheck check, TFieldActive active, bool onExit)
{
    // Leaving the field only warns: the focus goes where the user sent it.
    if (onExit)
        field->OnExit = [check](TComponent*) { check(); };
    // Moved only after the handler has taken its own copy; the other way round the handler could
    // be left with an empty function.
    checks_.push_back({field, std::move(check), std::move(active)});
}

bool TFunctionAreaDialog::ValidateSettings()
{
    // Stops at the first failure, so the user gets one error box at a time. An entry without an
    // active condition is checked every time.
    for (const TCheckedField& c : checks_) {
        if (c.active && !c.active())
            continue;
        if (c.check() != 0) {
            FocusField(c.field);
            return false;
        }
    }
    return true;
}

void TFunctionAreaDialog::FocusField(TWinControl* field)
{
    // Climbs through the parents because a field may sit in a group box or panel and not directly
    // on the page. The page has to be shown first, since a control on a hidden page cannot take
    // the focus.
    for (TWinControl* parent = field->Parent(); parent; parent = parent->Parent())
        if (auto* page = dynamic_cast<TTabSheet*>(parent)) {
            if (PageControl->ActivePage() != page) {
                PageControl->SetActivePage(page);
                UpdateActivePage();
            }
            break;
        }
    FocusControl(field);
}

void TFunctionAreaDialog::ShowError(const std::string& text)
{
    MessageBox(text, LoadResString(kStrError), mbOK, miError, this);
}

void TFunctionAreaDialog::ShowError(int stringId) { ShowError(LoadResString(stringId)); }

void TFunctionAreaDialog::CmdOKClick()
{
    if (!ValidateSettings()) {
        // The modal result is already on its way, so this flag is what keeps the dialog open.
        closeAllowed_ = false;
        return;
    }
    if (!ladder_ || !ladder_->GetFunctionAreaSettingsData())
        return;
    CByteArray& ladderBytes = *ladder_->GetFunctionAreaSettingsData();
    if (edit_ == TFunctionAreaEdit::Direct) {
        // A short block grows to the family's size, as a write beyond its end would.
        if (ladderBytes.size() < private_.size())
            ladderBytes.resize(private_.size(), 0);
        // Bytes that StoreSettings does not write keep the values the document holds.
        StoreSettings(ladderBytes);
        return;
    }
    StoreSettings(private_);
    // The smaller size keeps the copy inside both blocks. The ladder's block keeps its length
    // here: with 700 bytes there and 768 in private_, the first 700 are copied.
    std::copy_n(private_.begin(), std::min(private_.size(), ladderBytes.size()), ladderBytes.begin());
}

// Changes the controls and at most private_, so Cancel still leaves the document as it was.
void TFunctionAreaDialog::CmdDefaultClick()
{
    if (!plc_)
        return;
    if (edit_ == TFunctionAreaEdit::PrivateCopy) {
        plc_->InitializeFunctionAreaSettings(&private_);
        LoadSettings(private_);
    } else {
        // Starts from zeros, not from the document, so bytes the PLC does not initialize load as
        // 0.
        CByteArray block = TemporaryBlock(false);
        plc_->InitializeFunctionAreaSettings(&block);
        LoadSettings(block);
    }
    // The loaded values can change which controls the page's hiding rules show.
    UpdateActivePage();
}

void TFunctionAreaDialog::CmdListClick()
{
    if (!plc_ || !ladder_)
        return;
    // The temporary block starts as the document's, so that bytes the store does not write (the
    // program capacity, the check value) are listed as they are, not as zeros.
    CByteArray block = TemporaryBlock(true);
    // A private copy takes the current entries itself, which is harmless because the ladder sees
    // them only after OK. In a direct dialog they go to the temporary block.
    CByteArray& bytes = edit_ == TFunctionAreaEdit::PrivateCopy ? private_ : block;
    StoreSettings(bytes);
    // Written as every file of the program is (CLadder::FileToWrite): nothing when the user says No.
    const TFreshListing listing(ladder_->FileToWrite(".FAS"));
    if (listing.Path().empty())
        return;
    // Lists the bytes just stored, so the listing shows entries that OK has not yet confirmed.
    plc_->ListingFunctionAreaSettings(listing.Path(), &bytes);
    if (listing.Written())
        ladder_->FileWritten(listing.Path());
    OpenWrittenListing(listing.Written(), listing.Path());
}

void TFunctionAreaDialog::CmdHelpClick()
{
    if (plc_)
        Application()->HelpFileContext(plc_->HelpFileName(), kHelpContext);
}

void TFunctionAreaDialog::FormCloseQuery(bool& canClose)
{
    // Only the closing that a failed OK started is refused.
    canClose = closeAllowed_;
    // Set back after each query, so one failed OK refuses one closing and a later Cancel works.
    closeAllowed_ = true;
}

// Takes ownership, so the dialog is freed on return, after its result has been read. Any result
// other than mrOk, and a null dialog, answers mrCancel.
int RunFunctionAreaDialog(TOwned<TFunctionAreaDialog> dialog)
{
    if (!dialog)
        return mrCancel;
    dialog->Initialize();
    const int result = dialog->ShowModal();
    return result == mrOk ? mrOk : mrCancel;
}
