// Printing of the ladder window: the page layout over the printer's pages, the drawing of one
// page on any canvas (printer or preview), and the printing of a page range.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/mdi_child.h"
#include "editor/print_cover.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "foundation/canvas_scale.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "foundation/settings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/printer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"

namespace {

// While the window lays out or draws pages, the rung drawing asks it for the canvas's scale.
class TScaleHookScope {
public:
    explicit TScaleHookScope(const TMDIChild& window)
    {
        // Only the outermost scope installs the hook, so a nested scope keeps asking the first
        // window. That window is held by reference and must outlive the scope.
        if (depth_++ == 0)
            SetCanvasScaleHook(
                [&window](const TCanvas* canvas) { return canvas ? window.GetCanvasScale(*canvas) : 1.0; });
    }
    ~TScaleHookScope()
    {
        // PrintLadder holds a scope while SetupPrinterPage opens another: the depth goes 1, 2, 1,
        // and the hook stays until PrintLadder's own scope ends.
        if (--depth_ == 0)
            SetCanvasScaleHook({});
    }
    // A copy would lower the depth a second time without having raised it.
    TScaleHookScope(const TScaleHookScope&) = delete;
    TScaleHookScope& operator=(const TScaleHookScope&) = delete;

private:
    static inline int depth_ = 0;
};

// Back to the screen's character size after the printer's. The ladder image's font itself has not
// changed, and is not said to have: that would repaint the whole window after every printed page.
void ScreenCharacterSize(TMDIChild& window)
{
    if (!window.GetLadder() || !window.ImgLadder)
        return;
    TCanvas canvas;
    canvas.Font = window.ImgLadder->EffectiveFont();
    window.GetLadder()->GetLadderParameters()->SetCharacterSizeFromCanvas(canvas);
}

bool IsCommunicationInstruction(int coilType)
{
    return coilType == 1090 || coilType == 1091 || coilType == 1121 || coilType == 1050;
}

// The text lines the communication data of a rung take below its listing, as the rung drawing
// writes them (one blank line between two instructions). None while mnemonics are shown: the
// drawing leaves them out then, and layout and renderer must agree on it.
int CommunicationDataLines(const CRung& rung)
{
    if (rung.GetRungParameters()->GetShowMnemonics())
        return 0;
    int lines = 0;
    bool first = true;
    for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
        const CRungElement* element = rung[i];
        if (!IsCommunicationInstruction(element->GetCoilType()))
            continue;
        // Two instructions with 3 and 2 data items take 3 + 1 + 2 = 6 lines.
        lines += (first ? 0 : 1) + element->GetCommunicationDataItemsInContainer();
        first = false;
    }
    return lines;
}

} // namespace

// ---- scale and tables ----------------------------------------------------------------------------

double TMDIChild::GetCanvasScale(const TCanvas& canvas) const
{
    // A fixed scale applies to whatever canvas is passed. Otherwise the scale is the ratio of the
    // resolutions: 600 pixels per inch against 96 on the screen give 6.25.
    if (fixedCanvasScale_)
        return canvasScale_;
    const int screen = ImgLadder ? ImgLadder->Font().PixelsPerInch() : TFont::ScreenPixelsPerInch;
    const int ppi = canvas.Font.PixelsPerInch();
    return screen > 0 && ppi > 0 ? static_cast<double>(ppi) / screen : 1.0;
}

void TMDIChild::SetFixedCanvasScale(bool fixed, double scale)
{
    fixedCanvasScale_ = fixed;
    canvasScale_ = scale;
}

void TMDIChild::CreatePrintTables(int n)
{
    // Has to run before PrintLadder, which does nothing without tables. At least one entry is
    // made, even for a count of 0.
    printTables_ = std::make_unique<TPrintTables>(std::max(n, 1));
}

void TMDIChild::FreePrintTables()
{
    printTables_.reset();
}

int TMDIChild::GetPrintPageCount()
{
    if (!ladder_)
        return 0;
    TPrinter& printer = Printer();
    if (printer.PageHeight() <= 0 || printer.PageWidth() <= 0)
        return 0;
    // Sets the resolution of the printer canvas's font, which GetCanvasScale reads on the next
    // line.
    SetupPrinterPage();
    const double scale = GetCanvasScale(*printer.Canvas());
    const TWinSize size = ladder_->GetDocumentSize();
    // A plain grid estimate: 2500 pixels on pages of 1000 give 2 + 1 = 3 pages. It knows nothing
    // of breaks between rungs; the count after layout is printPageCount_.
    const int high = static_cast<int>(size.height * scale) / printer.PageHeight() + 1;
    const int wide = static_cast<int>(size.width * scale) / printer.PageWidth() + 1;
    // SetupPrinterPage has left the ladder's parameters at the printer's character size, which
    // must not stay for the screen.
    ScreenCharacterSize(*this);
    return high * wide;
}

