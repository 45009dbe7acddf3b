// Rung-level editing: copying and restoring a rung, joining two rungs, inserting and deleting
// grid lines, removing empty lines and columns, outputs moved to the right rail, and the tag
// searches the document runs over all rungs.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "elements/element_registry.h"
#include "elements/line_elements.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "ladder/vertical_line_cover.h"
#include "plc/operand.h"
#include "plc/plc.h"

using namespace grid_helpers;

namespace {

// A copy of the element made through the registry, or null when its kind has no maker.
std::unique_ptr<CRungElement> CopyElement(const CRungElement& e)
{
    std::unique_ptr<CRungElement> copy = MakeRungElement(e.GetCoilType(), e.GetInPos(0));
    if (copy)
        *copy = e;
    return copy;
}

} // namespace

// ---- copying and restoring ----

std::unique_ptr<CRung> CRung::DuplicateRung() const
{
    return DuplicateRung(nullptr);
}

std::unique_ptr<CRung> CRung::DuplicateRung(const std::vector<bool>* leftOut) const
{
    // A copy is no change of the rung: it tells of no growth.
    const TQuietGrowth quiet;
    auto copy = std::make_unique<CRung>(parameters_, index_);
    copy->RemovePowerRails();
    copy->comment_ = comment_;
    copy->startAddress_ = startAddress_;
    copy->startAddressByte_ = startAddressByte_;
    copy->startLineNumber_ = startLineNumber_;
    copy->startPixel_ = startPixel_;
    copy->columns_ = columns_;
    copy->lines_ = lines_;
    copy->commentLines_ = commentLines_;
    copy->flags_ = flags_;
    // Element for element, in this rung's order: the copy is the rung itself, whatever the grid's
    // insert would make of it (lines a file holds over one another, a vertical line that starts
    // inside a horizontal line of many cells). Undo, the copy buffer and a split's going back
    // give back what they copied.
    std::vector<std::unique_ptr<CRungElement>> elements;
    elements.reserve(static_cast<std::size_t>(GetItemsInContainer()));
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        if (leftOut && (*leftOut)[static_cast<std::size_t>(i)])
            continue;
        std::unique_ptr<CRungElement> element = CopyElement(*(*this)[i]);
        if (!element)
            return nullptr;
        elements.push_back(std::move(element));
    }
    copy->TakeElements(std::move(elements));
    copy->SetIsRungCommented(IsRungCommented());
    if (mnemonicList_) {
        auto list = std::make_unique<CMnemonicList>();
        for (std::size_t i = 0; i < mnemonicList_->size(); ++i) {
            auto line = std::make_unique<CMnemonic>();
            line->CopyFrom(*(*mnemonicList_)[i]);
            list->Add(std::move(line));
        }
        copy->mnemonicList_ = std::move(list);
    }
    return copy;
}

void CRung::RestoreRung(const CRung* copy)
{
    if (!copy)
        return;
    // Every element of the copy must be makeable before anything of this rung is given up.
    std::vector<std::unique_ptr<CRungElement>> elements;
    for (int i = 0; i < copy->GetItemsInContainer(); ++i) {
        std::unique_ptr<CRungElement> element = CopyElement(*(*copy)[i]);
        if (!element)
            return;
        elements.push_back(std::move(element));
    }
    TakeElements(std::move(elements));
}

bool CRung::AppendsBelow(const CRung& other, int offset) const
{
    if (other.IsEmpty() || !IsExactly<CLeftPowerRail>(other[0]) || !other.AppendsInOrder())
        return false;
    // This grid in order and wholly above the offset: nothing of it meets what comes below.
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        if (IsRail(e.GetCoilType()))
            continue;
        if (e.GetInPos(0).y >= offset || LastInput(e).y >= offset)
            return false;
    }
    for (int i = 2; i < GetItemsInContainer(); ++i) {
        const TWinPoint p = (*this)[i]->GetInPos(0);
        const TWinPoint q = (*this)[i - 1]->GetInPos(0);
        if (p.y < q.y || (p.y == q.y && p.x < q.x))
            return false;
    }
    return true;
}

