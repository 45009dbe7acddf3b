// Whole-rung re-layouts of the grid: horizontal lines cut into pieces, outputs moved to another
// column, dangling vertical lines removed, and a wide rung laid into continuation segments.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "elements/line_elements.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung_element_list.h"

using namespace grid_helpers;

namespace {

// Narrowest fixed right-rail column a rung is split for.
constexpr int kRungRelayoutMinimumRailColumn = 6;

struct TLinePair {
    int extraLines;
    int line;
};

// Whether taking a run of empty columns out of a grid changes a connection (see
// RemoveEmptySegments), asked of the runs in the order they are taken out, in the columns as they
// were. The points a run's ends stood on become one: on each line, horizontal lines must cross
// the run whole (both ends were joined already), or nothing lies in it and not both ends hold
// something (the end before a run taken out right after another is the point those two left).
class TEmptyRunCheck {
public:
    explicit TEmptyRunCheck(const std::vector<std::unique_ptr<CRungElement>>& elements)
    {
        for (const auto& p : elements) {
            const CRungElement& e = *p;
            const uint16_t t = e.GetCoilType();
            if (IsVerticalOrRail(t))
                continue;
            const TWinPoint in = e.GetInPos(0);
            if (t == kHorizontalLine) {
                TLine& line = Line(in.y);
                line.wires.emplace_back(in.x, e.GetOutPos().x);
                ++line.wireIns[in.x];
                ++line.wireOuts[e.GetOutPos().x];
                continue;
            }
            for (int n = 0; n < e.nInputs(); ++n) {
                const TWinPoint input = e.GetInPos(static_cast<uint8_t>(n));
                ++Line(input.y).others[input.x];
            }
            ++Line(e.GetOutPos().y).others[e.GetOutPos().x];
        }
        for (TLine& line : lines_)
            std::sort(line.wires.begin(), line.wires.end());
    }

    // The run first .. last; `follows`: it begins where the last run taken out ended.
    bool Removable(long first, long last, bool follows) const
    {
        for (const TLine& line : lines_) {
            long covered = 0;
            auto w = std::lower_bound(line.wires.begin(), line.wires.end(), std::make_pair(static_cast<int>(first), INT_MIN));
            if (w != line.wires.begin() && std::prev(w)->second > first)
                return false;   // a line reaching into the run from the left
            for (; w != line.wires.end() && w->first <= last; ++w) {
                if (w->second > last + 1)
                    return false;   // a line reaching out of the run on the right
                covered += w->second - w->first;
            }
            if (covered == last - first + 1)
                continue;
            if (covered != 0)
                return false;
            const long left = follows ? line.left : Count(line.others, first) + Count(line.wireOuts, first);
            const long right = Count(line.others, last + 1) + Count(line.wireIns, last + 1);
            if (left > 0 && right > 0)
                return false;
        }
        return true;
    }

    // The run is taken out: what its ends hold meets on one point.
    void Removed(long first, long last, bool follows)
    {
        for (TLine& line : lines_) {
            const long left = follows ? line.left : Count(line.others, first) + Count(line.wireOuts, first);
            line.left = left + Count(line.others, last + 1);
        }
    }

private:
    struct TLine {
        std::vector<std::pair<int, int>> wires;   // in and out column
        std::unordered_map<long, int> wireIns, wireOuts, others;
        long left = 0;
    };
    TLine& Line(int y)
    {
        auto [it, added] = index_.try_emplace(y, lines_.size());
        if (added)
            lines_.emplace_back();
        return lines_[it->second];
    }
    static long Count(const std::unordered_map<long, int>& points, long x)
    {
        const auto it = points.find(x);
        return it == points.end() ? 0 : it->second;
    }

    std::unordered_map<int, std::size_t> index_;
    std::vector<TLine> lines_;
};

} // namespace

void CRungElementList::SplitHorizontalLines()
{
    // The cells of the pieces, each once, go in line by line and left to right, as one insert
    // for each would take them; the runs they make are laid in one pass where the grid allows.
    std::vector<std::pair<int, int>> cells;   // line, column
    for (auto& p : elements_) {
        if (!IsExactly<CHorizontalLine>(p.get()))
            continue;
        TWinPoint in = p->GetInPos(0);
        int width = p->GetOutPos().x - in.x;
        if (width == 1)
            continue;
        p = std::make_unique<CHorizontalLine>(in);
        for (int x = in.x + 1; x < in.x + width; ++x)
            cells.emplace_back(in.y, x);
    }
    if (cells.empty())
        return;
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    std::vector<TLineRun> runs;
    for (const auto& [y, x] : cells) {
        if (!runs.empty() && runs.back().y == y && runs.back().toX == x)
            ++runs.back().toX;
        else
            runs.push_back(TLineRun{y, x, x + 1});
    }
    InsertLineRuns(runs);
}

