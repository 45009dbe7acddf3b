// The print preview window.
#include "editor/print_preview.h"

#include <algorithm>
#include <cmath>

#include "editor/main_window.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/printer.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

// One entry per command of the window; the constructor turns each into a TAction with this name,
// caption and hint.
struct TPreviewAction {
    const char* name;
    const char* caption;
    const char* hint;
};

// The order is tied to the slots array in the constructor: entry i creates the action stored
// through slots[i]. An entry added or moved here needs the same change there, or the handlers end
// up on the wrong actions.
const TPreviewAction kActions[] = {
    {"PreviewPrev", "Prev", "Prev. page|Show previous page"},
    {"PreviewNext", "Next", "Next page|Show next page"},
    {"PreviewSingle", "One", "One page|Show one page"},
    {"PreviewDouble", "Two", "Two pages|Show two pages"},
    {"PreviewPrint", "Print", "Print|Print ladder program"},
    {"PreviewHelp", "Help", "Help|Show help"},
    {"PreviewClose", "Close", "Close|Close preview window"},
};

} // namespace

TPrintPreview::TPrintPreview(TComponent* owner) : TForm(owner)
{
    SetName("PrintPreview");
    SetCaption("Ladder Preview");
    SetBorderStyle(bsDialog);
    SetWindowState(wsMaximized);
    SetColor(clWindow);
    // With key preview the form gets the keys before the focused control does, so FormKeyDown can
    // page and close whatever has the focus.
    SetKeyPreview(true);
    SetBounds(0, 0, 800, 560);

    ActionList1 = new TActionList(this);
    ActionList1->SetName("ActionList1");
    // Addresses of the action members, in the order of kActions, so that one loop can create the
    // actions and fill the members.
    TAction** slots[] = {&PreviewPrev, &PreviewNext, &PreviewSingle, &PreviewDouble,
                         &PreviewPrint, &PreviewHelp, &PreviewClose};
    for (std::size_t i = 0; i < std::size(kActions); ++i) {
        *slots[i] = ActionList1->AddAction(kActions[i].name, kActions[i].caption);
        (*slots[i])->SetHint(kActions[i].hint);
    }
    // One shared group makes the one-page and two-page actions exclude each other.
    PreviewSingle->SetGroupIndex(1);
    PreviewDouble->SetGroupIndex(1);
    PreviewSingle->SetChecked(true);
    PreviewPrev->OnExecute = [this](TComponent*) { PreviewPrevExecute(); };
    PreviewNext->OnExecute = [this](TComponent*) { PreviewNextExecute(); };
    PreviewSingle->OnExecute = [this](TComponent*) { PreviewSingleExecute(); };
    PreviewDouble->OnExecute = [this](TComponent*) { PreviewDoubleExecute(); };
    PreviewPrint->OnExecute = [this](TComponent*) { PreviewPrintExecute(); };
    PreviewHelp->OnExecute = [this](TComponent*) { PreviewHelpExecute(); };
    PreviewClose->OnExecute = [this](TComponent*) { PreviewCloseExecute(); };

    ToolBar1 = CreateControl<TToolBar>(this, "ToolBar1", 0, 0, 800, 29);
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetShowHint(true);
    ToolBar1->SetButtonWidth(44);
    // Makes one button of the bar. A null name leaves the button unnamed and a null action leaves
    // it unbound, which is how the separators are made; they are 8 pixels wide, the others 40.
    auto button = [this](const char* name, TAction* action, TToolButtonStyle style) {
        auto* b = new TToolButton(this);
        if (name)
            b->SetName(name);
        b->SetStyle(style);
        b->SetParent(ToolBar1);
        b->SetBounds(0, 0, style == tbsSeparator ? 8 : 40, 22);
        if (action)
            b->SetAction(action);
        return b;
    };
    ToolButton1 = button("ToolButton1", PreviewPrev, tbsButton);
    ToolButton2 = button("ToolButton2", PreviewNext, tbsButton);
    button(nullptr, nullptr, tbsSeparator);
    ToolButton4 = button("ToolButton4", PreviewSingle, tbsCheck);
    ToolButton5 = button("ToolButton5", PreviewDouble, tbsCheck);
    ToolButton4->SetGrouped(true);
    ToolButton5->SetGrouped(true);
    ToolButton4->SetDown(true);
    button(nullptr, nullptr, tbsSeparator);
    // The page text stands over a gap of its width in the row of buttons.
    TToolButton* gap = button(nullptr, nullptr, tbsSeparator);
    // 149 is the label's width of 141 with 4 pixels free on either side.
    gap->SetWidth(149);
    button(nullptr, nullptr, tbsSeparator);
    ToolButton7 = button("ToolButton7", PreviewPrint, tbsButton);
    button(nullptr, nullptr, tbsSeparator);
    ToolButton9 = button("ToolButton9", PreviewClose, tbsButton);
    ToolButton10 = button("ToolButton10", PreviewHelp, tbsButton);
    // The buttons must be laid out before the next line reads gap->Left(), since each was created
    // at position 0.
    ToolBar1->LayoutButtons();
    LblPage = CreateControl<TLabel>(ToolBar1, "LblPage", gap->Left() + 4, 4, 141, 17);
    LblPage->SetParent(ToolBar1);

    ImgPage1 = CreateControl<TPaintBox>(this, "ImgPage1", 0, 0, 10, 10);
    ImgPage2 = CreateControl<TPaintBox>(this, "ImgPage2", 0, 0, 10, 10);
    ImgPage1->OnPaint = [this](TComponent*) { ImgPage1Paint(); };
    ImgPage2->OnPaint = [this](TComponent*) { ImgPage2Paint(); };
    ImgPage2->SetVisible(false);
    OnPaint = [this](TComponent*) { FormPaint(); };
    OnKeyDown = [this](TComponent*, TKeyCode& key, TShiftState shift) { FormKeyDown(key, shift); };
}