void CRung::AppendRung(CRung* other)
{
    if (!other || other == this)
        return;
    const int offset = static_cast<int>(lines_);
    if (AppendsBelow(*other, offset)) {
        // The same grid as placing them one by one, last first, in one step each instead of a
        // search each. The first of the old order stays first, where the grid keeps its rail.
        std::vector<std::unique_ptr<CRungElement>> all = other->ReleaseAll();
        std::vector<std::unique_ptr<CRungElement>> placed;
        for (std::size_t i = 1; i < all.size(); ++i) {
            if (IsExactly<CLeftPowerRail>(all[i].get()) || IsExactly<CRightPowerRail>(all[i].get()))
                continue;
            MoveElementBy(*all[i], 0, offset);
            placed.push_back(std::move(all[i]));
        }
        GrowAsPlacedLastFirst(placed);
        if (IsEmpty() && !placed.empty()) {
            Append(std::move(placed.back()));
            placed.pop_back();
        }
        PlaceInOrder(placed);
    }
    for (int i = other->GetItemsInContainer() - 1; i >= 1; --i) {
        std::unique_ptr<CRungElement> element = other->Detach(i);
        if (IsExactly<CLeftPowerRail>(element.get()) || IsExactly<CRightPowerRail>(element.get()))
            continue;
        MoveElementBy(*element, 0, offset);
        AddRungElement(std::move(element));
    }
    other->Flush();
    TWinSize extent = GetExtent();
    SetLadderLines(static_cast<unsigned short>(extent.height));
    SetLadderColumns(static_cast<unsigned short>(extent.width));
}

// ---- lines ----

void CRung::AddRow(TWinPoint point)
{
    SetLadderLines(static_cast<unsigned short>(InsertLine(point)));
}

void CRung::DeleteRow(TWinPoint point)
{
    int height = 0;
    const int lines = DeleteLine(point, &height);
    SetLadderLines(static_cast<unsigned short>(std::max(lines, height)));
}

const CRungElement* CRung::InstructionLaidOnto(int line) const
{
    // The cells (at and below the line, where what moves up lands) of each instruction starting
    // above it, as they are once the line is gone: its box keeps its size, an input below the
    // line moves up where it lies more than one line below the input before it (as DeleteLine
    // moves it).
    std::unordered_map<std::uint64_t, const CRungElement*> held;
    const auto key = [](int x, int y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) | static_cast<std::uint32_t>(x);
    };
    int lowest = line;   // the lowest line of those cells
    std::vector<TLineRun> runs;
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        if (IsVerticalOrRail(e.GetCoilType()) || IsWire(e) || e.GetInPos(0).y >= line)
            continue;
        const TWinPoint in = e.GetInPos(0);
        if (in.y + std::max(1, e.Size().height) - 1 < line && LastInput(e).y < line)
            continue;
        std::unique_ptr<CRungElement> after = CopyElement(e);
        if (!after)
            continue;
        for (int k = 1; k < after->nInputs(); ++k) {
            const TWinPoint input = after->GetInPos(static_cast<uint8_t>(k));
            const TWinPoint above = after->GetInPos(static_cast<uint8_t>(k - 1));
            if (input.y >= line && input.y - above.y > 1)
                after->SetInPos(TWinPoint(input.x, input.y - 1), static_cast<uint8_t>(k));
        }
        runs.clear();
        AddHeldRuns(*after, runs);
        for (const TLineRun& run : runs)
            if (run.y >= line) {
                lowest = std::max(lowest, run.y);
                for (int x = run.fromX; x < run.toX; ++x)
                    held.emplace(key(x, run.y), &e);
            }
    }
    if (held.empty())
        return nullptr;
    // Everything starting below the line moves up one line, onto those cells or not (only what
    // starts within a line below them can reach them).
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        const int first = e.GetInPos(0).y;
        if (first <= line || first > lowest + 1 || IsVerticalOrRail(e.GetCoilType()))
            continue;
        runs.clear();
        AddHeldRuns(e, runs);
        for (const TLineRun& run : runs)
            for (int x = run.fromX; x < run.toX; ++x)
                if (const auto it = held.find(key(x, run.y - 1)); it != held.end())
                    return it->second;
    }
    return nullptr;
}

bool CRung::IsBlankLine(int line) const
{
    for (int column = 0; column < static_cast<int>(columns_); ++column) {
        if (FindElementCovering(TWinPoint(column, line)))
            return false;
    }
    return true;
}

bool CRung::IsBlankLine2(int line) const
{
    for (int column = 0; column < static_cast<int>(columns_); ++column) {
        if (FindElementOverlapping(TWinPoint(column, line)))
            return false;
    }
    return true;
}

bool CRung::CheckNoVerticalLine(int line) const
{
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        const uint16_t t = e.GetCoilType();
        if (t == kVerticalLine) {
            if (e.GetInPos(0).y <= line && e.GetOutPos().y > line)
                return false;
        } else if (!IsRail(t) && IsMultiInput(e)) {
            if (e.GetInPos(0).y <= line && LastInput(e).y > line)
                return false;
        }
    }
    return true;
}

