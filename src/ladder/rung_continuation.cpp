// Continuation segments of a rung: a rung wider than the fixed right-rail column is split into
// segments stacked one below the other, joined by continuation marks; freeing the rail joins
// the segments back into one wide rung.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/error_list.h"
#include "ladder/grid_helpers.h"
#include "ladder/rail_layout.h"
#include "ladder/rung.h"
#include "ladder/rung_circuit.h"
#include "ladder/rung_connections.h"
#include "foundation/rung_parameters.h"

using namespace grid_helpers;

namespace {

// Bound on the line insertions and deletions that align one pair of continuation marks; a
// rung that needs more cannot be aligned.
constexpr int kAlignmentLimit = 100000;

// Narrowest fixed right-rail column a rung is split for.
constexpr int kRungContinuationMinimumRailColumn = 6;

// An empty rung to lay a block of another rung into, with its left rail only: a new rung's
// right rail stands at the fixed rail's column, where the block's own elements lie (a line
// starting there was refused, and the piece had two right rails).
std::unique_ptr<CRung> NewPiece(CRungParameters* parameters)
{
    auto piece = std::make_unique<CRung>(parameters, 0);
    for (int i = piece->GetItemsInContainer() - 1; i >= 0; --i) {
        if ((*piece)[i]->GetCoilType() == kRightRail)
            piece->Destroy(i);
    }
    return piece;
}

// What the connection check says of a rung joined from its segments (a copy: its lines are cut
// where vertical lines meet them, as the conversion cuts them), each loose end once, apart from
// where the layout puts it: nothing when it passes.
std::vector<std::string> RefusalOf(CRung& joined)
{
    joined.CutLinesMetBetweenTheirEnds();
    std::vector<std::string> texts;
    if (joined.CheckConnections())
        return texts;
    const CErrorList& errors = *joined.GetErrorList();
    for (std::size_t i = 0; i < errors.Count(); ++i)
        texts.push_back(errors[i].GetText());
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

void CRung::LayOutForExtent(TWinSize extent, TSkippedCells* skipped)
{
    AddPowerRails(extent.width, extent.height);
    MoveOutputToNextRPR(skipped);
    SortElements();
    SetLadderLines(static_cast<unsigned short>(extent.height));
    SetLadderColumns(static_cast<unsigned short>(extent.width));
}

void CRung::RungAddContinuationLines(CRung* piece, TWinSize size, int width, TWinPoint& cursor)
{
    if (piece)
        piece->AddContinuationLines(size.width, size.height, width, &cursor);
}

bool CRung::RungAddContinuationLines(TWinSize size, int width, TWinPoint& cursor, bool stopIfTooTall,
                                     const CRung* original)
{
    // The steps grow and shrink the rung (and copies of it) many times: a rung the split leaves
    // past the tall-rung mark is told once, when it is done.
    const unsigned before = lines_;
    bool split = false;
    {
        const TQuietGrowth quiet;
        split = SplitKeepingTheCircuit(size, width, cursor, stopIfTooTall, original);
    }
    if (split && GrewPastTallMark(before))
        WarnOfTallRung();
    return split;
}

bool CRung::SplitKeepingTheCircuit(TWinSize size, int width, TWinPoint& cursor, bool stopIfTooTall,
                                   const CRung* original)
{
    // The split is a way of showing the rung: joined again (as the conversion, Save and a free
    // rail join it), it must be the circuit it was. The segments are stacked without their blank
    // lines where that joins back; joining anchors each segment at its first continuation mark,
    // so a blank line taken out of the middle of a segment (its line's elements all lie in the
    // segments below) can put those below on the wrong lines: they then keep their blank lines.
    // A rung that no split keeps stays whole.
    // A rung narrower than the rail only has its rail moved.
    if (size.width < std::max(width, kRungContinuationMinimumRailColumn))
        return SplitForRail(size, width, cursor, stopIfTooTall, 2);
    std::unique_ptr<CRung> copy = original ? nullptr : DuplicateRung();
    const CRung* whole = original ? original : copy.get();
    if (!whole)
        return SplitForRail(size, width, cursor, stopIfTooTall, 2);
    const TWinPoint cursorBefore = cursor;
    // Nor may the split keep the program from being saved where it could be saved whole.
    const bool storable = whole->Storable();
    for (int compact : {2, 1, 0}) {
        if (!SplitForRail(size, width, cursor, stopIfTooTall, compact))
            return false;
        // A split past the grid a rung can have is the callers' to refuse or put back, as ever.
        const bool fits = static_cast<int>(lines_) <= kMaxLines && static_cast<int>(columns_) <= kMaxColumns &&
                          EveryElementFitsTheGrid();
        if (compact == 2 && !fits)
            return true;
        if (fits && (!storable || Storable()) && JoinsBackTo(*whole, width))
            return true;
        RestoreRung(whole);
        columns_ = whole->columns_;
        lines_ = whole->lines_;
        cursor = cursorBefore;
    }
    return true;
}

bool CRung::JoinsBackTo(const CRung& whole, int railColumn) const
{
    railColumn = std::max(railColumn, kRungContinuationMinimumRailColumn);
    std::unique_ptr<CRung> before = whole.DuplicateRung();
    if (!before)
        return false;
    // Joined as the conversion joins at a fixed rail, and as a free rail joins it.
    const bool fixed = parameters_ && parameters_->GetRprFixed();
    if (fixed)
        parameters_->SetRprFixed(false);
    TWinPoint scratch(0, 0);
    JoinRungSegments(*before, railColumn, scratch);
    const TRungCircuit expected = CircuitOf(*before);
    const bool storable = before->Storable();
    const std::vector<std::string> expectedRefusal = RefusalOf(*before);
    // The nodes above join wires both ways; the conversion reads them from left to right.
    const TRungConnections expectedConnections = ConnectionsOf(*before);
    bool same = true;
    for (int minimum : {railColumn, 2}) {
        std::unique_ptr<CRung> joined = DuplicateRung();
        if (!joined) {
            same = false;
            break;
        }
        JoinRungSegments(*joined, minimum, scratch);
        if (joined->HasContinuationLines() || !(CircuitOf(*joined) == expected) ||
            (storable && !joined->Storable()) || RefusalOf(*joined) != expectedRefusal ||
            !(ConnectionsOf(*joined) == expectedConnections)) {
            same = false;
            break;
        }
    }
    if (fixed)
        parameters_->SetRprFixed(true);
    return same;
}

bool CRung::SplitForRail(TWinSize size, int width, TWinPoint& cursor, bool stopIfTooTall, int compact)
{
    // The grid splits for no narrower rail than this; the rung keeps to the same column.
    width = std::max(width, kRungContinuationMinimumRailColumn);
    if (size.width <= width) {
        for (int i = 0; i < GetItemsInContainer(); ++i) {
            CRungElement& e = *(*this)[i];
            if (e.GetCoilType() == kRightRail && e.GetInPos(0).x > width) {
                e.SetInPos(TWinPoint(width, e.GetInPos(0).y), 0);
                break;
            }
        }
    }

    if (size.width == width) {
        AddPowerRails(size.width, size.height);
        columns_ = static_cast<uint32_t>(std::max(size.width, 0));
        lines_ = static_cast<uint32_t>(std::max(size.height, 1));
        std::vector<CRungElement*> tallOutputs;
        for (int i = 0; i < GetItemsInContainer(); ++i) {
            CRungElement* e = (*this)[i];
            if (!IsRail(e->GetCoilType()) && e->ShouldPlaceNextToRPR() && e->Size().height > 1)
                tallOutputs.push_back(e);
        }
        for (CRungElement* e : tallOutputs) {
            if (IndexOf(e) < 0)
                continue;
            const TWinPoint in = e->GetInPos(0);
            const int height = e->Size().height;
            for (int i = 1; i < height; ++i) {
                if (IsBlankLine2(in.y + i))
                    continue;
                AddRow(TWinPoint(in.x, in.y + i));
                for (int j = 0; j <= in.x; ++j) {
                    if (FindVerticalLineAt(TWinPoint(j, in.y + i - 1)))
                        AddRungElement(std::make_unique<CVerticalLine>(TWinPoint(j, in.y + i)));
                }
            }
        }
        return true;
    }

    if (size.width < width) {
        AddContinuationLines(size.width, size.height, width, &cursor);
        return true;
    }

    // Wider than the rail: each block of lines that no vertical line or multi-input element
    // joins to the next is split on its own and stacked below the blocks before it.
    MoveOutputToNextRPR();
    std::unique_ptr<CRung> copy = DuplicateRung();
    if (!copy)
        return true;
    Flush();
    lines_ = 0;

    const int lastLine = std::max(static_cast<int>(copy->lines_), copy->GetExtent().height) - 1;
    copy->SortElements();
    // Below the compact layout, each segment sheds only the blank lines that end it.
    const bool trimSegments = compact == 1;
    if (stopIfTooTall && copy->SegmentsCertainlyTooTall(width, lastLine, false))
        return false;
    if (copy->AppendsInOrder()) {
        SplitInOrder(*copy, lastLine, width, cursor, trimSegments);
    } else {
        SplitOneByOne(*copy, lastLine, width, cursor, trimSegments);
    }

    TWinSize extent = GetExtent();
    const int height = extent.height == 0 ? 1 : extent.height;
    SortElements();
    AddPowerRails(width, height);
    columns_ = static_cast<uint32_t>(std::max(width, 0));
    lines_ = static_cast<uint32_t>(std::max(GetExtent().height, 1));
    if (compact >= 2)
        DeleteBlankLines();
    // Lines taken out move vertical lines that started on them up past what stood beside them:
    // the list in the order a file of the rung is read back in.
    RestoreGridOrder();
    extent = GetExtent();
    SetLadderLines(static_cast<unsigned short>(extent.height));
    SetLadderColumns(static_cast<unsigned short>(extent.width));
    return true;
}

namespace {

// What placing the element last-first into a rung of `lines` lines grows it to (0: no growth).
int GrowthFor(const CRungElement& e, int lines)
{
    if (const int needed = CRung::LinesToHold(e))
        return needed > lines ? needed : 0;
    return e.GetInPos(0).y >= lines ? e.GetOutPos().y + 1 : 0;
}

} // namespace

void CRung::GrowAsPlacedLastFirst(const std::vector<std::unique_ptr<CRungElement>>& elements)
{
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (const int lines = GrowthFor(**it, static_cast<int>(lines_)))
            SetLadderLines(static_cast<unsigned short>(lines));
    }
}

void CRung::PlaceInOrder(std::vector<std::unique_ptr<CRungElement>>& elements)
{
    TInOrder inOrder(*this);
    for (auto& element : elements)
        inOrder.Insert(element);   // what the grid refuses goes with the vector
    elements.clear();
}

namespace {

// LinesOfSegmentsAtLeast over the elements `each` visits (each(f) calls f for each element of the
// block). `inLineOrder`: they come line by line (their in-pos lines never go back), and each
// line's stretches are counted as its elements pass, with nothing of the whole block held at once
// (a block of a large rung has hundreds of thousands of elements, and the memory a copy of them
// takes costs more than the count).
template <class TEach>
long LinesOfSegmentsOf(const TEach& each, bool inLineOrder, int railColumn, bool outputsMayGo)
{
    // Held columns: the last column of an element that stays where it is until the segments are
    // laid (not a line, a rail or an output, and not reaching the block's right end, where the
    // rail is) and covers its own cells, and the columns either side of a vertical line. Laying
    // segments only opens columns, or takes out runs of columns that nothing but lines crosses
    // and no vertical line stands beside, so held columns stay in their order and at least as
    // far apart as the held columns between them make; a segment holds railColumn - 1 columns.
    // What lies in a held column on a line (such an element, or a cell of a line crossing it)
    // thus ends on one line of the segments for each stretch of railColumn - 1 held columns, the
    // lines of different lines of the block stay apart, and taking blank lines out keeps every
    // line something lies on.
    // Before the outputs are moved to the rail (`outputsMayGo`), one of them may yet give its
    // cell to a line filled in before it: the count then leaves the rail's column unheld.
    int right = 0;
    bool outputAtRail = false;
    each([&](const CRungElement& e) {
        if (IsRail(e.GetCoilType()))
            return;
        right = std::max(right, e.GetCoilType() == kVerticalLine ? e.GetInPos(0).x : e.GetInPos(0).x + e.Size().width);
        outputAtRail = outputAtRail || (e.ShouldPlaceNextToRPR() && !outputsMayGo);
    });
    struct TSpan { // held columns first .. last, by their rank among the held columns
        int line;
        int first;
        int last;
    };
    std::vector<char> held(static_cast<std::size_t>(std::max(right, 0)) + 1, 0);
    // The last column of an element that holds one (-1: none).
    auto heldEnd = [&right](const CRungElement& e) {
        const uint16_t t = e.GetCoilType();
        if (IsVerticalOrRail(t) || t == kHorizontalLine || e.ShouldPlaceNextToRPR())
            return -1;
        const TWinPoint in = e.GetInPos(0);
        const int last = in.x + e.Size().width - 1;
        if (last < in.x || in.x < 0 || e.GetOutPos().x <= last || e.GetOutPos().x >= right)
            return -1;
        return last;
    };
    each([&](const CRungElement& e) {
        // The columns either side of a vertical line are never taken out either.
        if (e.GetCoilType() == kVerticalLine) {
            for (int c = e.GetInPos(0).x - 1; c <= e.GetInPos(0).x; ++c)
                if (c >= 0 && c + 1 < right)
                    held[static_cast<std::size_t>(c)] = 1;
            return;
        }
        if (const int last = heldEnd(e); last >= 0)
            held[static_cast<std::size_t>(last)] = 1;
    });
    std::vector<int> rank(held.size() + 1, 0);
    for (std::size_t c = 0; c < held.size(); ++c)
        rank[c + 1] = rank[c] + held[c];
    const int columns = static_cast<int>(held.size());
    // The element's span of held columns, if it has one.
    auto spanOf = [&](const CRungElement& e) -> std::optional<TSpan> {
        if (e.GetCoilType() == kHorizontalLine) {
            const int from = std::clamp(e.GetInPos(0).x, 0, columns);
            const int to = std::clamp(e.GetOutPos().x, 0, columns);
            if (rank[static_cast<std::size_t>(to)] > rank[static_cast<std::size_t>(from)])
                return TSpan{e.GetInPos(0).y, rank[static_cast<std::size_t>(from)], rank[static_cast<std::size_t>(to)] - 1};
            return std::nullopt;
        }
        if (const int last = heldEnd(e); last >= 0)
            return TSpan{e.GetInPos(0).y, rank[static_cast<std::size_t>(last)], rank[static_cast<std::size_t>(last)]};
        return std::nullopt;
    };
    // Where no output holds the rail's column, what ends there goes to the line of the segment
    // before: one stretch of a line may share its line with another.
    const int shared = outputAtRail ? 0 : 1;
    auto byFirst = [](const TSpan& a, const TSpan& b) { return a.first < b.first; };
    // The lines of one line's spans: its stretches, counted greedily from the left.
    auto linesOf = [&](std::vector<TSpan>::iterator from, std::vector<TSpan>::iterator to) {
        if (!std::is_sorted(from, to, byFirst))
            std::sort(from, to, byFirst);
        int stretches = 0;
        long next = std::numeric_limits<long>::min();
        for (auto j = from; j != to; ++j) {
            while (j->last >= next) {
                const long at = std::max<long>(j->first, next);
                ++stretches;
                next = at + railColumn - 1;
            }
        }
        return static_cast<long>(std::max(stretches - shared, 1));
    };
    if (inLineOrder) {
        long lines = 0;
        std::vector<TSpan> line;
        each([&](const CRungElement& e) {
            const std::optional<TSpan> span = spanOf(e);
            if (!span)
                return;
            if (!line.empty() && line.front().line != span->line) {
                lines += linesOf(line.begin(), line.end());
                line.clear();
            }
            line.push_back(*span);
        });
        if (!line.empty())
            lines += linesOf(line.begin(), line.end());
        return lines;
    }
    std::vector<TSpan> spans;
    each([&](const CRungElement& e) {
        if (e.GetCoilType() != kHorizontalLine)
            if (const std::optional<TSpan> span = spanOf(e))
                spans.push_back(*span);
    });
    each([&](const CRungElement& e) {
        if (e.GetCoilType() == kHorizontalLine)
            if (const std::optional<TSpan> span = spanOf(e))
                spans.push_back(*span);
    });
    // By line, then by first column: the lines in one counting pass (a tall block has many, each
    // with few spans), each line's few spans sorted where they came out of order (linesOf).
    if (!spans.empty()) {
        const auto [low, high] = std::minmax_element(spans.begin(), spans.end(),
                                                     [](const TSpan& a, const TSpan& b) { return a.line < b.line; });
        const int first = low->line;
        std::vector<std::size_t> at(static_cast<std::size_t>(high->line - first) + 2, 0);
        for (const TSpan& span : spans)
            ++at[static_cast<std::size_t>(span.line - first) + 1];
        for (std::size_t k = 1; k < at.size(); ++k)
            at[k] += at[k - 1];
        std::vector<TSpan> byLine(spans.size());
        for (const TSpan& span : spans)
            byLine[at[static_cast<std::size_t>(span.line - first)]++] = span;
        spans = std::move(byLine);
    }
    long lines = 0;
    for (std::size_t i = 0; i < spans.size();) {
        std::size_t j = i;
        while (j < spans.size() && spans[j].line == spans[i].line)
            ++j;
        lines += linesOf(spans.begin() + static_cast<std::ptrdiff_t>(i), spans.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    return lines;
}

} // namespace

long CRung::LinesOfSegmentsAtLeast(const std::vector<const CRungElement*>& block, int railColumn,
                                   bool outputsMayGo)
{
    auto each = [&block](const auto& f) {
        for (const CRungElement* e : block)
            f(*e);
    };
    return LinesOfSegmentsOf(each, false, railColumn, outputsMayGo);
}

namespace {

// The blocks of lines 0 .. lastLine that the split lays out one by one: a block ends at each line
// that no vertical line or multi-input element joins to the next. blockOf[y] is the block of line
// y (-1 past the last end: nothing there is moved); `starts` receives each block's first line.
std::vector<int> BlocksOfLines(const CRung& rung, int lastLine, std::vector<int>& starts)
{
    // The lines joined to the next, in one pass.
    std::vector<int> joins(static_cast<std::size_t>(std::max(lastLine, 0)) + 2, 0);
    auto join = [&](int from, int to) { // lines from .. to - 1 are joined to the next
        from = std::max(from, 0);
        to = std::min(to, lastLine + 1);
        if (from < to) {
            ++joins[static_cast<std::size_t>(from)];
            --joins[static_cast<std::size_t>(to)];
        }
    };
    const int count = rung.GetItemsInContainer();
    for (int i = 0; i < count; ++i) {
        PrefetchAhead(rung, i, count);
        const CRungElement& e = *rung[i];
        const uint16_t t = e.GetCoilType();
        if (t == kVerticalLine)
            join(e.GetInPos(0).y, e.GetOutPos().y);
        else if (!IsRail(t) && IsMultiInput(e))
            join(e.GetInPos(0).y, LastInput(e).y);
    }
    std::vector<int> blockOf(static_cast<std::size_t>(std::max(lastLine + 1, 0)), -1);
    starts.clear();
    int running = 0;
    int start = 0;
    for (int j = 0; j <= lastLine; ++j) {
        running += joins[static_cast<std::size_t>(j)];
        if (running != 0)
            continue;
        for (int y = start; y <= j; ++y)
            blockOf[static_cast<std::size_t>(y)] = static_cast<int>(starts.size());
        starts.push_back(start);
        start = j + 1;
    }
    return blockOf;
}

} // namespace

bool CRung::SegmentsCertainlyTooTall(int width, int lastLine, bool outputsMayGo) const
{
    std::vector<int> starts;
    const std::vector<int> blockOf = BlocksOfLines(*this, lastLine, starts);
    const int count = GetItemsInContainer();
    auto blockAt = [&](int i) {
        const int y = (*this)[i]->GetInPos(0).y;
        return y >= 0 && y <= lastLine ? blockOf[static_cast<std::size_t>(y)] : -1;
    };
    // Elements in line order (as the list nearly always stands): each block's elements lie side
    // by side in the list and are counted where they stand, with no list of them made.
    std::vector<std::pair<int, int>> range(starts.size(), {0, 0}); // each block's [first, end)
    bool inLineOrder = true;
    {
        int previousLine = std::numeric_limits<int>::min();
        int previousBlock = -1;
        for (int i = 0; i < count && inLineOrder; ++i) {
            PrefetchAhead(*this, i, count);
            const CRungElement& e = *(*this)[i];
            if (IsRail(e.GetCoilType()))
                continue; // the count passes over the rails wherever they stand
            const int y = e.GetInPos(0).y;
            if (y < previousLine) {
                inLineOrder = false;
                break;
            }
            previousLine = y;
            const int b = blockAt(i);
            if (b < 0)
                continue;
            if (b != previousBlock) {
                if (range[static_cast<std::size_t>(b)].second != 0)
                    inLineOrder = false; // cannot happen with lines in order; counted the other way
                range[static_cast<std::size_t>(b)].first = i;
                previousBlock = b;
            }
            range[static_cast<std::size_t>(b)].second = i + 1;
        }
    }
    if (inLineOrder) {
        long lines = 0;
        for (std::size_t b = 0; b < range.size(); ++b) {
            const auto [first, end] = range[b];
            auto each = [&, first = first, end = end](const auto& f) {
                for (int i = first; i < end; ++i) {
                    PrefetchAhead(*this, i, end);
                    const CRungElement& e = *(*this)[i];
                    // Rails between a block's elements are not the block's.
                    if (!IsRail(e.GetCoilType()))
                        f(e);
                }
            };
            lines += LinesOfSegmentsOf(each, true, width, outputsMayGo);
            if (lines > kMaxLines)
                return true;
        }
        return false;
    }
    std::vector<std::vector<const CRungElement*>> blocks(starts.size());
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement* e = (*this)[i];
        const int y = e->GetInPos(0).y;
        if (y >= 0 && y <= lastLine && blockOf[static_cast<std::size_t>(y)] >= 0)
            blocks[static_cast<std::size_t>(blockOf[static_cast<std::size_t>(y)])].push_back(e);
    }
    long lines = 0;
    for (const auto& block : blocks) {
        lines += LinesOfSegmentsAtLeast(block, width, outputsMayGo);
        if (lines > kMaxLines)
            return true;
    }
    return false;
}

bool CRung::SplitCertainlyTooTall(int railColumn) const
{
    // As the split goes: no narrower rail than the narrowest, and a rung no wider than the rail is
    // not split. The count holds for the elements as they stand: a split that keeps them all needs
    // at least those lines, a rung whose laid copies would lose any but a vertical line is left
    // whole, and a vertical line they drop (over part of another from its cell) holds the columns
    // the other holds.
    const int width = std::max(railColumn, kRungContinuationMinimumRailColumn);
    const TWinSize extent = GetExtent();
    if (extent.width <= width)
        return false;
    return SegmentsCertainlyTooTall(width, std::max(static_cast<int>(lines_), extent.height) - 1, true);
}

void CRung::SplitInOrder(CRung& copy, int lastLine, int width, TWinPoint& cursor, bool trimSegments)
{
    std::vector<int> blockStart;
    const std::vector<int> blockOf = BlocksOfLines(copy, lastLine, blockStart);

    // Each block's elements keep the copy's order, so each piece is placed in order.
    std::vector<std::vector<std::unique_ptr<CRungElement>>> blocks(blockStart.size());
    for (auto& element : copy.ReleaseAll()) {
        const int y = element->GetInPos(0).y;
        if (y < 0 || y > lastLine || blockOf[static_cast<std::size_t>(y)] < 0)
            continue;
        const int block = blockOf[static_cast<std::size_t>(y)];
        MoveElementBy(*element, 0, -blockStart[static_cast<std::size_t>(block)]);
        blocks[static_cast<std::size_t>(block)].push_back(std::move(element));
    }
    for (auto& elements : blocks) {
        if (elements.empty())
            continue;
        std::unique_ptr<CRung> piece = NewPiece(copy.parameters_);
        piece->GrowAsPlacedLastFirst(elements);
        piece->PlaceInOrder(elements);
        TWinSize extent = piece->GetExtent();
        int segmentLines = 0;
        piece->AddContinuationLines(extent.width, extent.height, width, &cursor, &segmentLines);
        if (trimSegments)
            piece->DeleteBlankLinesEndingSegments(segmentLines, cursor);
        AppendRung(piece.get());
    }
}

void CRung::SplitOneByOne(CRung& copy, int lastLine, int width, TWinPoint& cursor, bool trimSegments)
{
    int start = 0;
    for (int j = 0; j <= lastLine; ++j) {
        if (!copy.CheckNoVerticalLine(j))
            continue;
        copy.SortElements();
        std::unique_ptr<CRung> piece = NewPiece(copy.parameters_);
        bool moved = false;
        // The block's elements are taken out in one pass (last first, as taking them out one by
        // one from the end does), not each with a move of the rest of a tall rung.
        for (auto& element : copy.DetachWhere([start, j](const CRungElement& e) {
                 const int y = e.GetInPos(0).y;
                 return y >= start && y <= j;
             })) {
            MoveElementBy(*element, 0, -start);
            piece->AddRungElement(std::move(element));
            moved = true;
        }
        if (moved) {
            TWinSize extent = piece->GetExtent();
            int segmentLines = 0;
            piece->AddContinuationLines(extent.width, extent.height, width, &cursor, &segmentLines);
            if (trimSegments)
                piece->DeleteBlankLinesEndingSegments(segmentLines, cursor);
            AppendRung(piece.get());
        }
        start = j + 1;
    }
}

void CRung::DeleteBlankLinesEndingSegments(int segmentLines, TWinPoint& cursor)
{
    // Joining moves each segment up as one block anchored at its continuation marks, so a
    // segment may not lose a line that lines below it in the segment are placed by; the blank
    // lines after a segment's last line of elements stand for nothing and go.
    const int height = GetExtent().height;
    if (segmentLines <= 0 || height <= segmentLines)
        return;
    std::vector<int> covered(static_cast<std::size_t>(height) + 1, 0);
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        if (IsVerticalOrRail(e.GetCoilType()))
            continue;
        const TWinPoint in = e.GetInPos(0);
        const int from = std::clamp(in.y, 0, height - 1);
        const int to = std::clamp(std::max(LastInput(e).y, in.y + e.Size().height - 1), 0, height - 1);
        ++covered[static_cast<std::size_t>(from)];
        --covered[static_cast<std::size_t>(to) + 1];
    }
    std::vector<char> gone(static_cast<std::size_t>(height), 0);
    std::vector<char> held(static_cast<std::size_t>(height), 0);
    for (int line = 0, running = 0; line < height; ++line) {
        running += covered[static_cast<std::size_t>(line)];
        held[static_cast<std::size_t>(line)] = running != 0;
    }
    for (int start = 0; start < height; start += segmentLines) {
        const int end = std::min(start + segmentLines, height);
        for (int line = end - 1; line >= start && !held[static_cast<std::size_t>(line)]; --line)
            gone[static_cast<std::size_t>(line)] = 1;
    }
    std::vector<int> before(static_cast<std::size_t>(height) + 1, 0);
    for (int line = 0; line < height; ++line)
        before[static_cast<std::size_t>(line) + 1] = before[static_cast<std::size_t>(line)] + gone[static_cast<std::size_t>(line)];
    if (before[static_cast<std::size_t>(height)] == 0)
        return;
    auto above = [&](int y) { return before[static_cast<std::size_t>(std::clamp(y, 0, height))]; };
    std::vector<std::unique_ptr<CRungElement>> kept;
    for (auto& p : ReleaseAll()) {
        CRungElement& e = *p;
        const uint16_t t = e.GetCoilType();
        const TWinPoint in = e.GetInPos(0);
        if (!IsRail(t)) {
            if (t == kVerticalLine) {
                // A vertical line across lines that go loses them; one left without length goes.
                const int top = in.y - above(in.y);
                const int bottom = e.GetOutPos().y - above(e.GetOutPos().y + 1);
                if (bottom <= top)
                    continue;
                e.SetInPos(TWinPoint(in.x, top), 0);
                e.SetOutPos(TWinPoint(in.x, bottom));
            } else if (const int up = above(in.y)) {
                MoveElementBy(e, 0, -up);
            }
        }
        kept.push_back(std::move(p));
    }
    for (auto& p : kept)
        Append(std::move(p));
    CRungElement::GeometryChanged();
    cursor.y -= above(cursor.y);
    SetLadderLines(static_cast<unsigned short>(std::max(GetExtent().height, 1)));
}

bool CRung::CheckNumOfContinuationLine() const
{
    int next = 0;
    int prev = 0;
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        uint16_t t = (*this)[i]->GetCoilType();
        if (t == kContinueNext)
            ++next;
        else if (t == kContinuePrev)
            ++prev;
    }
    return next == prev;
}