// ---- layout ----------------------------------------------------------------------------------------

TWinPoint TMDIChild::SetupPrinterPage()
{
    TPrinter& printer = Printer();
    TCanvas& canvas = *printer.Canvas();
    // The ladder font at the printer's resolution.
    const TFont& ladderFont = ImgLadder->Font();
    canvas.Font.SetName(ladderFont.Name());
    canvas.Font.SetStyle(ladderFont.Style());
    canvas.Font.SetColor(ladderFont.Color());
    // The resolution is set before the size, so that the size is applied at the printer's
    // resolution.
    canvas.Font.SetPixelsPerInch(printer.PixelsPerInch());
    canvas.Font.SetSize(ladderFont.Size());
    if (ladder_) {
        TScaleHookScope hook(*this);
        ladder_->GetLadderParameters()->SetCharacterSizeFromScaledCanvas(canvas);
    }
    const int fontHeight = std::abs(canvas.Font.Height());
    // Two font heights are kept for the header and two for the bottom; PrintLadderPage takes off
    // the same four. With a page of 5000 and a font of 50, rungs get 4800.
    return TWinPoint(printer.PageWidth(), printer.PageHeight() - 4 * fontHeight);
}

int TMDIChild::PrintRungHeight(CRung& rung) const
{
    const double f = rung.GetRungParameters()->GetCharacterHeight();
    // One character height is added as space after the rung. The result is not yet scaled to the
    // page; PrintLadder multiplies it.
    int height = GetRungSizeInPixels(rung) + static_cast<int>(f);
    height += static_cast<int>(f * CommunicationDataLines(rung));
    return height;
}

void TMDIChild::NewPrintPage(int& pageIndex)
{
    // The index counts from 0 while page numbers count from 1. The new entry is filled in by the
    // caller.
    ++pageIndex;
    printTables_->Resize(pageIndex + 1);
}

int TMDIChild::PrintColumnsFor(int pageWidth, double scale) const
{
    const CRungParameters* p = ladder_->GetLadderParameters();
    const int step = p->GetCoilWidth() + p->GetLineWidth();
    // The left margin comes off once, then whole columns are counted. With a page width of 4800,
    // scale 6, margin 40 and step 76: (800 - 40) / 76 = 10 columns.
    const int columns = step > 0 ? static_cast<int>((pageWidth / scale - p->GetColumnStep().x) / step) : 1;
    // A page too narrow for one column still prints one per page.
    return std::max(columns, 1);
}

int TMDIChild::LayoutWideRung(int pageWidth, int columns, int& pageIndex, int rungIndex)
{
    const int K = PrintColumnsFor(pageWidth, GetCanvasScale(*Printer().Canvas()));
    // Rounded up: 25 columns at 10 per page need 2 + 1 = 3 bands. The first is the page already
    // laid out, so the loop adds two, starting at columns 10 and 20.
    const int bands = columns / K + (columns % K != 0 ? 1 : 0);
    for (int i = 1; i < bands; ++i) {
        const int before = pageIndex;
        NewPrintPage(pageIndex);
        TPrintTables& t = *printTables_;
        // The bands show the same rungs at the same height, differing only in their first column.
        // pageIndex ends on the last band, and the next page follows it.
        t.firstRung[pageIndex] = t.firstRung[before];
        t.yOffset[pageIndex] = t.yOffset[before];
        t.firstColumn[pageIndex] = static_cast<uint16_t>(i * K);
        t.endRung[pageIndex] = rungIndex;
    }
    printColumnsPerPage_ = K;
    return bands;
}

