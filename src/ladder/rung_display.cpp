/*
 * Measures a ladder rung and paints it as three bands stacked from top to bottom: the rung
 * comment, the ladder diagram and the mnemonic listing. A band hidden by the rung's parameters
 * counts no lines, and the drawing functions place their bands from the same counts, so measuring
 * and painting have to change together. One DisplayRung paints for a scrolled window, the other
 * for a printed page of columns; both end up in DrawLadder, which has each element draw itself.
 * DrawLadder may for a while change the shared parameters and the element positions, so neither
 * should be read elsewhere during a paint.
 */
#include "ladder/rung_display.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "elements/element_drawing.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "platform/graphics/geometry.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "elements/line_elements.h"
#include "ladder/grid_helpers.h"
#include "ladder/ladder_texts.h"
#include "elements/mnemonic.h"
#include "ladder/paint_index.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "plc/plc.h"

int NumberOfRungCommentLinesToDisplay(const CRung& rung)
{
    return rung.GetRungParameters()->GetShowRungComment() ? rung.GetCommentLines() : 0;
}

int NumberOfLadderLinesToDisplay(const CRung& rung)
{
    return rung.GetRungParameters()->GetShowLadderDiagram() ? rung.GetLadderLines() : 0;
}

// A rung without a list counts 0, just like one whose listing is switched off, so callers need no
// null test of their own.
int NumberOfMnemonicLinesToDisplay(const CRung& rung)
{
    const CMnemonicList* list = rung.GetMnemonicList();
    if (!rung.GetRungParameters()->GetShowMnemonics() || !list)
        return 0;
    return list->GetItemsInContainer();
}

// The height of the coil itself is not in this count. GetRungSizeInPixels adds it in pixels,
// TotalLinesInRung as one extra line per ladder line.
int CharacterLinesPerLadderLine(const CRung& rung)
{
    const CRungParameters* p = rung.GetRungParameters();
    return p->GetCommentLines() + p->GetCoilNameLines() + p->GetLadderSeparatorLines();
}

// With 2 rung comment lines, 3 ladder lines of 4 text lines each and 5 mnemonics this gives 4 * 3
// + 2 + 5 = 19.
int CharacterLinesInRung(const CRung& rung)
{
    return CharacterLinesPerLadderLine(rung) * NumberOfLadderLinesToDisplay(rung) +
           NumberOfRungCommentLinesToDisplay(rung) + NumberOfMnemonicLinesToDisplay(rung);
}

// Unlike CharacterLinesInRung, the coil row of each ladder line counts as a line too: 2 comment
// lines, 3 ladder lines of 4 text lines and 5 mnemonics give 2 + 3 * 5 + 5 = 22.
int TotalLinesInRung(const CRung& rung)
{
    return NumberOfRungCommentLinesToDisplay(rung) +
           NumberOfLadderLinesToDisplay(rung) * (CharacterLinesPerLadderLine(rung) + 1) +
           NumberOfMnemonicLinesToDisplay(rung);
}

// Text lines and coil rows have different heights, so they are summed apart. 19 text lines of 16
// pixels and 3 coils of 20 pixels make 304 + 60 = 364. The sum must match where BelowLadder puts
// the listing plus the height of the listing itself.
int GetRungSizeInPixels(const CRung& rung)
{
    const CRungParameters* p = rung.GetRungParameters();
    return static_cast<int>(p->GetCharacterHeight() * CharacterLinesInRung(rung) +
                            NumberOfLadderLinesToDisplay(rung) * p->GetCoilHeight());
}

// The ladder diagram starts right under the rung comment; with the comment hidden the offset is 0.
int OffsetToLadderArea(const CRung& rung)
{
    return static_cast<int>(rung.GetRungParameters()->GetCharacterHeight() * NumberOfRungCommentLinesToDisplay(rung));
}