TPrintPreview::~TPrintPreview() = default;

int TPrintPreview::RoundHalfUp(double value)
{
    int whole = static_cast<int>(value);
    if (value - whole >= 0.5)
        ++whole;
    return whole;
}

// Each page takes 80% of the client height, with a tenth of it as margin, and its width follows
// from the printer page's proportions. For a client height of 1000 and a page of 2000 x 3000, a is
// 100, h is 800, the factor is about 0.267 and x about 533.3; page1 becomes (100, 100, 632, 899)
// and page2 (733, 100, 1265, 899).
TPrintPreview::TLayout TPrintPreview::ComputeLayout(int clientHeight, int pageWidth, int pageHeight)
{
    TLayout layout;
    const int a = clientHeight / 10;
    const int h = static_cast<int>(0.8 * clientHeight);
    // A page height of zero gives factor 1 and width 0 instead of a division by zero.
    layout.factor = pageHeight > 0 ? static_cast<double>(h) / pageHeight : 1.0;
    const double x = pageHeight > 0 ? static_cast<double>(h) * pageWidth / pageHeight : 0.0;
    layout.page1 = TRect(a, a, static_cast<int>(a + x - 1), a + h - 1);
    // The second page starts one margin to the right of where the first ends: left margin, page
    // width, margin between.
    const int c = static_cast<int>(x + 2 * a);
    layout.page2 = TRect(c, a, static_cast<int>(x + c - 1), a + h - 1);
    return layout;
}

// Converts the vertical offsets in the window's print tables from printer pixels to preview
// pixels. They are changed in place, so this may run only once on each freshly built set of
// tables; a second run would shrink them again.
void TPrintPreview::ScaleOffsets()
{
    if (!window_ || !window_->PrintTables())
        return;
    for (int32_t& offset : window_->PrintTables()->yOffset)
        offset = static_cast<int32_t>(offset * layout_.factor);
}