void CRung::DeleteBlankLines()
{
    int height = GetExtent().height;
    // Deleting a line changes nothing that covers the lines above it, and the lines go from the
    // bottom up: which lines are blank is found in one pass, as IsBlankLine would find each.
    std::vector<int> covered(static_cast<std::size_t>(std::max(height, 0)) + 1, 0);
    auto cover = [&](int from, int to) {
        from = std::max(from, 0);
        to = std::min(to, height - 1);
        if (from <= to) {
            ++covered[static_cast<std::size_t>(from)];
            --covered[static_cast<std::size_t>(to) + 1];
        }
    };
    const int columns = static_cast<int>(columns_);
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        if (IsVerticalOrRail(e.GetCoilType()))
            continue;
        const TWinPoint in = e.GetInPos(0);
        const TWinSize size = e.Size();
        if (0 <= in.x && in.x < columns)
            cover(in.y, LastInput(e).y);
        if (std::max(in.x, 0) <= std::min(in.x + size.width - 1, columns - 1)) {
            cover(in.y, in.y);
            cover(in.y, in.y + size.height - 1);
        }
    }
    std::vector<bool> blank(static_cast<std::size_t>(std::max(height, 0)), false);
    for (int line = 0, running = 0; line < height; ++line) {
        running += covered[static_cast<std::size_t>(line)];
        blank[static_cast<std::size_t>(line)] = running == 0;
    }
    // The lines go as DeleteRow takes them out one by one from the bottom up, in one pass over
    // the elements (a pass per blank line made a tall split rung quadratic): an element starting
    // on a blank line goes, as does a vertical line ending on one; the rest moves up by the blank
    // lines above it (a vertical line by those up to its top).
    std::vector<int> before(static_cast<std::size_t>(std::max(height, 0)) + 1, 0);
    for (int line = 0; line < height; ++line)
        before[static_cast<std::size_t>(line) + 1] = before[static_cast<std::size_t>(line)] + (blank[static_cast<std::size_t>(line)] ? 1 : 0);
    const int gone = height > 0 ? before[static_cast<std::size_t>(height)] : 0;
    if (gone == 0) {
        SetLadderLines(static_cast<unsigned short>(std::max(height, 0)));
        return;
    }
    auto isBlank = [&](int y) { return 0 <= y && y < height && blank[static_cast<std::size_t>(y)]; };
    auto blankBelow = [&](int y) { return before[static_cast<std::size_t>(std::clamp(y, 0, height))]; };   // lines < y
    std::vector<int> blankLines;
    for (int line = height - 1; line >= 0; --line)
        if (blank[static_cast<std::size_t>(line)])
            blankLines.push_back(line);
    std::vector<std::unique_ptr<CRungElement>> kept;
    for (auto& p : ReleaseAll()) {
        CRungElement& e = *p;
        const uint16_t t = e.GetCoilType();
        const TWinPoint in = e.GetInPos(0);
        // The first element (the left rail) and the rails stay where they are.
        if (kept.empty() || IsRail(t)) {
            kept.push_back(std::move(p));
            continue;
        }
        if (t == kVerticalLine) {
            // As its pieces of one line each, line by line (see DeleteLine): each end moves up by
            // the blank lines at or above it, down to line 0, and a line left without length goes.
            const int top = std::max(0, in.y - blankBelow(in.y + 1));
            const int bottom = std::max(0, e.GetOutPos().y - blankBelow(e.GetOutPos().y + 1));
            if (bottom <= top)
                continue;
            e.SetInPos(TWinPoint(in.x, top), 0);
            e.SetOutPos(TWinPoint(in.x, bottom));
            kept.push_back(std::move(p));
            continue;
        }
        if (isBlank(in.y))
            continue;
        if (e.nInputs() > 1 && (in.x < 0 || in.x >= columns)) {
            // An element outside the columns covers no line: its further inputs may stand on
            // blank lines, whose going closes the gaps between them as DeleteRow does.
            for (int a : blankLines) {
                if (e.GetInPos(0).y >= a) {
                    MoveElementBy(e, 0, -1);
                    continue;
                }
                for (int k = 1; k < e.nInputs(); ++k) {
                    const TWinPoint input = e.GetInPos(static_cast<uint8_t>(k));
                    const TWinPoint above = e.GetInPos(static_cast<uint8_t>(k - 1));
                    if (input.y >= a && input.y - above.y > 1)
                        e.SetInPos(TWinPoint(input.x, input.y - 1), static_cast<uint8_t>(k));
                }
            }
            kept.push_back(std::move(p));
            continue;
        }
        if (const int up = blankBelow(in.y))
            MoveElementBy(e, 0, -up);
        kept.push_back(std::move(p));
    }
    for (auto& p : kept)
        Append(std::move(p));
    CRungElement::GeometryChanged();
    height -= gone;
    if (height <= 0 && !IsEmpty() && (*this)[0]->GetCoilType() == kLeftRail) {
        // Nothing left: the rails shrink by the lines taken out, as each line's going shrank them.
        lines_ = static_cast<uint32_t>(std::max(1, (*this)[0]->GetOutPos().y - gone));
        SetRailExtent(static_cast<int>(columns_), static_cast<int>(lines_));
        return;
    }
    SetLadderLines(static_cast<unsigned short>(std::max(height, 0)));
}