int GetStartingPixelOfLadderLine(const CRung& rung, int line)
{
    const CRungParameters* p = rung.GetRungParameters();
    int last = TotalLinesInRung(rung) - 1;
    // The upper limit is applied before the lower one because a rung that displays nothing has
    // last = -1; the second test then brings the line back to 0.
    if (line > last)
        line = last;
    if (line < 0)
        line = 0;
    // ShownCells and DisplayLadderFrame take the line height through the same 16-bit cast. The
    // three must stay alike, or highlights, line numbers and the choice of shown lines no longer
    // agree with the positions worked out here.
    int height = static_cast<uint16_t>(p->GetLadderLineHeight());
    return static_cast<int>(p->GetCharacterHeight() * (NumberOfRungCommentLinesToDisplay(rung) + p->GetCommentLines())) +
           line * height;
}

// Takes back the comment lines that GetStartingPixelOfLadderLine added, which leaves the upper
// edge of the whole ladder line. A rung starting at pixel 1000 with a line offset of 216 and one
// 16-pixel comment line gives 1200. Only the y of the point, a ladder line number, matters.
int TopOfCoil(const CRung& rung, TWinPoint point)
{
    const CRungParameters* p = rung.GetRungParameters();
    return static_cast<int>(rung.GetStartPixel() + GetStartingPixelOfLadderLine(rung, point.y) -
                            p->GetCharacterHeight() * p->GetCommentLines());
}

// ---- drawing ----

using element_drawing::ScaleOf;
using element_drawing::TTextToolsKeeper;