void CRungElementList::MoveOutputColumn(int newColumn, int oldColumn)
{
    if (newColumn <= oldColumn)
        return;
    for (int i = GetItemsInContainer() - 1; i >= 0; --i) {
        const CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        if (e.GetCoilType() == kVerticalLine && e.GetInPos(0).x == oldColumn)
            Destroy(i);
    }
    std::vector<std::unique_ptr<CRungElement>> collected;
    for (auto& p : elements_) {
        CRungElement& e = *p;
        if (e.GetOutPos().x != oldColumn)
            continue;
        TWinPoint in = e.GetInPos(0);
        if (e.GetCoilType() == kRightRail) {
            e.SetInPos(TWinPoint(newColumn, in.y), 0);
            continue;
        }
        TWinPoint out = e.GetOutPos();
        int w = out.x - in.x;
        e.SetInPos(TWinPoint(newColumn - w, in.y), 0);
        e.SetOutPos(TWinPoint(newColumn, in.y));
        for (int x = in.x; x <= newColumn - w - 1; ++x)
            collected.push_back(std::make_unique<CHorizontalLine>(TWinPoint(x, out.y)));
    }
    for (auto& line : collected)
        InsertOrDelete(std::move(line));
}

void CRungElementList::RemoveVerticalLinesInColumn(int column, int lines)
{
    for (int y = lines; y >= 1; --y) {
        TWinPoint p(column, y);
        if (FindVerticalLineThrough(p) >= 0 && FindIndexByInputPos(p) < 0 && FindIndexByOutPos(p) < 0)
            DeleteVerticalLineAt(TWinPoint(column, y - 1));
    }
}

bool CRungElementList::HasContinuationLines() const
{
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        const uint16_t t = elements_[i]->GetCoilType();
        if (t == kContinuePrev || t == kContinueNext)
            return true;
    }
    return false;
}

bool CRungElementList::ReformElements()
{
    bool changed = false;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        if (elements_[i]->ReformElement())
            changed = true;
    }
    return changed;
}