std::vector<int> TMDIChild::RungPageBreaks(int rungIndex, int printable, int height, int start) const
{
    if (!ladder_ || rungIndex < 0 || rungIndex >= ladder_->GetItemsInContainer())
        return {};
    // The list holds offsets into the rung at which a page begins, with the starting one first, so
    // PrintLadder takes its further pages from index 1 on.
    std::vector<int> breaks{start};
    // Without this the last loop would add a step of zero for ever.
    if (printable <= 0)
        return breaks;
    CRung& rung = *ladder_->ItemAt(rungIndex);
    const CRungParameters* p = rung.GetRungParameters();
    const double scale = GetCanvasScale(*Printer().Canvas());
    const int f = static_cast<int>(p->GetCharacterHeight());
    // The blocks from the top of the rung, in page pixels: text blocks break between lines,
    // boxes only before them.
    struct TBlock {
        int height;
        bool text;
    };
    std::vector<TBlock> blocks;
    // At least 1, because the cut below divides by it.
    const int line = std::max(1, static_cast<int>(scale * f));
    blocks.push_back({line * NumberOfRungCommentLinesToDisplay(rung), true});
    const int boxHeight = static_cast<int>(
        scale * (p->GetCoilHeight() + f * (p->GetCoilNameLines() + p->GetLadderSeparatorLines())));
    int used = blocks.back().height;
    for (int i = 0; i < NumberOfLadderLinesToDisplay(rung); ++i) {
        blocks.push_back({line * p->GetCommentLines(), true});
        blocks.push_back({boxHeight, false});
        used += blocks[blocks.size() - 2].height + boxHeight;
    }
    // Whatever the rung's height holds beyond its comment and ladder lines becomes one last text
    // block.
    if (height > used)
        blocks.push_back({height - used, true});

    int pageStart = start;
    // The top of what is still to be placed, measured from the top of the rung; after a cut it
    // moves to the cut, so only the rest of the block is tested again.
    int y = 0;
    auto breakAt = [&](int at) {
        pageStart = at;
        breaks.push_back(at);
    };
    for (const TBlock& block : blocks) {
        int end = y + block.height;
        while (end > pageStart + printable) {
            const int room = pageStart + printable - y;
            int cut;
            if (block.text) {
                // Rounded down to whole lines: with 100 pixels of room and lines of 30, the cut
                // comes after 90.
                cut = y + std::max(0, room) / line * line;
            } else {
                // The whole box goes to the next page. With 1000 printable, a box from 930 to 1130
                // gives a break at 930.
                cut = y;
            }
            // Something that does not fit even on an empty page is cut at the page's end.
            if (cut <= pageStart)
                cut = pageStart + printable;
            if (cut < y)
                cut = y;
            // A cut that does not move the page on would repeat the loop without end.
            if (cut <= pageStart)
                break;
            breakAt(cut);
            y = cut;
        }
        y = end;
    }
    // The height may be less than the blocks when they were rounded up; never more pages.
    while (height - breaks.back() > printable)
        breaks.push_back(breaks.back() + printable);
    return breaks;
}

void TMDIChild::PrintLadder()
{
    if (!ladder_ || !printTables_)
        return;
    TScaleHookScope hook(*this);
    const TWinPoint setup = SetupPrinterPage();
    const int P = setup.y;
    const int W = setup.x;
    const double scale = GetCanvasScale(*Printer().Canvas());
    TPrintTables& t = *printTables_;

    int pageIndex = 0;
    t.Resize(1);
    t.yOffset[0] = 0;
    t.firstRung[0] = 0;
    t.firstColumn[0] = 0;
    t.endRung[0] = 0;
    // `h` is the height used on the current page, `M` the widest rung's columns and `n` the rungs
    // placed on it.
    int h = 0, M = 0, n = 0;
    const int count = ladder_->GetItemsInContainer();
    const int protectedRungs = ladder_->GetPartProtectRung();
    // Uses `M` of the page being closed, so it must be called before `M` is set for the next rung.
    // The extra bands are added here, ahead of the page startPage opens.
    auto closePage = [&](int endRung) {
        t.endRung[pageIndex] = endRung;
        LayoutWideRung(W, M, pageIndex, endRung);
    };
    auto startPage = [&](int rung, int offset) {
        NewPrintPage(pageIndex);
        t.firstRung[pageIndex] = static_cast<uint16_t>(rung);
        t.yOffset[pageIndex] = offset;
        t.firstColumn[pageIndex] = 0;
    };
    for (int r = 0; r < count; ++r) {
        // Rungs below the part-protect index are left out of the print; PrintLadderPage skips them
        // in the same way.
        if (r < protectedRungs)
            continue;
        if (pageIndex == 0 && n == 0)
            t.firstRung[0] = static_cast<uint16_t>(r);   // the first rung printed
        CRung& rung = *ladder_->ItemAt(r);
        const int H = static_cast<int>(scale * PrintRungHeight(rung));
        const int G = rung.GetLadderColumns();
        if (H + h <= P) {
            h += H;
            ++n;
            M = std::max(M, G);
            continue;
        }
        // A rung that does not fit moves whole to a new page, unless the current page is still
        // empty.
        if (n > 0) {
            closePage(r);
            startPage(r, 0);
            M = G;
            h = 0;
            n = 1;
        }
        // Only a rung taller than an empty page gets here. With H = 2500, P = 1000 and breaks {0,
        // 950, 1900}, pages start at 950 and 1900, and 600 pixels remain on the last one.
        if (H + h > P) {
            M = G;
            const std::vector<int> breaks = RungPageBreaks(r, P, H, 0);
            std::size_t k = 0;
            while (H - h > P && k + 1 < breaks.size()) {
                // The end equals the first rung here when the page holds only part of one rung;
                // PrintLadderPage draws the first rung even then.
                closePage(r);
                ++k;
                // In this loop `h` is the offset into the rung; after it, `h` is the used height
                // of the page again.
                h = breaks[k];
                startPage(r, h);
                n = 1;
            }
            h = H - t.yOffset[pageIndex];
        } else {
            h = H;
        }
    }
    t.endRung[pageIndex] = count;
    LayoutWideRung(W, M, pageIndex, count);
    // One spare entry follows the last page, so Size() is one more than printPageCount_.
    t.Resize(pageIndex + 2);
    t.yOffset[pageIndex + 1] = 0;
    printPageCount_ = pageIndex + 1;
    ScreenCharacterSize(*this);
}