// The page count must have been given through SetPageCount, and the window's print tables must be
// laid out in printer pixels, before this is called. window_ is set only while the modal loop
// runs; the other methods take null to mean that there is nothing to show.
void TPrintPreview::Execute(TMDIChild& window)
{
    current_ = 0;
    twoPages_ = false;
    window_ = &window;
    Prepare();
    ImgPage2->SetVisible(false);
    UpdateControls();
    ShowModal();
    window_ = nullptr;
}

// The page images for the printer's page as it is now, over the window's page layout.
void TPrintPreview::Prepare()
{
    TPrinter& printer = Printer();
    layout_ = ComputeLayout(ClientHeight(), printer.PageWidth(), printer.PageHeight());
    // The printer canvas's own scale is kept apart from the layout factor, because DrawPage
    // multiplies the two while it draws and hands the plain one back afterwards.
    canvasScale_ = window_->GetCanvasScale(*printer.Canvas());

    CLadder* ladder = window_->GetLadder();
    const TFont& ladderFont = ladder ? *ladder->GetLadderParameters()->GetFont() : TFont();
    for (TPaintBox* box : {ImgPage1, ImgPage2}) {
        TFont font = ladderFont;
        // The font shrinks by the same product that DrawPage uses as canvas scale, so text and
        // drawing keep their proportions. Without a ladder a default font is scaled instead.
        font.SetSize(RoundHalfUp(ladderFont.Size() * canvasScale_ * layout_.factor));
        box->Font() = font;
        box->FontChanged();
    }
    // Both boxes take the first page's size; the two rectangles differ only in their left edge.
    const int width = layout_.page1.right - layout_.page1.left;
    const int height = layout_.page1.bottom - layout_.page1.top;
    ImgPage1->SetBounds(layout_.page1.left, layout_.page1.top, width, height);
    ImgPage2->SetBounds(layout_.page2.left, layout_.page2.top, width, height);
    ScaleOffsets();
}

// Pages count from 1 here, while current_ counts from 0. The box is cleared before the range
// check, so a page past the end shows as an empty sheet, as on the right when a one-page document
// is viewed in two-page mode.
void TPrintPreview::DrawPage(TPaintBox& box, int page)
{
    TCanvas* canvas = box.Canvas();
    if (!canvas || !window_)
        return;
    canvas->Font = box.Font();
    canvas->Brush.SetStyle(bsSolid);
    canvas->Brush.SetColor(clWindow);
    canvas->FillRect(TRect(0, 0, box.Width(), box.Height()));
    if (page < 1 || page > pageCount_)
        return;
    // The fixed scale holds just for this one page. It has to be released again afterwards,
    // because the window uses the same setting for its own drawing.
    window_->SetFixedCanvasScale(true, canvasScale_ * layout_.factor);
    window_->PrintLadderPage(*canvas, box.Height(), page, box.Width());
    window_->SetFixedCanvasScale(false, canvasScale_);
}

void TPrintPreview::ImgPage1Paint()
{
    // While a print job runs, the tables hold printer pixels for that job, and drawing from them
    // here would put the rungs in the wrong places.
    if (!printing_)
        DrawPage(*ImgPage1, current_ + 1);
}

void TPrintPreview::ImgPage2Paint()
{
    if (!printing_ && twoPages_)
        DrawPage(*ImgPage2, current_ + 2);
}

// The background and the frames around the page images: black around the pages shown, the window
// colour (which erases an old frame) around the second page in one-page mode.
void TPrintPreview::FormPaint()
{
    TCanvas* canvas = Canvas();
    if (!canvas)
        return;
    // The background is the window colour, in which a frame no longer wanted disappears.
    canvas->Brush.SetStyle(bsSolid);
    canvas->Brush.SetColor(clWindow);
    canvas->FillRect(TRect(0, 0, ClientWidth(), ClientHeight()));
    auto frame = [canvas](const TPaintBox& box, bool highlighted) {
        // The frame stands off from the page by 2% of its height, for example 15 pixels for a box
        // 799 high, so it lies on the form and not under the paint box.
        const int d = static_cast<int>(box.Height() * 0.02);
        canvas->Brush.SetStyle(bsSolid);
        canvas->Brush.SetColor(highlighted ? clBlack : clWindow);
        canvas->FrameRect(TRect(box.Left() - d, box.Top() - d, box.Left() + box.Width() + d - 1,
                                box.Top() + box.Height() + d - 1));
    };
    frame(*ImgPage1, true);
    frame(*ImgPage2, twoPages_);
}