// ---- outputs at the right rail ----

namespace {

// Whether the outputs can all move first and their gaps be filled in one pass with the same
// result as moving and filling one output after the other: each output on a line of its own,
// reaching no line below, and the grid in order before the moves and after them.
bool OutputsMoveTogether(const CRungElementList& grid, const std::vector<CRungElement*>& outputs, int rail)
{
    std::unordered_set<int> lines;
    std::unordered_map<const CRungElement*, TWinPoint> target;
    for (const CRungElement* e : outputs) {
        const TWinPoint in = e->GetInPos(0);
        if (LastInput(*e).y != in.y || !lines.insert(in.y).second)
            return false;
        target.emplace(e, TWinPoint(rail - e->Size().width, in.y));
    }
    auto before = [](TWinPoint a, TWinPoint b) { return a.y < b.y || (a.y == b.y && a.x < b.x); };
    TWinPoint previous;
    TWinPoint moved;
    for (int i = 1; i < grid.GetItemsInContainer(); ++i) {
        const CRungElement* e = grid[i];
        const TWinPoint now = e->GetInPos(0);
        const auto t = target.find(e);
        const TWinPoint then = t == target.end() ? now : t->second;
        if (i >= 2 && (before(now, previous) || before(then, moved)))
            return false;
        previous = now;
        moved = then;
    }
    return true;
}

} // namespace

void CRung::MoveOutputToNextRPR(TSkippedCells* skipped)
{
    const int rail = GetRightPowerRailPos().x;
    std::vector<CRungElement*> outputs;
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        CRungElement* e = (*this)[i];
        if (!IsRail(e->GetCoilType()) && e->ShouldPlaceNextToRPR() && e->GetOutPos().x != rail)
            outputs.push_back(e);
    }
    if (!outputs.empty()) {
        // An output that a vertical line passes over (or ends in) stays where it is, its output
        // carried to the rail: moved, it would leave a line there that the vertical line joins.
        const TVerticalLineCover cover(*this);
        std::vector<CRungElement*> staying;
        if (!cover.Empty()) {
            std::erase_if(outputs, [&](CRungElement* e) {
                const bool stays = e->GetOutPos().x < rail &&
                                   MovingRightJoinsAVerticalLine(cover, e->GetInPos(0), rail - e->Size().width);
                if (stays)
                    staying.push_back(e);
                return stays;
            });
        }
        for (CRungElement* e : staying) {
            const TWinPoint out = e->GetOutPos();
            if (InsertLineRun(out.y, out.x, rail) > 0 && out.y >= static_cast<int>(lines_))
                SetLadderLines(static_cast<unsigned short>(out.y + 1));
        }
    }
    if (outputs.size() > 1 && OutputsMoveTogether(*this, outputs, rail)) {
        // A tall rung of outputs fills all its gaps in one pass over the grid.
        std::vector<TLineRun> gaps;
        for (CRungElement* e : outputs) {
            const TWinPoint old = e->GetInPos(0);
            const int column = rail - e->Size().width;
            MoveElementTo(*e, TWinPoint(column, old.y));
            e->SetOutPos(TWinPoint(rail, old.y));
            gaps.push_back({old.y, old.x, column});
        }
        std::vector<int> laid;
        if (skipped) {
            // The columns the removal that follows will take out, as the grid stands now: the
            // removal checks them again and lays whatever it keeps.
            const std::vector<bool> leaveOut = LineOnlyColumns(rail, skipped->minimumColumns, &gaps);
            InsertLineRuns(gaps, &laid, &leaveOut, &skipped->runs);
        } else {
            InsertLineRuns(gaps, &laid);
        }
        for (std::size_t r = 0; r < gaps.size(); ++r) {
            if (laid[r] > 0 && gaps[r].y >= static_cast<int>(lines_))
                SetLadderLines(static_cast<unsigned short>(gaps[r].y + 1));
        }
        return;
    }
    for (CRungElement* e : outputs) {
        if (IndexOf(e) < 0)
            continue; // replaced by a line filled in before it
        const TWinPoint old = e->GetInPos(0);
        const int column = rail - e->Size().width;
        MoveElementTo(*e, TWinPoint(column, old.y));
        e->SetOutPos(TWinPoint(rail, old.y));
        // The whole gap in one pass: a rung far wider than usual opens as quickly.
        if (InsertLineRun(old.y, old.x, column) > 0 && old.y >= static_cast<int>(lines_))
            SetLadderLines(static_cast<unsigned short>(old.y + 1));
    }
}