void CRungElementList::RemoveEmptySegments(int railColumn, int* width, int* segments)
{
    const int span = railColumn - 2;
    if (span <= 0)
        return;
    // A column is empty when nothing but horizontal lines crosses it and no vertical line stands
    // at either edge of it. Taking a run of empty columns out moves the columns after it left
    // and changes no column's state, so the states are worked out once and the runs found on
    // them; the elements then move once each.
    int reach = *width;
    for (const auto& e : elements_)
        reach = std::max(reach, e->GetOutPos().x);
    std::vector<char> empty(static_cast<std::size_t>(std::max(reach, 0)) + 1, 1);
    auto fill = [&empty](int from, int to) {
        from = std::max(from, 0);
        to = std::min(to, static_cast<int>(empty.size()));
        for (int c = from; c < to; ++c)
            empty[static_cast<std::size_t>(c)] = 0;
    };
    for (const auto& e : elements_) {
        const uint16_t t = e->GetCoilType();
        if (t == kHorizontalLine)
            continue;
        if (t == kVerticalLine)
            fill(e->GetInPos(0).x - 1, e->GetInPos(0).x + 1);
        else
            fill(e->GetInPos(0).x, e->GetOutPos().x);
    }
    // A run may go only where it changes no connection: on each line, horizontal lines cross it
    // whole (what the run's ends hold is joined already), or nothing lies in it and not both of
    // its ends hold something (which taking the run out would join).
    TEmptyRunCheck check(elements_);
    struct TRun {
        int start;
        int last;
    };
    std::vector<TRun> runs;
    int runStart = -1;
    int c = 0;
    // Where the last run taken out ended, in the columns as they were.
    long chainEnd = -2;
    while (c < *width && *segments >= 2) {
        if (!empty[static_cast<std::size_t>(c)]) {
            runStart = -1;
            ++c;
            continue;
        }
        if (runStart < 0)
            runStart = c;
        if (c - runStart + 1 < span) {
            ++c;
            continue;
        }
        // Every run taken out so far lies before this one: its columns as they were.
        const long shift = static_cast<long>(runs.size()) * span;
        const long first = runStart + shift;
        const long last = c + shift;
        const bool follows = first == chainEnd + 1;
        if (!check.Removable(first, last, follows)) {
            ++runStart;
            ++c;
            continue;
        }
        check.Removed(first, last, follows);
        chainEnd = last;
        runs.push_back({runStart, c});
        empty.erase(empty.begin() + runStart, empty.begin() + c + 1);
        *width -= span;
        *segments -= 1;
        c = runStart;
        runStart = -1;
    }
    if (runs.empty())
        return;

    // Each run in turn: the lines inside it go, whatever starts after it moves left. The search
    // goes on where a run was taken out, so the runs start (and end) ever further right: an
    // element moves left with every run up to the first that does not lie wholly before it (the
    // j-th when l_j + j * span reaches its column), and none after.
    bool ordered = true;
    std::vector<long> runEnds;
    for (std::size_t j = 0; j < runs.size(); ++j) {
        ordered = ordered && (j == 0 || runs[j].start >= runs[j - 1].start);
        runEnds.push_back(static_cast<long>(runs[j].last) + static_cast<long>(j) * span);
    }
    auto fate = [&](const CRungElement& e, int* shift) {
        const bool line = e.GetCoilType() == kHorizontalLine;
        const int in = e.GetInPos(0).x;
        const int out = e.GetOutPos().x;
        if (!ordered || (line && out <= in)) {
            // Run by run.
            *shift = 0;
            for (const TRun& run : runs) {
                const int at = in - *shift;
                if (line && at >= run.start && out - *shift <= run.last + 1)
                    return false;
                if (at > run.last)
                    *shift += span;
            }
            return true;
        }
        const std::size_t moves = static_cast<std::size_t>(std::lower_bound(runEnds.begin(), runEnds.end(), in) - runEnds.begin());
        *shift = static_cast<int>(moves) * span;
        if (!line || moves == runs.size())
            return true;
        // Of the runs it then lies in or before, the last that starts at or before it reaches
        // furthest: the line goes if that run holds it whole.
        const int at = in - *shift;
        auto after = std::upper_bound(runs.begin() + static_cast<std::ptrdiff_t>(moves), runs.end(), at,
                                      [](int x, const TRun& run) { return x < run.start; });
        if (after == runs.begin() + static_cast<std::ptrdiff_t>(moves))
            return true;
        return !(out - *shift <= std::prev(after)->last + 1);
    };
    std::vector<std::unique_ptr<CRungElement>> kept;
    kept.reserve(elements_.size());
    for (auto& p : elements_) {
        int shift = 0;
        if (!fate(*p, &shift))
            continue;
        if (shift != 0)
            MoveElementBy(*p, -shift, 0);
        kept.push_back(std::move(p));
    }
    elements_ = std::move(kept);
    CRungElement::GeometryChanged();
}

int CRungElementList::AlignToSegments(int railColumn)
{
    // Segment 0 holds columns 0 .. railColumn - 2, every later one span columns from
    // railColumn - 1 on. An element that begins in one segment and ends in the next would land
    // on the continuation mark or on its neighbours, so columns are opened in front of it until
    // it begins its segment; the lines InsertColumn lays keep it joined.
    const int span = railColumn - 2;
    auto segmentOf = [railColumn, span](int column) {
        return column < railColumn - 1 ? 0 : (column - (railColumn - 1)) / span + 1;
    };
    int inserted = 0;
    for (int guard = 0; guard <= GetItemsInContainer() * 4; ++guard) {
        const CRungElement* straddler = nullptr;
        for (std::size_t i = 1; i < elements_.size(); ++i) {
            const CRungElement& e = *elements_[i];
            const uint16_t t = e.GetCoilType();
            if (IsVerticalOrRail(t) || t == kHorizontalLine || e.ShouldPlaceNextToRPR())
                continue;
            const int start = e.GetInPos(0).x;
            const int width = e.Size().width;
            if (width < 2 || width > span || segmentOf(start) == segmentOf(start + width - 1))
                continue;
            if (!straddler || start < straddler->GetInPos(0).x)
                straddler = &e;
        }
        if (!straddler)
            break;
        const int start = straddler->GetInPos(0).x;
        const int last = start + straddler->Size().width - 1;
        const int boundary = (railColumn - 1) + (segmentOf(last) - 1) * span;
        for (int k = start; k < boundary; ++k)
            InsertColumn(start);
        inserted += boundary - start;
    }
    return inserted;
}