// ---- rendering ---------------------------------------------------------------------------------------

void TMDIChild::PrintLadderPage(TCanvas& canvas, int pageHeight, int page, int pageWidth)
{
    if (!ladder_ || ladder_->GetItemsInContainer() == 0 || !printTables_ || page < 1 || page > printTables_->Size())
        return;
    TScaleHookScope hook(*this);
    CLadder& ladder = *ladder_;
    CRungParameters* parameters = ladder.GetLadderParameters();
    const TPrintTables& t = *printTables_;
    const double scale = GetCanvasScale(canvas);
    const int K = PrintColumnsFor(pageWidth, scale);
    parameters->SetPrintColumnsPerPage(K);

    // The canvas must already have its font: header, body and footer are all measured from it, and
    // the body must come out as in SetupPrinterPage.
    const int F = std::abs(canvas.Font.Height());
    const int T = 2 * F;
    const int body = pageHeight - 4 * F;
    const int a = t.firstRung[page - 1];
    const int e = t.endRung[page - 1];
    const int o = t.yOffset[page - 1];
    const int c = t.firstColumn[page - 1];
    const int count = ladder.GetItemsInContainer();

    if (a < count) {
        // Brings the first rung's top to the header's lower edge, or above it by the part printed
        // on earlier pages. With T = 100, o = 0, scale 5 and a start pixel of 300, Y is 20 - 300 =
        // -280, so the rung begins at 20, or 100 page pixels.
        double Y = static_cast<int>((T - o) / scale - ladder.ItemAt(a)->GetStartPixel());
        const int protectedRungs = ladder.GetPartProtectRung();
        const double C = parameters->GetCharacterHeight();
        for (int u = a; u < count && (u < e || u == a); ++u) {
            if (u < protectedRungs)
                continue;
            CRung& rung = *ladder.ItemAt(u);
            CContinueNextLine::ResetNumbering(0);
            DisplayRung(rung, &canvas, ladder.GetSymbolTable(), static_cast<long>(Y), c, K, false, ladder.GetPlc());
            // Moves the rungs that follow down by the data lines, in the same measure
            // PrintRungHeight counts them.
            Y = static_cast<int>(Y + C * CommunicationDataLines(rung));
        }
    }

    // Header: file name on the left, date and time on the right.
    canvas.Brush.SetStyle(bsSolid);
    canvas.Brush.SetColor(clWindow);
    // Painted after the rungs, so it covers what a continued rung has drawn above the body.
    canvas.FillRect(TRect(0, 0, pageWidth, T));
    canvas.Brush.SetStyle(bsClear);
    canvas.TextOut(20, 0, ladder.GetFilename());
    const std::string date = PrintHeaderDate(PrintClockNow(), GetUiLanguage());
    canvas.TextOut(pageWidth - canvas.TextWidth(date), 0, date);

    // Bottom: blank below the body, or below the break where the first rung goes on.
    int blankFrom = T + body;
    // Index `page` is the entry after this page's own. Entries of other column bands are passed
    // over, and the first of the same band decides.
    for (int q = page; q < t.Size(); ++q) {
        if (t.firstColumn[q] != c)
            continue;
        // If the next page goes on with this rung from 950 and this one began at 0, blanking
        // starts 950 below the header, so nothing is printed on both pages.
        if (t.firstRung[q] == a && t.yOffset[q] > o)
            blankFrom = std::min(blankFrom, T + t.yOffset[q] - o);
        break;
    }
    canvas.Brush.SetStyle(bsSolid);
    canvas.Brush.SetColor(clWindow);
    canvas.FillRect(TRect(0, blankFrom, pageWidth, pageHeight));

    // Footer.
    canvas.Brush.SetStyle(bsClear);
    const std::string footer = FormatText(LoadResString(507), page, printPageCount_);
    canvas.TextOut((pageWidth - canvas.TextWidth(footer)) / 2, pageHeight - canvas.TextHeight(footer), footer);
    // Undoes the setting made above, so that it does not outlast the page.
    parameters->SetPrintColumnsPerPage(0);
}