void CRung::RelocateElements()
{
    const int rail = GetRightPowerRailPos().x;
    std::vector<CRungElement*> outputs;
    std::unordered_set<int> lines;   // the lines the outputs lie on and reach
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        CRungElement* e = (*this)[i];
        const TWinPoint in = e->GetInPos(0);
        if (IsRail(e->GetCoilType()) || !e->ShouldPlaceNextToRPR() || in.x == rail || in.x == rail - e->Size().width)
            continue;
        outputs.push_back(e);
        for (int y = in.y; y < in.y + std::max(1, e->Size().height) || y <= LastInput(*e).y; ++y)
            lines.insert(y);
    }
    if (outputs.empty()) {
        SortElements();
        return;
    }
    // The file of another program may hold anything: an output moves only where nothing else
    // holds a cell of its way or of its place (a line on its way is the same wire), so that no
    // element comes to lie on another (two outputs brought to one cell would be one after the
    // sort below). What holds each cell of those lines is kept up to date as outputs move and
    // lines are laid.
    struct THolder {
        const CRungElement* element;   // null for a line laid here
        bool line;
    };
    std::unordered_map<std::uint64_t, std::vector<THolder>> held;
    auto key = [](int x, int y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    };
    // The cells the element holds with its in-pos at `at`: its rectangle and its input column below.
    auto forCells = [](const CRungElement& e, TWinPoint at, const auto& f) {
        const TWinPoint in = e.GetInPos(0);
        const int width = std::max(1, e.Size().width), height = std::max(1, e.Size().height);
        for (int y = at.y; y < at.y + height; ++y)
            for (int x = at.x; x < at.x + width; ++x)
                f(x, y);
        for (int y = at.y + height; y <= at.y + (LastInput(e).y - in.y); ++y)
            f(at.x, y);
    };
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        if (IsVerticalOrRail(e.GetCoilType()))
            continue;
        const bool line = IsExactly<CHorizontalLine>(&e);
        forCells(e, e.GetInPos(0), [&](int x, int y) {
            if (lines.contains(y))
                held[key(x, y)].push_back({&e, line});
        });
    }
    // On each line the output nearest to the rail goes first: one further in then finds it there.
    std::stable_sort(outputs.begin(), outputs.end(), [](const CRungElement* a, const CRungElement* b) {
        const TWinPoint p = a->GetInPos(0), q = b->GetInPos(0);
        return p.y != q.y ? p.y < q.y : p.x > q.x;
    });
    for (CRungElement* e : outputs) {
        const TWinPoint old = e->GetInPos(0);
        const int column = rail - e->Size().width;
        auto other = [e](const THolder& h) { return h.element != e; };
        bool blocked = false;
        forCells(*e, TWinPoint(column, old.y), [&](int x, int y) {
            for (const THolder& h : held[key(x, y)])
                blocked = blocked || other(h);
        });
        for (int x = old.x; x < column && !blocked; ++x)
            for (const THolder& h : held[key(x, old.y)])
                blocked = blocked || (other(h) && !h.line);
        if (blocked)
            continue;
        forCells(*e, old, [&](int x, int y) { std::erase_if(held[key(x, y)], [e](const THolder& h) { return h.element == e; }); });
        MoveElementTo(*e, TWinPoint(column, old.y));
        e->SetOutPos(TWinPoint(rail, old.y));
        forCells(*e, TWinPoint(column, old.y), [&](int x, int y) { held[key(x, y)].push_back({e, false}); });
        for (int x = old.x; x < column; ++x) {
            std::vector<THolder>& cell = held[key(x, old.y)];
            if (std::any_of(cell.begin(), cell.end(), [](const THolder& h) { return h.line; }))
                continue;
            Append(MakeRungElement(kHorizontalLine, TWinPoint(x, old.y)));
            cell.push_back({nullptr, true});
        }
    }
    SortElements();
}