void CRung::GetParametersToShift(int& nextLine, int& nextColumn, int& endLine, int& lineShift,
                                 int& columnShift) const
{
    nextLine = nextColumn = -1;
    endLine = -2;
    lineShift = columnShift = 0;
    int i = 0;
    for (; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        if (e.GetCoilType() == kContinueNext) {
            nextLine = e.GetInPos(0).y;
            nextColumn = e.GetInPos(0).x;
            break;
        }
    }
    for (++i; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        if (e.GetCoilType() == kContinuePrev) {
            TWinPoint q = e.GetInPos(0);
            endLine = q.y - 1;
            lineShift = q.y - nextLine;
            columnShift = nextColumn - q.x - 1;
            return;
        }
    }
}

bool CRung::ClearContinuationLineNext(int nextLine, int& endLine, int& lowerEnd, int& lineShift)
{
    int prevNext = -1;
    int prevPrev = -1;
    int pairs = 0;
    // Where the searches go on: handled pairs are deleted, so the next next-line mark in range
    // lies at or after where the last one stood, and its previous-line mark at or after where the
    // last one stood (each is the first after its next-line mark, and the marks come in order).
    // A line inserted or deleted on the way starts them from the top again.
    int pFrom = 0;
    int qFrom = 0;
    // The marks of handled pairs go out of the list together, in one pass, before anything looks
    // at the lines (or the list is searched from the top again): taken out one pair at a time,
    // each pair moved every element after it, over and over in a rung of thousands of segments.
    // Until then the searches never meet them: each goes on after the marks handled.
    std::unordered_set<const CRungElement*> handled;
    auto dropHandled = [&] {
        if (handled.empty())
            return;
        DetachWhere([&](const CRungElement& e) { return handled.count(&e) != 0; });
        handled.clear();
    };
    for (;;) {
        int pIndex = -1;
        for (int i = pFrom; i < GetItemsInContainer(); ++i) {
            const CRungElement& e = *(*this)[i];
            int y = e.GetInPos(0).y;
            if (e.GetCoilType() == kContinueNext && nextLine <= y && y <= endLine) {
                pIndex = i;
                break;
            }
        }
        if (pIndex < 0)
            break;
        CRungElement* p = (*this)[pIndex];
        CRungElement* q = nullptr;
        int qIndex = -1;
        for (int i = std::max(pIndex + 1, qFrom); i < GetItemsInContainer(); ++i) {
            if ((*this)[i]->GetCoilType() == kContinuePrev) {
                q = (*this)[i];
                qIndex = i;
                break;
            }
        }
        if (!q) {
            dropHandled();
            return false;
        }

        bool moved = false;
        if (prevPrev >= 0) {
            int k = q->GetInPos(0).y - 1;
            int steps = 0;
            while (p->GetInPos(0).y - prevNext != q->GetInPos(0).y - prevPrev) {
                if (!moved)
                    dropHandled();
                moved = true;
                if (++steps > kAlignmentLimit || IndexOf(p) < 0 || IndexOf(q) < 0)
                    return false;
                if (p->GetInPos(0).y - prevNext > q->GetInPos(0).y - prevPrev) {
                    AddRow(TWinPoint(0, k + 1));
                    ++k;
                } else {
                    if (k <= prevPrev)
                        return false;
                    if (IsBlankLine(k)) {
                        DeleteRow(TWinPoint(0, k));
                        --k;
                    } else {
                        AddRow(TWinPoint(0, prevNext + 1));
                        ++prevPrev;
                        ++endLine;
                        ++k;
                        ++lineShift;
                    }
                }
            }
        }

        prevPrev = q->GetInPos(0).y;
        lowerEnd = prevPrev;
        prevNext = p->GetInPos(0).y;
        ++pairs;
        if (moved) {
            Destroy(q);
            Destroy(p);
            pFrom = 0;
            qFrom = 0;
        } else {
            handled.insert(q);
            handled.insert(p);
            pFrom = pIndex + 1;
            qFrom = qIndex + 1;
        }
    }
    dropHandled();
    if (pairs == 0)
        return false; // nothing to join here: the marks do not pair up

    // The first line from lowerEnd on that nothing joins to the next (CheckNoVerticalLine of each
    // in turn), from the lines joined, marked in one pass.
    const int lines = static_cast<int>(lines_);
    int last = lines;
    if (lowerEnd < lines) {
        std::vector<int> joins(static_cast<std::size_t>(lines) + 1, 0);
        auto join = [&](int from, int to) { // lines from .. to - 1 joined to the next
            from = std::max(from, 0);
            to = std::min(to, lines);
            if (from < to) {
                ++joins[static_cast<std::size_t>(from)];
                --joins[static_cast<std::size_t>(to)];
            }
        };
        for (int i = 0; i < GetItemsInContainer(); ++i) {
            const CRungElement& e = *(*this)[i];
            const uint16_t t = e.GetCoilType();
            if (t == kVerticalLine)
                join(e.GetInPos(0).y, e.GetOutPos().y);
            else if (!IsRail(t) && IsMultiInput(e))
                join(e.GetInPos(0).y, LastInput(e).y);
        }
        for (int line = 0, running = 0; line < lines; ++line) {
            running += joins[static_cast<std::size_t>(line)];
            if (line >= lowerEnd && running == 0) {
                last = line;
                break;
            }
        }
    }
    lowerEnd = last + 1;
    return true;
}