std::vector<int> TMDIChild::PrintRangePages(int printRange, int fromPage, int toPage) const
{
    int first = 1;
    int last = printPageCount_;
    // Range 2 is the from-to choice, clipped to the pages there are; anything else prints them
    // all. From 5 to 3 gives an empty list.
    if (printRange == 2) {
        first = std::max(fromPage, 1);
        last = std::min(toPage, printPageCount_);
    }
    std::vector<int> pages;
    for (int page = first; page <= last; ++page)
        pages.push_back(page);
    return pages;
}

void TMDIChild::PrintPageOnPrinter(int page)
{
    if (!ladder_)
        return;
    TPrinter& printer = Printer();
    SetupPrinterPage();
    if (!printTables_ || page < 1 || page > printTables_->Size()) {
        {
            TScaleHookScope hook(*this);
            ladder_->RecalculateRungStartPixels();
        }
        PrintLadderPage(*printer.Canvas(), printer.PageHeight(), page, printer.PageWidth());
        ScreenCharacterSize(*this);
        ladder_->RecalculateRungStartPixels();
        return;
    }
    // The rungs the page draws take their places at the printer's scale while it is drawn, then
    // their places on the screen again. The places at the printer's scale are counted once for
    // the job: a page costs its own rungs, not the whole program again.
    TPrintTables& t = *printTables_;
    const int count = ladder_->GetItemsInContainer();
    // Counted at the printer's scale, which needs both the hook and the character size
    // SetupPrinterPage has just set.
    if (static_cast<int>(t.startPixels.size()) != count) {
        TScaleHookScope hook(*this);
        t.startPixels = ladder_->RungStartPixels();
    }
    const int first = t.firstRung[page - 1];
    // A page inside a tall rung may have an end equal to its first rung, yet draws that rung, so
    // at least one is moved.
    const int end = std::min(count, std::max(t.endRung[page - 1], first + 1));
    std::vector<long> screen;
    for (int u = first; u < end; ++u) {
        CRung& rung = *ladder_->ItemAt(u);
        // Saved in page order, so the rung at `u` is found again at u - first.
        screen.push_back(rung.GetStartPixel());
        rung.SetStartPixel(t.startPixels[static_cast<std::size_t>(u)]);
    }
    PrintLadderPage(*printer.Canvas(), printer.PageHeight(), page, printer.PageWidth());
    ScreenCharacterSize(*this);
    for (int u = first; u < end; ++u)
        ladder_->ItemAt(u)->SetStartPixel(screen[static_cast<std::size_t>(u - first)]);
}

void TMDIChild::FilePrintCoverExecute()
{
    if (!ladder_)
        return;
    // The cover works on the document by reference, so the window and its document are kept until
    // it is done.
    const TCommandScope scope(*this);
    auto cover = MakeOwned<TPrintCover>(this);
    cover->Execute(*ladder_);
}

void TMDIChild::FilePrintSetupExecute()
{
    // The printer and orientation chosen there are the ones printing uses.
    TPrinter& printer = Printer();
    PrinterSetupDialog1->SetPrinterIndex(printer.PrinterIndex());
    PrinterSetupDialog1->SetLandscape(printer.Orientation() == poLandscape);
    // Cancelling leaves the printer and its orientation as they were.
    if (!PrinterSetupDialog1->Execute())
        return;
    printer.SetPrinterIndex(PrinterSetupDialog1->PrinterIndex());
    printer.SetOrientation(PrinterSetupDialog1->Landscape() ? poLandscape : poPortrait);
}