std::vector<bool> CRung::LineOnlyColumns(int rail, int minimumColumns, const std::vector<TLineRun>* pending) const
{
    if (rail <= minimumColumns || rail <= 0)
        return {};
    // A column goes when nothing but horizontal lines crosses it, from the rail leftwards, until
    // the rail stands at the minimum column. Taking a column out makes one point of its two edges
    // on every line: on a line no horizontal line covers there, that may join what was apart, and
    // such a column stays. Taking a column out moves only what lies right of it, so which columns
    // go can be told from the grid as it is, keeping for each line what is joined at the point
    // the columns taken out so far left right of the column looked at.
    std::vector<int> crossings(static_cast<std::size_t>(rail) + 1, 0);
    // What is joined at each point (an element's input or output, a line's end, a vertical line,
    // the left rail), and the lines covering each line's stretches.
    std::unordered_map<std::uint64_t, int> joined;
    auto key = [](long x, long y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    };
    std::vector<std::vector<int>> linesAt(static_cast<std::size_t>(rail) + 1);
    auto join = [&](int x, int y) {
        if (joined[key(x, y)]++ == 0 && 0 <= x && x <= rail)
            linesAt[static_cast<std::size_t>(x)].push_back(y);
    };
    std::unordered_map<int, std::vector<std::pair<int, int>>> wired;
    // The horizontal lines starting at each column (line, end column): one goes, with its two
    // ends, when its last column is taken out.
    std::vector<std::vector<std::pair<int, int>>> startsAt(static_cast<std::size_t>(rail) + 1);
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        const uint16_t t = e.GetCoilType();
        const TWinPoint in = e.GetInPos(0);
        const TWinPoint out = e.GetOutPos();
        if (t == kRightRail)
            continue;
        if (t == kLeftRail || t == kVerticalLine) {
            for (int y = in.y; y <= out.y; ++y)
                join(in.x, y);
            continue;
        }
        for (int n = 0; n < e.nInputs(); ++n) {
            const TWinPoint p = e.GetInPos(static_cast<uint8_t>(n));
            join(p.x, p.y);
        }
        join(out.x, out.y);
        if (t == kHorizontalLine) {
            wired[in.y].emplace_back(in.x, out.x);
            if (0 <= in.x && in.x < rail && in.x < out.x && out.y == in.y)
                startsAt[static_cast<std::size_t>(in.x)].emplace_back(in.y, out.x);
            continue;
        }
        const int from = std::max(in.x, 0);
        const int to = std::min(out.x, rail);
        if (from < to) {
            ++crossings[static_cast<std::size_t>(from)];
            --crossings[static_cast<std::size_t>(to)];
        }
    }
    if (pending) {
        for (const TLineRun& run : *pending) {
            if (run.fromX >= run.toX)
                continue;
            wired[run.y].emplace_back(run.fromX, run.toX);
            join(run.fromX, run.y);
            join(run.toX, run.y);
            if (0 <= run.fromX && run.fromX < rail)
                startsAt[static_cast<std::size_t>(run.fromX)].emplace_back(run.y, run.toX);
        }
    }
    // Each line's stretches as disjoint ones.
    for (auto& [y, spans] : wired) {
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<int, int>> merged;
        for (const auto& span : spans) {
            if (!merged.empty() && span.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, span.second);
            else
                merged.push_back(span);
        }
        spans = std::move(merged);
    }
    auto wiredAt = [&wired](int y, int c) {
        const auto it = wired.find(y);
        if (it == wired.end())
            return false;
        const auto& spans = it->second;
        const auto next = std::upper_bound(spans.begin(), spans.end(), std::make_pair(c, INT_MAX));
        return next != spans.begin() && std::prev(next)->second > c;
    };
    auto joinedAt = [&](long x, int y) {
        const auto it = joined.find(key(x, y));
        return it == joined.end() ? 0 : it->second;
    };
    // Per line, what is joined at the point right of the column looked at; a line not met since
    // the last column that stayed holds what is joined at that column's edge.
    int stretchEnd = rail;
    int stretch = 0;
    std::unordered_map<int, std::pair<int, int>> right;   // line: (stretch, count)
    auto rightOf = [&](int y) -> int& {
        auto& entry = right[y];
        if (entry.first != stretch + 1) {
            entry.first = stretch + 1;
            entry.second = joinedAt(stretchEnd, y);
        }
        return entry.second;
    };
    // A column that no line crosses at all is a gap the user left: it stays, and what stands
    // right of it stays where it was put.
    std::vector<int> lineCrossings(static_cast<std::size_t>(rail) + 1, 0);
    for (const auto& [y, spans] : wired) {
        for (const auto& [from, to] : spans) {
            const int a = std::clamp(from, 0, rail);
            const int b = std::clamp(to, 0, rail);
            if (a < b) {
                ++lineCrossings[static_cast<std::size_t>(a)];
                --lineCrossings[static_cast<std::size_t>(b)];
            }
        }
    }
    std::vector<bool> removed(static_cast<std::size_t>(rail), false);
    int running = 0;
    int lineRunning = 0;
    std::vector<int> covered(static_cast<std::size_t>(rail), 0);
    for (int c = 0; c < rail; ++c) {
        running += crossings[static_cast<std::size_t>(c)];
        lineRunning += lineCrossings[static_cast<std::size_t>(c)];
        // A column of nothing counts as held.
        covered[static_cast<std::size_t>(c)] = lineRunning == 0 ? 1 : running;
    }
    int toGo = rail - minimumColumns;
    for (int c = rail - 1; c >= 0 && toGo > 0; --c) {
        bool goes = covered[static_cast<std::size_t>(c)] == 0;
        for (std::size_t k = 0; goes && k < linesAt[static_cast<std::size_t>(c)].size(); ++k) {
            const int y = linesAt[static_cast<std::size_t>(c)][k];
            if (!wiredAt(y, c) && rightOf(y) > 0)
                goes = false;
        }
        if (!goes) {
            stretchEnd = c;
            ++stretch;
            continue;
        }
        removed[static_cast<std::size_t>(c)] = true;
        --toGo;
        // The column's two edges are one point now, without the lines whose columns all went.
        for (const int y : linesAt[static_cast<std::size_t>(c)])
            rightOf(y) += joinedAt(c, y);
        for (const auto& [y, end] : startsAt[static_cast<std::size_t>(c)])
            if (end <= stretchEnd)
                rightOf(y) -= 2;
    }
    return removed;
}