// Brings buttons, page text and images in line with current_, twoPages_ and pageCount_; to be
// called after any of them changes. The form is invalidated as well because FormPaint draws the
// frames.
void TPrintPreview::UpdateControls()
{
    PreviewPrev->SetEnabled(current_ > 0);
    // In two-page mode the last position is the one that shows the final two pages: with 5 pages
    // current_ stops at 3, showing pages 4 and 5.
    PreviewNext->SetEnabled(twoPages_ ? current_ < pageCount_ - 2 : current_ < pageCount_ - 1);
    LblPage->SetCaption(FormatText("Page %d / %d", current_ + 1, pageCount_));
    ImgPage1->Invalidate();
    ImgPage2->Invalidate();
    Invalidate();
}

void TPrintPreview::PreviewPrevExecute()
{
    if (current_ > 0) {
        --current_;
        UpdateControls();
    }
}

// Moves by one page in either mode, so in two-page mode the right page becomes the left one. The
// limit is tested again here because the Page Down key calls this directly, whatever the state of
// the button.
void TPrintPreview::PreviewNextExecute()
{
    if (twoPages_ ? current_ < pageCount_ - 2 : current_ < pageCount_ - 1) {
        ++current_;
        UpdateControls();
    }
}

void TPrintPreview::PreviewSingleExecute()
{
    twoPages_ = false;
    ImgPage2->SetVisible(false);
    ToolButton4->SetDown(true);
    UpdateControls();
}

void TPrintPreview::PreviewDoubleExecute()
{
    twoPages_ = true;
    ImgPage2->SetVisible(true);
    ToolButton5->SetDown(true);
    UpdateControls();
}

// Runs the main window's print command, then rebuilds everything the preview draws from, since the
// job works on the same print tables.
void TPrintPreview::PreviewPrintExecute()
{
    IMainWindow* frame = MainWindow();
    if (!frame || !window_)
        return;
    printing_ = true;
    frame->FilePrintExecute();
    printing_ = false;
    // Printing laid the pages out again in printer pixels, for the page chosen in its dialog,
    // which may have another size or orientation and so another count of pages: they are laid
    // out once more for the printer as it is now, and scaled to the screen.
    window_->FreePrintTables();
    // New tables are needed before Prepare, whose scaling expects offsets in printer pixels.
    window_->CreatePrintTables(window_->GetPrintPageCount());
    window_->PrintLadder();
    pageCount_ = window_->PrintPageCount();
    Prepare();
    const int last = twoPages_ ? pageCount_ - 2 : pageCount_ - 1;
    // The new layout may have fewer pages, so the position is pulled back into range. If 8 pages
    // become 5 while current_ is 6, one-page mode goes to 4 and two-page mode to 3; the outer max
    // covers a single page in two-page mode, where last is -1.
    current_ = std::max(0, std::min(current_, last));
    UpdateControls();
}

void TPrintPreview::PreviewHelpExecute()
{
    CLadder* ladder = window_ ? window_->GetLadder() : nullptr;
    const std::string file = ladder && ladder->GetPlc() ? ladder->GetPlc()->HelpFileName() : std::string();
    Application()->HelpFileContext(file, kHelpContext);
}

void TPrintPreview::FormKeyDown(TKeyCode& key, TShiftState)
{
    switch (key) {
    case VK_PRIOR: PreviewPrevExecute(); break;
    case VK_NEXT: PreviewNextExecute(); break;
    case VK_ESCAPE: Close(); break;
    default: return;
    }
    // A handled key is set to zero so that the focused control does not act on it too; other keys
    // return above and pass through unchanged.
    key = 0;
}