void CRung::ShiftRungElementsUnderEndLine(int endLine, int lowerEnd, int lineShift, int columnShift,
                                          TWinPoint& cursor)
{
    const int up = std::min(lowerEnd - endLine - 1, lineShift);
    const TWinPoint original = cursor;
    bool cursorMoved = false;
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        CRungElement& e = *(*this)[i];
        const TWinPoint in = e.GetInPos(0);
        const TWinPoint out = e.GetOutPos();
        int dx = 0;
        int dy = 0;
        if (endLine < in.y && in.y < lowerEnd) {
            dx = columnShift;
            dy = -lineShift;
        } else if (in.y >= lowerEnd) {
            dy = -up;
        } else {
            continue;
        }
        if (!cursorMoved && in.x <= original.x && original.x <= out.x && in.y <= original.y &&
            original.y <= out.y) {
            cursor = TWinPoint(original.x + dx, original.y + dy);
            cursorMoved = true;
        }
        MoveElementBy(e, dx, dy);
    }
}

void CRung::RemoveContinuationLines(int minimumColumns, TWinPoint& cursor, TSkippedCells* skipped)
{
    if (!HasContinuationLines()) {
        if (!ReformElements()) {
            TWinSize extent = GetExtent();
            if (GetRightPowerRailPos().x < extent.width)
                LayOutForExtent(extent, skipped);
        }
        return;
    }
    if (!CheckNumOfContinuationLine())
        return;

    std::unique_ptr<CRung> backup = DuplicateRung();
    if (!backup)
        return;
    const TWinPoint originalCursor = cursor;
    auto restore = [&]() {
        RestoreRung(backup.get());
        cursor = originalCursor;
        columns_ = backup->columns_;
        lines_ = backup->lines_;
    };
    RemovePowerRails();
    SortElements();

    while (HasContinuationLines()) {
        int nextLine;
        int nextColumn;
        int endLine;
        int lineShift;
        int columnShift;
        GetParametersToShift(nextLine, nextColumn, endLine, lineShift, columnShift);
        int lowerEnd = endLine + 1;
        if (nextLine < 0 || endLine < nextLine || !ClearContinuationLineNext(nextLine, endLine, lowerEnd, lineShift)) {
            restore();
            return;
        }
        ShiftRungElementsUnderEndLine(endLine, lowerEnd, lineShift, columnShift, cursor);
    }

    TWinSize extent = GetExtent();
    extent.width = std::max(extent.width, minimumColumns);
    extent.height = std::max(extent.height, 1);
    LayOutForExtent(extent);
    // Marks a damaged file put out of place can shift elements off the grid (left of column 0, or
    // past what a file can hold): such a rung keeps its segments rather than become unsavable.
    if (!EveryElementFitsTheGrid())
        restore();
}