void CRung::LaySkippedCells(TSkippedCells& skipped, const std::vector<bool>* removed)
{
    std::vector<TLineRun> runs;
    for (const TLineRun& run : skipped.runs) {
        for (int x = run.fromX; x < run.toX; ++x) {
            if (removed && x >= 0 && static_cast<std::size_t>(x) < removed->size() && (*removed)[static_cast<std::size_t>(x)])
                continue;
            if (!runs.empty() && runs.back().y == run.y && runs.back().toX == x)
                ++runs.back().toX;
            else
                runs.push_back({run.y, x, x + 1});
        }
    }
    skipped.runs.clear();
    InsertLineRuns(runs);
}

bool CRung::RemoveHorizontalLine(int minimumColumns, TWinPoint& cursor, TSkippedCells* skipped, bool* cursorColumnShed)
{
    if (cursorColumnShed)
        *cursorColumnShed = false;
    const int rail = GetRightPowerRailPos().x;
    const std::vector<bool> removed = LineOnlyColumns(rail, minimumColumns, skipped ? &skipped->runs : nullptr);
    // Cells a layout left out for this removal go in where it keeps their columns; every element
    // then moves once (a rung a thousand columns wide sheds them in one pass, not one per column).
    if (skipped)
        LaySkippedCells(*skipped, &removed);
    if (removed.empty())
        return false;
    // Removed columns left of each column.
    std::vector<int> before(static_cast<std::size_t>(rail) + 1, 0);
    for (int c = 0; c < rail; ++c)
        before[static_cast<std::size_t>(c) + 1] = before[static_cast<std::size_t>(c)] + (removed[static_cast<std::size_t>(c)] ? 1 : 0);
    const int gone = before.back();
    if (gone == 0)
        return false;
    auto removedBefore = [&](int x) { return before[static_cast<std::size_t>(std::clamp(x, 0, rail))]; };

    std::vector<std::unique_ptr<CRungElement>> kept;
    std::vector<std::unique_ptr<CRungElement>> all = ReleaseAll();
    kept.reserve(all.size());
    for (auto& p : all) {
        CRungElement& e = *p;
        const TWinPoint in = e.GetInPos(0);
        const TWinPoint out = e.GetOutPos();
        const int shift = removedBefore(in.x);
        if (e.GetCoilType() == kHorizontalLine && in.x < out.x && in.x < rail) {
            // The line keeps every column but the removed ones; a line of removed columns goes.
            const int width = out.x - in.x - (removedBefore(out.x) - shift);
            if (width <= 0)
                continue;
            e.SetInPos(TWinPoint(in.x - shift, in.y), 0);
            e.SetOutPos(TWinPoint(in.x - shift + width, out.y));
        } else if (shift > 0) {
            MoveElementBy(e, -shift, 0);
        }
        kept.push_back(std::move(p));
    }
    for (auto& p : kept)
        Append(std::move(p));
    if (cursorColumnShed && 0 <= cursor.x && cursor.x < rail)
        *cursorColumnShed = removed[static_cast<std::size_t>(cursor.x)];
    cursor.x -= removedBefore(cursor.x);
    SetLadderColumns(static_cast<unsigned short>(rail - gone));
    return true;
}