void CRungElementList::PlaceContinuationMarks(int railColumn, int lines, int segments,
                                              const std::function<int(std::size_t)>& extraOf)
{
    // Each segment line that something reaches the mark column on gets a pair of marks, unless it
    // ends in a timer and the next segment's line begins with nothing. What the loop asks of the
    // grid is worked out in one pass over it: the marks it lays change no answer as long as each
    // goes into a cell of its own, which is checked first; else it goes mark by mark.
    const int markColumn = railColumn - 1;
    std::unordered_set<int> reaching;          // lines something ends on at the mark column
    std::unordered_map<int, const CRungElement*> covering;   // the first element covering (mark - 1, line)
    std::unordered_set<int> startingAtOne;     // lines an element starts on at column 1
    std::unordered_set<std::uint64_t> taken;   // cells of column 0 and the mark column something holds
    auto cell = [](int x, int y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    };
    for (std::size_t k = 0; k < elements_.size(); ++k) {
        const CRungElement& e = *elements_[k];
        const uint16_t t = e.GetCoilType();
        const TWinPoint in = e.GetInPos(0);
        const TWinPoint out = e.GetOutPos();
        if (k >= 1) {
            if (out.x == markColumn)
                reaching.insert(out.y);
            if (t == kVerticalLine && in.x == markColumn)
                for (int y = in.y + 1; y <= out.y; ++y)
                    reaching.insert(y);
        }
        if (IsVerticalOrRail(t))
            continue;
        if (in.x == 1)
            startingAtOne.insert(in.y);
        // The lines on which the element covers a column, as FindElementCovering looks.
        const TWinSize size = e.Size();
        const int lastInput = LastInput(e).y;
        auto covers = [&](int x, int y) {
            return InputColumnCovers(e, TWinPoint(x, y)) || FirstLineCovers(e, TWinPoint(x, y)) ||
                   RectangleCovers(e, TWinPoint(x, y));
        };
        const int top = in.y;
        const int bottom = std::max({in.y, lastInput, in.y + size.height - 1});
        for (int y = top; y <= bottom; ++y) {
            if (covers(markColumn - 1, y))
                covering.try_emplace(y, &e);
            for (int x : {0, markColumn})
                if (covers(x, y) || in == TWinPoint(x, y))
                    taken.insert(cell(x, y));
        }
    }
    std::vector<std::unique_ptr<CRungElement>> marks;
    std::size_t p = 0;
    int offset = 0;
    bool free = true;
    for (int i = 0; i <= segments - 2; ++i) {
        for (int j = 0; j < lines; ++j) {
            const int line = i * lines + j;
            if (reaching.count(line) == 0)
                continue;
            const auto last = covering.find(line);
            if (last != covering.end() && last->second->IsTimerEquivalent() &&
                startingAtOne.count((i + 1) * lines + j + extraOf(p)) == 0)
                continue;
            const int below = (i + 1) * lines + j + offset;
            free = free && taken.count(cell(markColumn, line)) == 0 && taken.count(cell(0, below)) == 0;
            taken.insert(cell(markColumn, line));
            taken.insert(cell(0, below));
            marks.push_back(std::make_unique<CContinueNextLine>(TWinPoint(markColumn, line)));
            marks.push_back(std::make_unique<CContinuePrevLine>(TWinPoint(0, below)));
            offset += extraOf(p);
            ++p;
        }
    }
    if (!free) {
        // A mark lands on an element: in turn, each as the insert places it.
        p = 0;
        offset = 0;
        for (int i = 0; i <= segments - 2; ++i) {
            for (int j = 0; j < lines; ++j) {
                const int line = i * lines + j;
                if (FindIndexEndingAt(TWinPoint(markColumn, line)) < 0)
                    continue;
                const CRungElement* last = FindElementCovering(TWinPoint(markColumn - 1, line));
                if (last && last->IsTimerEquivalent() && !FindElementAt(TWinPoint(1, (i + 1) * lines + j + extraOf(p))))
                    continue;
                InsertOrDelete(std::make_unique<CContinueNextLine>(TWinPoint(markColumn, line)));
                InsertOrDelete(std::make_unique<CContinuePrevLine>(TWinPoint(0, (i + 1) * lines + j + offset)));
                offset += extraOf(p);
                ++p;
            }
        }
        return;
    }
    // Each into a cell of its own: the grid sorted with them in one pass.
    for (auto& mark : marks)
        elements_.push_back(std::move(mark));
    SortElements();
}