namespace {

// The widest coordinate the screen's drawing calls take.
constexpr int kMaxScreenCoordinate = 32767;

// The silver rectangle behind a selected part. The pen mode in use is put back afterwards; the
// brush is left clear and the pen solid, ready for the texts and lines drawn over it.
void Highlight(TCanvas* canvas, int left, int top, int right, int bottom)
{
    TPenMode mode = canvas->Pen.Mode();
    // Copy mode makes the rectangle come out silver whatever pen mode the caller had set, and the
    // clear pen style leaves it without a border.
    canvas->Pen.SetMode(pmCopy);
    canvas->Pen.SetStyle(psClear);
    canvas->Brush.SetColor(clSilver);
    canvas->Brush.SetStyle(bsSolid);
    canvas->Rectangle(left, top, right, bottom);
    canvas->Brush.SetStyle(bsClear);
    canvas->Pen.SetStyle(psSolid);
    canvas->Pen.SetMode(mode);
}

// Text in the colour given, over whatever is drawn behind it.
void Text(TCanvas* canvas, int x, int y, const std::string& text, TColor color)
{
    canvas->Brush.SetStyle(bsClear);
    canvas->Font.SetColor(color);
    canvas->TextOut(x, y, text);
}

// Text cut off at the edges of a text line of the rung (unscaled rectangle).
void LineText(TCanvas* canvas, double s, const TRect& rect, const std::string& text, TColor color)
{
    canvas->Brush.SetStyle(bsClear);
    canvas->Font.SetColor(color);
    TRect scaled(static_cast<int>(s * rect.left), static_cast<int>(s * rect.top), static_cast<int>(s * rect.right),
                 static_cast<int>(s * rect.bottom));
    canvas->TextRect(scaled, scaled.left, scaled.top, text);
}

// Shared by the mnemonic listing and the two printed data listings, so all of them turn to the
// commented-rung colour together.
TColor ListingColor(const CRung& rung)
{
    const CRungParameters* p = rung.GetRungParameters();
    return rung.IsRungCommented() ? p->GetCommentedRungColor() : p->GetMnemonicColor();
}

// Sets the element colours of the parameters to the commented-rung colour while a commented-out
// rung draws its elements, and puts the configured ones back.
class TCommentedColours {
public:
    // The parameters object is shared with other drawing, so the four colours are saved before the
    // first one is overwritten. A rung that is not commented out leaves parameters_ null, and both
    // constructor and destructor then do nothing.
    TCommentedColours(CRungParameters* parameters, bool commented)
        : parameters_(commented ? parameters : nullptr)
    {
        if (!parameters_)
            return;
        comment_ = parameters_->GetCommentColor();
        symbol_ = parameters_->GetSymbolColor();
        line_ = parameters_->GetLineColor();
        coilName_ = parameters_->GetCoilNameColor();
        TColor grey = parameters_->GetCommentedRungColor();
        parameters_->SetCommentColor(grey);
        parameters_->SetSymbolColor(grey);
        parameters_->SetLineColor(grey);
        parameters_->SetCoilNameColor(grey);
    }
    // Restoring in the destructor covers every way out of DrawLadder, including its early return
    // after the indexed loop.
    ~TCommentedColours()
    {
        if (!parameters_)
            return;
        parameters_->SetCommentColor(comment_);
        parameters_->SetSymbolColor(symbol_);
        parameters_->SetLineColor(line_);
        parameters_->SetCoilNameColor(coilName_);
    }
    // A copy would put the saved colours back a second time, possibly over colours set in the
    // meantime.
    TCommentedColours(const TCommentedColours&) = delete;
    TCommentedColours& operator=(const TCommentedColours&) = delete;

private:
    // Null means that nothing was changed and nothing has to be restored; otherwise the object is
    // borrowed and must outlive this one.
    CRungParameters* parameters_;
    TColor comment_ = 0, symbol_ = 0, line_ = 0, coilName_ = 0;
};

// The first pixel below the ladder diagram of a rung whose top is at top.
int BelowLadder(const CRung& rung, int top)
{
    // Uses the same terms as GetRungSizeInPixels without the listing. With top 0, 2 comment lines,
    // 3 ladder lines of 4 text lines, 16-pixel text and 20-pixel coils it is 192 + 60 + 32 = 284,
    // and 5 mnemonics of 16 pixels then end at 364, the size of the rung.
    const CRungParameters* p = rung.GetRungParameters();
    int ladderLines = NumberOfLadderLinesToDisplay(rung);
    return static_cast<int>(p->GetCharacterHeight() * CharacterLinesPerLadderLine(rung) * ladderLines +
                            (ladderLines * p->GetCoilHeight() + top + OffsetToLadderArea(rung)));
}

// The grid lines and columns a repaint draws: those the shown part of the canvas holds, with a
// line to spare above and below (a continuation mark's number stands over its line) and a
// window's width to either side (an operand name centred over its cell may reach out of it).
struct TShownCells {
    // All four bounds are inclusive. They are not cut to the rung, so they may be negative or lie
    // past its last line or column.
    int firstLine;
    int lastLine;
    int firstColumn;
    int lastColumn;
};

// Division that rounds down for negative values too, where plain C++ division rounds toward zero.
// FloorDiv(-100, 80) is -(179 / 80) = -2, not -1, so a position above or left of the origin falls
// into the right cell. The divisor must be positive.
long FloorDiv(long a, long b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Returns nothing when everything has to be drawn: no visible rectangle was given, the canvas is
// scaled so that its pixels do not match the unscaled grid, or a cell size is not positive and
// cannot be divided by.
std::optional<TShownCells> ShownCells(const CRung& rung, TCanvas* canvas, int top, const TRect* visible)
{
    if (!visible || ScaleOf(canvas) != 1.0)
        return std::nullopt;
    const CRungParameters* p = rung.GetRungParameters();
    const long H = static_cast<uint16_t>(p->GetLadderLineHeight());
    const long step = p->GetCoilWidth() + p->GetLineWidth();
    const long X = p->GetColumnStep().x;
    if (H <= 0 || step <= 0)
        return std::nullopt;
    const long margin = std::max(0, visible->right - visible->left);
    // Limiting to half the int range leaves room for callers to add 1, as the line number loop
    // does with lastLine, without overflow.
    auto clamped = [](long v) { return static_cast<int>(std::clamp<long>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    return TShownCells{clamped(FloorDiv(visible->top - top, H) - 1), clamped(FloorDiv(visible->bottom - top, H) + 1),
                       clamped(FloorDiv(visible->left - margin - X, step) - 1),
                       clamped(FloorDiv(visible->right + margin - X, step) + 1)};
}

// Whether the element can reach into the shown cells: by its columns, then by its lines (one
// that starts above them may reach down into them: a vertical line, a box of several lines, the
// lower inputs of a counter).
bool Shown(const CRungElement& element, const TShownCells& shown)
{
    // The start of an element is its upper left limit, so starting below the last shown line or
    // right of the last shown column is enough to rule it out.
    const TWinPoint in = element.GetInPos(0);
    if (in.y > shown.lastLine || in.x > shown.lastColumn)
        return false;
    const TWinPoint out = element.GetOutPos();
    // The output position and the width are both consulted and the farther one wins. The test
    // prefers to draw an element too many over leaving out a visible one, since in.x + width is
    // already one column past its cells.
    if (std::max(out.x, in.x + element.Size().width) < shown.firstColumn)
        return false;
    if (in.y >= shown.firstLine)
        return true;
    const int reach = std::max({out.y, in.y + element.Size().height - 1, grid_helpers::LastInput(element).y});
    return reach >= shown.firstLine;
}

// Selection, label and line numbers, the same on the screen and on paper; only the line numbers
// of the shown lines when they are given.
void DisplayLadderFrame(CRung& rung, TCanvas* canvas, int y, bool printing, const std::optional<TShownCells>& shown)
{
    CRungParameters* p = rung.GetRungParameters();
    const double s = ScaleOf(canvas);
    const double C = p->GetCharacterHeight();
    const int W = p->GetCoilWidth();
    const int L = p->GetLineWidth();
    const int X = p->GetColumnStep().x;
    const int H = static_cast<uint16_t>(p->GetLadderLineHeight());
    const int width = p->GetClientSize().x;

    // A selected part takes precedence: the whole rung is highlighted only when no part of it is
    // selected.
    if (rung.IsRungPartSelected()) {
        TWinPoint a = rung.GetSelectionCorner1(), b = rung.GetSelectionCorner2();
        // The corners may come in any order, as a selection can be dragged in any direction, so
        // they are sorted before use.
        int x1 = std::min(a.x, b.x), x2 = std::max(a.x, b.x);
        int y1 = std::min(a.y, b.y), y2 = std::max(a.y, b.y);
        // Both corner cells belong to the selection, hence the + 1 on the far side. With W + L =
        // 50 and X = 60, columns 2 to 3 reach from 50 * 2 + 60 = 160 to 50 * 4 + 60 = 260.
        int left = static_cast<int>(s * ((W + L) * x1 + X));
        int top = static_cast<int>(s * (y + H * y1));
        // Worked out in double so that a far column cannot overflow an int before the screen limit
        // is applied. Paper coordinates are not limited.
        double right = s * (static_cast<double>(W + L) * (x2 + 1) + X);
        if (!printing)
            right = std::min(right, static_cast<double>(kMaxScreenCoordinate));
        int bottom = static_cast<int>(s * (y + H * (y2 + 1) + (printing ? -1 : 1)));
        Highlight(canvas, left, top, static_cast<int>(right), bottom);
    } else if (rung.IsRungSelected()) {
        Highlight(canvas, 0, static_cast<int>(s * y), static_cast<int>(s * width),
                  static_cast<int>(s * (y + rung.GetLadderLines() * H + 1)));
    }

    TColor label = rung.IsRungCommented() ? p->GetCommentedRungColor() : p->GetRungLabelColor();
    Text(canvas, 0, static_cast<int>(s * y), LoadResString(ltRungLabel), label);
    // The index counts from 0 while the number shown counts from 1; it stands one text line below
    // the label.
    Text(canvas, 0, static_cast<int>(s * static_cast<int>(C + y)), FormatText(" %d", rung.GetIndex() + 1), label);

    // A commented-out rung shows its label and number but no line numbers.
    if (rung.IsRungCommented())
        return;
    // The shown lines may begin above the rung or run past its end, so both ends are cut to lines
    // that exist; end is one past the last number written.
    const int first = shown ? std::max(0, shown->firstLine) : 0;
    const int lines = rung.GetLadderLines();
    const int end = shown ? std::min(lines, shown->lastLine + 1) : lines;
    for (int i = first; i < end; ++i) {
        std::string number = FormatText("%d", rung.GetStartLineNumber() + static_cast<unsigned>(i));
        // Numbers are right-aligned just left of the first column. TextWidth already measures in
        // canvas pixels, so only X - 1 is scaled.
        int x = static_cast<int>(s * (X - 1) - canvas->TextWidth(number));
        Text(canvas, x, static_cast<int>(s * (y + i * H)), number, p->GetLineNumberColor());
    }
}

// Hands an element the numbers of rung comment and listing lines its drawing accounts for.
void PrepareElement(const CRung& rung, CRungElement* element)
{
    // The listing length is passed on even when the listing is hidden, unlike
    // NumberOfMnemonicLinesToDisplay, which would give 0 then.
    const CMnemonicList* list = rung.GetMnemonicList();
    element->SetRungCommentLines(static_cast<uint16_t>(NumberOfRungCommentLinesToDisplay(rung)));
    element->SetRungMnemonicLines(static_cast<uint16_t>(list ? list->GetItemsInContainer() : 0));
}

// Whether an element stands on the printed page of columns first .. end - 1.
bool OnPage(const CRungElement& element, int first, int end)
{
    int type = element.GetCoilType();
    int in = element.GetInPos().x;
    // Elements of these types belong to the page that holds their input column, so each is printed
    // on one page only.
    if (type >= 1000 && type <= 1036)
        return first <= in && in < end;
    if (type == 1037)   // the right rail stands on the line after the last column of a page
        return first < in && in <= end;
    // Other elements may span several columns and are printed on every page they touch. One from
    // column 8 to 11 appears on the page of columns 0 to 9 and again on the page of columns 10 to
    // 19.
    return element.GetOutPos().x >= first && in < end;
}

// The grid columns of a printed page: first .. end - 1.
struct TPageColumns {
    int first;
    int end;
};

// The ladder diagram on the screen (page null) or on a printed page, where the elements of the
// page are drawn moved left by its first column.
void DrawLadder(CRung& rung, TCanvas* canvas, TCanvas* monitorCanvas, int top, CSymbolTable* symbols, bool monitor,
                const TPageColumns* page, const TRect* visible)
{
    CRungParameters* p = rung.GetRungParameters();
    if (!p->GetShowLadderDiagram())
        return;
    // A printed page gets no shown cells, so its frame numbers all ladder lines.
    const std::optional<TShownCells> shown = page ? std::nullopt : ShownCells(rung, canvas, top, visible);
    {
        TTextToolsKeeper keep(canvas);
        // The frame is drawn before the elements because its highlight is a filled rectangle that
        // would cover them. It also comes before the colours are swapped, as it picks the
        // commented-rung colour itself.
        DisplayLadderFrame(rung, canvas, top, page != nullptr, shown);
    }
    bool commented = rung.IsRungCommented();
    TCommentedColours colours(p, commented);
    // A large rung goes straight to the elements on the shown lines; a small one is looked
    // through, which costs less than keeping an index of it.
    constexpr int kIndexedRung = 4096;
    if (shown && rung.GetItemsInContainer() >= kIndexedRung) {
        const TPaintIndex& index = rung.PaintIndex();
        // The index selects by line alone, so Shown still has to sort out the elements that lie
        // outside the shown columns.
        for (int i : index.ElementsOnLines(shown->firstLine, shown->lastLine)) {
            CRungElement* element = rung[i];
            if (!Shown(*element, *shown))
                continue;
            const uint16_t t = element->GetCoilType();
            // The elements between the drawn ones are never visited here, so the marks that come
            // before element i are taken from the index and set before it draws itself. The loop
            // for small rungs reports skipped elements through PassOver instead.
            CContinueNextLine::SetMarksBefore(t, index.MarksBefore(t, i));
            PrepareElement(rung, element);
            // The -1 stands in the place where a printed page passes its first column. Monitoring
            // is switched off for a commented-out rung.
            element->DisplayRungElement(canvas, monitorCanvas, top, -1, symbols, p, monitor && !commented);
        }
        return;
    }
    for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
        CRungElement* element = rung[i];
        PrepareElement(rung, element);
        if (!page) {
            if (shown && !Shown(*element, *shown)) {
                // A skipped element is still reported, so that continuation marks drawn later take
                // account of the ones left out.
                CContinueNextLine::PassOver(element->GetCoilType());
                continue;
            }
            element->DisplayRungElement(canvas, monitorCanvas, top, -1, symbols, p, monitor && !commented);
            continue;
        }
        if (!OnPage(*element, page->first, page->end))
            continue;
        // The move to page coordinates is made in the element itself, so both positions are kept
        // and put back right after drawing; otherwise the next page or the screen would find the
        // element shifted. On a page starting at column 10, input column 12 is drawn as column 2.
        TWinPoint in = element->GetInPos();
        TWinPoint out = element->GetOutPos();
        element->SetInPos(TWinPoint(in.x - page->first, in.y));
        element->SetOutPos(TWinPoint(out.x - page->first, out.y));
        element->DisplayRungElement(canvas, nullptr, top, page->first, symbols, p, monitor && !commented);
        element->SetInPos(in);
        element->SetOutPos(out);
    }
}

// The number a data-file instruction's size operand holds, kept within 16 bits so that a damaged
// operand cannot make the listing endless.
long DataFileWords(const std::string& text)
{
    long value = std::strtol(text.c_str(), nullptr, 10);   // saturates on overflow
    return std::clamp(value, 0L, 0xFFFFL);
}

} // namespace

void DisplayRung(CRung& rung, TCanvas* canvas, TCanvas* monitorCanvas, CSymbolTable* symbols, long scrollTop,
                 bool monitor, CPlc* plc, const TRect* visible)
{
    if (!canvas)
        return;
    TPen pen = canvas->Pen;
    // scrollTop is subtracted here, while the printing overload adds its offset; a caller must not
    // swap the two signs.
    int top = static_cast<int>(rung.GetStartPixel() - scrollTop);
    DisplayRungComment(rung, canvas, top);
    DisplayLadderDiagram(rung, canvas, monitorCanvas, top + OffsetToLadderArea(rung), symbols, monitor, visible);
    // The listing's place is computed from the top of the rung, not of the ladder, because
    // BelowLadder adds the rung comment's height itself.
    DisplayMnemonics(rung, canvas, BelowLadder(rung, top), symbols, plc, visible);
    canvas->Pen = pen;
}

void DisplayRung(CRung& rung, TCanvas* canvas, CSymbolTable* symbols, long offset, int firstColumn, int columns,
                 bool monitor, CPlc* plc)
{
    if (!canvas)
        return;
    TPen pen = canvas->Pen;
    int top = static_cast<int>(rung.GetStartPixel() + offset);
    DisplayRungComment(rung, canvas, top);
    DisplayLadderDiagram(rung, canvas, top + OffsetToLadderArea(rung), firstColumn, columns, symbols, monitor);
    // Listings are not split by columns, so they are printed once, on the page that starts at
    // column 0.
    if (firstColumn == 0) {
        int below = BelowLadder(rung, top);
        DisplayMnemonics(rung, canvas, below, symbols, plc);
        // The communication data and data file listings take the place of the mnemonics, at the
        // same position, when these are hidden.
        if (!rung.GetRungParameters()->GetShowMnemonics()) {
            DisplayTXDInstruction(rung, canvas, below);
            DisplayDFLTPInstruction(rung, canvas, below);
        }
    }
    canvas->Pen = pen;
}

void DisplayRungComment(CRung& rung, TCanvas* canvas, int top)
{
    const CRungParameters* p = rung.GetRungParameters();
    if (!p->GetShowRungComment())
        return;
    const double s = ScaleOf(canvas);
    const double C = p->GetCharacterHeight();
    const int X = p->GetColumnStep().x;
    const int width = p->GetClientSize().x;
    int shown = NumberOfRungCommentLinesToDisplay(rung);

    TTextToolsKeeper keep(canvas);
    if (rung.IsRungSelected())
        Highlight(canvas, 0, static_cast<int>(s * top), static_cast<int>(s * width),
                  static_cast<int>(s * (C * shown + top + 1)));
    TColor color = rung.IsRungCommented() ? p->GetCommentedRungColor() : p->GetRungCommentColor();

    const std::string text = rung.GetRungComment().GetText();
    std::size_t offset = 0;
    // Stops at the number of lines the layout reserved, so a longer text cannot run into the
    // ladder diagram.
    for (int i = 0; i < shown && offset < text.size(); ++i) {
        std::size_t end = text.find_first_of("\r\n", offset);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(offset, end - offset);
        // The comment editor ends its lines with CR LF; a lone CR or LF ends a line as well.
        offset = end;
        // CR and LF are each skipped at most once, so a CR LF pair counts as one line end and
        // blank lines survive. "A", CR LF, CR LF, "B" puts A on row 0 and B on row 2.
        if (offset < text.size() && text[offset] == '\r')
            ++offset;
        if (offset < text.size() && text[offset] == '\n')
            ++offset;
        // A blank line draws nothing but has used up its row, because i still advances.
        if (line.empty())
            continue;
        TRect rect(X + 2, static_cast<int>(top + C * i), width, static_cast<int>(top + C * (i + 1)));
        LineText(canvas, s, rect, line, color);
    }
}

void DisplayLadderDiagram(CRung& rung, TCanvas* canvas, TCanvas* monitorCanvas, int top, CSymbolTable* symbols,
                          bool monitor, const TRect* visible)
{
    DrawLadder(rung, canvas, monitorCanvas, top, symbols, monitor, nullptr, visible);
}

void DisplayLadderDiagram(CRung& rung, TCanvas* canvas, int top, int firstColumn, int columns,
                          CSymbolTable* symbols, bool monitor)
{
    // The end column is exclusive: first column 10 with 10 columns covers 10 to 19.
    TPageColumns page{firstColumn, firstColumn + columns};
    DrawLadder(rung, canvas, nullptr, top, symbols, monitor, &page, nullptr);
}

std::string MnemonicListingLine(const CMnemonic& line, const std::string& text, int address, bool withMachineCode)
{
    // A line without a mnemonic gets six spaces in place of the five-digit address and its space,
    // so that its text stays in the same column as the others.
    std::string shown = line.GetMnemonic().empty() ? FormatText("      %-14s", text)
                                                   : FormatText("%05d %-14s", address, text);
    if (!withMachineCode)
        return shown;
    int count = line.GetNumberOfBytes();
    // Bytes are shown in hexadecimal pairs, with dashes for a missing second one: the three bytes
    // 10, 20 and 30 become (0a, 14) (1e, --).
    for (int i = 0; i < count; i += 2) {
        if (i + 1 < count)
            shown += FormatText(" (%02x, %02x)", line.GetMachineCode(i), line.GetMachineCode(i + 1));
        else
            shown += FormatText(" (%02x, --)", line.GetMachineCode(i));
    }
    return shown;
}

void DisplayMnemonics(CRung& rung, TCanvas* canvas, int top, CSymbolTable* symbols, CPlc* plc, const TRect* visible)
{
    const CRungParameters* p = rung.GetRungParameters();
    const CMnemonicList* list = rung.GetMnemonicList();
    if (!p->GetShowMnemonics() || !list)
        return;
    const double s = ScaleOf(canvas);
    const double C = p->GetCharacterHeight();
    const int X = p->GetColumnStep().x;
    const int width = p->GetClientSize().x;
    int count = list->GetItemsInContainer();

    TTextToolsKeeper keep(canvas);
    if (rung.IsRungSelected())
        Highlight(canvas, 0, static_cast<int>(s * top), static_cast<int>(s * width),
                  static_cast<int>(s * (top + C * count)));
    // The PLC decides whether addresses count bytes or 16-bit words; without one, words are used.
    // A 4-byte instruction moves the address on by 4 or by 2.
    bool bytes = plc && plc->Features().codeInBytes;
    int address = bytes ? rung.GetStartAddressByte() : rung.GetStartAddress();
    TColor color = ListingColor(rung);
    // On the screen only the lines the window shows are written; the addresses still count on.
    const bool screen = visible && s == 1.0;
    for (int i = 0; i < count; ++i) {
        const CMnemonic& line = *(*list)[static_cast<std::size_t>(i)];
        TRect rect(X + 2, static_cast<int>(top + C * i), width, static_cast<int>(top + C * (i + 1)));
        // Rows that only touch the edge of the window are still written. Skipped rows must advance
        // the address exactly as written ones do, or every later address in the window would be
        // wrong.
        if (screen && (rect.bottom < visible->top || rect.top > visible->bottom)) {
            address += bytes ? line.GetNumberOfBytes() : line.GetNumberOfBytes() / 2;
            continue;
        }
        std::string text = p->GetShowTagName() ? line.GetDisplayText() : line.GetAllocationNumberText(symbols);
        std::string shown = MnemonicListingLine(line, text, address, p->GetShowMachineCode());
        // Advanced after the line has been formatted, because the address shown is that of the
        // instruction's own start.
        address += bytes ? line.GetNumberOfBytes() : line.GetNumberOfBytes() / 2;
        LineText(canvas, s, rect, shown, color);
    }
}

void DisplayTXDInstruction(CRung& rung, TCanvas* canvas, int top)
{
    const CRungParameters* p = rung.GetRungParameters();
    const double s = ScaleOf(canvas);
    const double C = p->GetCharacterHeight();
    const int X = p->GetColumnStep().x;
    TColor color = ListingColor(rung);

    TTextToolsKeeper keep(canvas);
    int o = 0;
    for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
        const CRungElement* element = rung[i];
        int type = element->GetCoilType();
        if (type != 1090 && type != 1091 && type != 1121 && type != 1050)
            continue;
        int items = element->GetCommunicationDataItemsInContainer();
        for (int j = 0; j < items; ++j)
            Text(canvas, static_cast<int>(s * X), static_cast<int>(s * static_cast<int>(top + C * (o + j))),
                 element->GetCommunicationData(j), color);
        // One empty row separates the data of two elements: after 3 items starting at row 0, the
        // next element begins at row 4.
        o += items + 1;
    }
}

void DisplayDFLTPInstruction(CRung& rung, TCanvas* canvas, int top)
{
    const CRungParameters* p = rung.GetRungParameters();
    const double s = ScaleOf(canvas);
    const double C = p->GetCharacterHeight();
    const int x = static_cast<int>(s * p->GetColumnStep().x);
    TColor color = ListingColor(rung);

    TTextToolsKeeper keep(canvas);
    int lineNo = 0;
    // Writes one row and moves on to the next, so headings and records of several data files
    // follow each other without gaps.
    auto emit = [&](const std::string& text) {
        Text(canvas, x, static_cast<int>(s * static_cast<int>(top + C * lineNo)), text, color);
        ++lineNo;
    };
    for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
        const CRungElement* element = rung[i];
        if (element->GetCoilType() != 1209)
            continue;
        emit(FormatText("DATA FILE %s", element->GetOperand(1)));

        // Six field widths of two bits each; the fields that make up the record length count
        // one byte more than stored.
        uint8_t b0 = element->GetByteData(0), b1 = element->GetByteData(1);
        // Widths are stored as 0 to 3 and stand for 1 to 4 bytes once a field is in use.
        int widths[6] = {(b0 >> 4) & 3, (b0 >> 6) & 3, b1 & 3, (b1 >> 2) & 3, (b1 >> 4) & 3, (b1 >> 6) & 3};
        int wanted = (b0 & 0x0F) + 1;
        int length = 0;
        // Fields are taken in order until they fill the record. With b0 = 0x13 and b1 = 0 the
        // wanted length is 4, and the fields become 2, 1 and 1 bytes. Since wanted is at least 1,
        // the first field is always counted and length cannot be 0 in the division below.
        for (int f = 0; f < 6 && length < wanted; ++f) {
            widths[f] += 1;
            length += widths[f];
        }
        // The size is given in words, and the two layout bytes at the front are not record data. 5
        // words and a length of 4 give (10 - 2) / 4 = 2 records; a size of 0 gives none, and an
        // incomplete record at the end is dropped.
        long records = (DataFileWords(element->GetOperand(2)) * 2 - 2) / length;
        // Record data starts right after the two layout bytes, and next runs on from record to
        // record without being reset.
        unsigned next = 2;
        for (long r = 1; r <= records; ++r) {
            std::string text = FormatText("RECORD %-4d ", r);
            for (int f = 0; f < 6 && widths[f] != 0; ++f) {
                std::string field;
                // Each byte is put in front of the earlier ones because the lowest byte is stored
                // first: 34 followed by 12 is shown as 1234h.
                for (int b = 0; b < widths[f]; ++b)
                    field.insert(0, FormatText("%02X", element->GetByteData(next + static_cast<unsigned>(b))));
                next += static_cast<unsigned>(widths[f]);
                text += field + "h ";
            }
            emit(text);
        }
    }
}