bool CRung::AdjustMultiInputCoil(int column, int line, int inputsBelow)
{
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        CRungElement& e = *(*this)[i];
        if (e.GetInPos(0).x != column || e.nInputs() <= 1)
            continue;
        const int inputs = e.nInputs();
        const int row = inputsBelow <= inputs - 2 ? inputs - inputsBelow - 1 : 1;
        e.SetInPos(TWinPoint(column, line), static_cast<uint8_t>(row));
        return true;
    }
    return false;
}

// ---- searching ----

void CRung::SearchAndReplaceTagName(const std::string& oldName, const std::string& newName)
{
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        CRungElement& e = *(*this)[i];
        for (int n = 0; n < e.nOperands(); ++n) {
            const std::string operand = e.GetOperand(n);
            if (!operand.empty() && operand == oldName)
                e.SetOperand(n, newName);
        }
    }
}

bool CRung::FindString(const std::string& text, unsigned flags, CSymbolTable* symbols, TWinPoint& position,
                       unsigned&) const
{
    if ((flags & 7u) == 0)
        return false;
    const bool forwards = (flags & (16u | 32u)) != 0;
    const TWinPoint start = position;

    auto matches = [&](const std::string& operand) {
        const std::string allocation = symbols ? symbols->GetAllocationNumber(operand) : operand;
        if ((flags & 1u) && operand.find(text) != std::string::npos)
            return true;
        if ((flags & 2u) && !allocation.empty() && !text.empty() && COperand(allocation).IsSameAs(COperand(text)))
            return true;
        if ((flags & 4u) && symbols && symbols->GetComment(operand).find(text) != std::string::npos)
            return true;
        return false;
    };

    const int count = GetItemsInContainer();
    for (int k = 0; k < count; ++k) {
        const CRungElement& e = *(*this)[forwards ? k : count - 1 - k];
        const TWinPoint in = e.GetInPos(0);
        if (forwards ? (in.y < start.y || (in.y == start.y && in.x < start.x))
                     : (in.y > start.y || (in.y == start.y && in.x > start.x)))
            continue;
        const int operands = e.nOperands();
        for (int m = 0; m < operands; ++m) {
            const int n = forwards ? m : operands - 1 - m;
            position = in;
            if (matches(e.GetOperand(n)))
                return true;
        }
    }
    return false;
}

void CRung::SetUsedInformationToSymbolTable(CSymbolTable* symbols, CPlc* plc) const
{
    if (!symbols)
        return;
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        for (int n = 0; n < e.nOperands(); ++n) {
            const std::string operand = e.GetOperand(n);
            if (operand.empty())
                continue;
            if (symbols->Find(operand)) {
                symbols->SetIsUsed(operand, true);
            } else if (plc && plc->IsAllocationNumberValid(operand) &&
                       !std::isdigit(static_cast<unsigned char>(operand[0]))) {
                symbols->Add(operand, std::string(), operand);
                symbols->SetIsUsed(operand, true);
            }
        }
        for (int k = 0; k < e.GetCommunicationDataItemsInContainer(); ++k) {
            const std::string item = e.GetCommunicationData(k);
            if (item.empty() || item[0] != '<')
                continue;
            const std::size_t blank = item.find(' ', 1);
            const std::string operand = item.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
            const std::string tag = symbols->GetTagName(operand);
            if (!tag.empty())
                symbols->SetIsUsed(tag, true);
        }
    }
}