void CRungElementList::AddContinuationLines(int columns, int lines, int railColumn, TWinPoint* cursor, int* segmentLines)
{
    if (segmentLines)
        *segmentLines = 0;
    railColumn = std::max(railColumn, kRungRelayoutMinimumRailColumn);
    if (HasOnlyPowerRails() || columns < railColumn) {
        MoveRightRailTo(railColumn);
        return;
    }
    if (columns == railColumn)
        return;
    lines = std::max(lines, 1);

    const int span = railColumn - 2;
    columns += AlignToSegments(railColumn);

    RemovePowerRails();
    int segments = 2;
    if (columns > 2 * railColumn - 2)
        segments = 2 + (columns - (2 * railColumn - 2) + span - 1) / span;
    int width = segments * span + 2;

    MoveRightRail(width, columns);
    // Lines in one-column pieces first: a run of empty columns may then go wherever lines cross
    // it whole, however long the lines were drawn.
    SplitHorizontalLines();
    RemoveEmptySegments(railColumn, &width, &segments);

    // Lines that a segment boundary needs below an output taller than one line; the table grows
    // with the rung.
    std::vector<TLinePair> pairs;
    // The lines that InsertLine adds on the way are not relocated themselves.
    std::vector<CRungElement*> snapshot;
    for (auto& element : elements_)
        snapshot.push_back(element.get());
    // Only InsertLine can take elements out on the way; until it runs, every one is still there.
    bool linesInserted = false;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (linesInserted && IndexOf(*it) < 0)
            continue;
        CRungElement& e = **it;
        const TWinPoint in = e.GetInPos(0);
        const TWinSize size = e.Size();
        const int end = in.x + size.width;
        if (end < railColumn)
            continue;
        int segment = (end - 1 - span) / span + ((end - 1 - span) % span != 0 ? 1 : 0);
        int y = segment * lines + in.y;
        int x = (in.x - (railColumn - 1)) % span + 1;
        if (in.x == width - size.width) {
            x = railColumn - size.width;
            y -= lines;
            // An output two lines tall or more needs its lines in the segment; a vertical line
            // joining the outputs has its lines there already (lines made for it would move the
            // lines below it away from the lines of the segment above).
            if (size.height >= 2 && e.GetCoilType() != kVerticalLine) {
                pairs.push_back({size.height - 1, y});
                for (int k = 0; k < size.height - 1; ++k)
                    InsertLine(TWinPoint(x, y + 1));
                linesInserted = true;
            } else {
                pairs.push_back({0, y});
            }
        } else if ((end - 1) % span == 0 && (end - 1) / span > 1) {
            pairs.push_back({0, y});
        }
        // Column 0 of a segment belongs to the continuation mark; an element that began in the
        // segment before starts at the segment's first column instead of left of it.
        x = std::max(x, 1);
        if (cursor) {
            TWinPoint out = e.GetOutPos();
            if (in.x <= cursor->x && cursor->x <= out.x && in.y <= cursor->y && cursor->y <= out.y)
                *cursor = TWinPoint(x, y);
        }
        e.SetInPos(TWinPoint(x, y), 0);
    }

    SortElements();
    std::stable_sort(pairs.begin(), pairs.end(), [](const TLinePair& a, const TLinePair& b) { return a.line < b.line; });
    auto extraOf = [&pairs](std::size_t p) { return p < pairs.size() ? pairs[p].extraLines : 0; };

    PlaceContinuationMarks(railColumn, lines, segments, extraOf);
    if (segmentLines && std::all_of(pairs.begin(), pairs.end(), [](const TLinePair& pair) { return pair.extraLines == 0; }))
        *segmentLines = lines;

    SortElements();
    for (int i = GetItemsInContainer() - 1; i >= 0; --i) {
        const CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        if (e.GetOutPos().y > lines) {
            lines += e.Size().height - 1;
            break;
        }
    }
    // The rails span every segment, not only the first.
    AddPowerRails(railColumn, std::max(lines, GetExtent().height));
}