bool CRung::Storable() const
{
    if (static_cast<int>(lines_) > kMaxLines || static_cast<int>(columns_) > kMaxColumns)
        return false;
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        if (!FitsTheGrid(e) || !e.GetStoreError().empty())
            return false;
    }
    return true;
}

bool CRung::EveryElementFitsTheGrid() const
{
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        if (!FitsTheGrid(*(*this)[i]))
            return false;
    }
    return true;
}

bool CRung::SplitWithinTheGrid(TWinPoint& cursor, const std::function<bool(TWinPoint&)>& split,
                               TBeyondTheGrid* beyond)
{
    std::unique_ptr<CRung> backup = DuplicateRung();
    const TWinPoint original = cursor;
    if (split(cursor) && static_cast<int>(lines_) <= kMaxLines && static_cast<int>(columns_) <= kMaxColumns &&
        EveryElementFitsTheGrid())
        return true;
    if (beyond) {
        // The rails only follow the grid: the element named is one the edit put out.
        for (int i = 0; i < GetItemsInContainer(); ++i) {
            const CRungElement& e = *(*this)[i];
            if (!IsRail(e.GetCoilType()) && !FitsTheGrid(e)) {
                *beyond = TBeyondTheGrid{e.GetCoilName(), e.GetInPos(0)};
                break;
            }
        }
    }
    if (backup) {
        RestoreRung(backup.get());
        columns_ = backup->columns_;
        lines_ = backup->lines_;
    }
    cursor = original;
    return false;
}
