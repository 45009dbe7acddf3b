// What a rung draws over an area, kept to tell what an edit took out of it.
#include "ladder/drawn_area.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <typeinfo>

#include "elements/rung_element.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung_element_list.h"

using namespace grid_helpers;

namespace {

// The cells the element reaches, as a rectangle: its own cells, its input column, its output; a
// vertical line the cells on both sides of it.
void Reach(const CRungElement& e, TWinPoint& low, TWinPoint& high)
{
    const TWinPoint in = e.GetInPos(0);
    const TWinPoint out = e.GetOutPos();
    const TWinSize size = e.Size();
    if (e.GetCoilType() == kVerticalLine) {
        low = TWinPoint(in.x - 1, in.y);
        high = TWinPoint(in.x, std::max(in.y, out.y));
        return;
    }
    low = in;
    // A width or height of 0 counts as one cell, and an output or last input beyond the box
    // stretches it. With in (2,1), width 1 and out (5,1), high.x is max(2, 4, 2) = 4.
    high = TWinPoint(std::max({in.x + std::max(1, size.width) - 1, out.x - 1, in.x}),
                     std::max({in.y + std::max(1, size.height) - 1, LastInput(e).y, out.y, in.y}));
}

// A 64-bit digest (FNV-1a) of what goes into it.
class TDigest {
public:
    // Digests the value as it lies in memory, so T must have no padding bytes and must not be a
    // handle to its content; text takes the overload below.
    template <class T>
    void Add(T value)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof value; ++i)
            Mix(bytes[i]);
    }
    void Add(const std::string& text)
    {
        for (const char c : text)
            Mix(static_cast<unsigned char>(c));
        // The closing zero keeps neighbouring texts apart: "AB", "C" and "A", "BC" would otherwise
        // digest alike.
        Mix(0);
    }
    std::uint64_t Value() const { return value_; }

private:
    void Mix(unsigned char byte)
    {
        value_ ^= byte;
        value_ *= 1099511628211ull;
    }
    std::uint64_t value_ = 14695981039346656037ull;
};

// What the element is: its class, kind and operands, and with `placed` its points.
std::uint64_t Identity(const CRungElement& e, bool placed)
{
    TDigest digest;
    // This is the address of the type's record, so digests compare only within one run of the
    // program and must not be stored.
    digest.Add(&typeid(e));
    digest.Add(e.GetCoilType());
    // Without the points, an instruction that a layout merely moved keeps its identity; with them,
    // a move counts as a loss.
    if (placed) {
        for (int i = 0; i < e.nInputs(); ++i) {
            const TWinPoint p = e.GetInPos(static_cast<uint8_t>(i));
            digest.Add(p.x);
            digest.Add(p.y);
        }
        digest.Add(e.GetOutPos().x);
        digest.Add(e.GetOutPos().y);
    }
    for (int n = 0; n < e.nOperands(); ++n)
        digest.Add(e.GetOperand(n));
    return digest.Value();
}

std::uint64_t PieceKey(int line, int column)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(line)) << 32) | static_cast<std::uint32_t>(column);
}
int LineOf(std::uint64_t piece) { return static_cast<int>(static_cast<std::uint32_t>(piece >> 32)); }
int ColumnOf(std::uint64_t piece) { return static_cast<int>(static_cast<std::uint32_t>(piece)); }

bool IsInstruction(const CRungElement& e)
{
    const uint16_t t = e.GetCoilType();
    return !IsVerticalOrRail(t) && t != kContinuePrev && t != kContinueNext && !IsExactly<CHorizontalLine>(&e);
}

void SortUnique(std::vector<std::uint64_t>& keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

// The keys must have been through SortUnique, as the halving search relies on their order.
bool Holds(const std::vector<std::uint64_t>& sorted, std::uint64_t key)
{
    return std::binary_search(sorted.begin(), sorted.end(), key);
}

// The order covers the same fields as TDrawnPart's operator==, so equal parts end up side by side
// for unique. The coil type is in neither: two instructions of different types on one cell come
// out as one part.
std::vector<TDrawnPart> InLineOrder(std::vector<TDrawnPart> parts)
{
    std::sort(parts.begin(), parts.end(), [](const TDrawnPart& a, const TDrawnPart& b) {
        return std::tie(a.cell.y, a.cell.x, a.kind) < std::tie(b.cell.y, b.cell.x, b.kind);
    });
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    return parts;
}

} // namespace

CInstructionsKept::CInstructionsKept(const CRungElementList& grid)
{
    for (int i = 0; i < grid.GetItemsInContainer(); ++i)
        if (IsInstruction(*grid[i]))
            instructions_.push_back({Identity(*grid[i], false), grid[i]->GetInPos(0), grid[i]->GetCoilType()});
    std::sort(instructions_.begin(), instructions_.end(),
              [](const TKept& a, const TKept& b) { return a.identity < b.identity; });
}

std::vector<TDrawnPart> CInstructionsKept::MissingFrom(const CRungElementList& now) const
{
    std::vector<std::uint64_t> found;
    for (int i = 0; i < now.GetItemsInContainer(); ++i)
        if (IsInstruction(*now[i]))
            found.push_back(Identity(*now[i], false));
    std::sort(found.begin(), found.end());
    std::vector<TDrawnPart> missing;
    std::size_t k = 0;
    // Both lists ascend by identity, so one pass pairs them off, and duplicates are counted. With
    // A, A, B kept and A, B found, the first A and the B are matched and the second A is missing.
    for (const TKept& kept : instructions_) {
        while (k < found.size() && found[k] < kept.identity)
            ++k;
        if (k < found.size() && found[k] == kept.identity)
            ++k;   // one kept for each
        else
            missing.push_back({TDrawnPart::kInstruction, kept.at, kept.coilType});
    }
    return InLineOrder(std::move(missing));
}

CDrawnArea::CDrawnArea(const CRungElementList& grid, TWinPoint from, TWinPoint to)
{
    for (int i = 0; i < grid.GetItemsInContainer(); ++i) {
        const CRungElement& e = *grid[i];
        // Rails are noted before the area test, so their columns are known even when they stand
        // outside the area.
        if (IsRail(e.GetCoilType())) {
            railColumns_.push_back(e.GetInPos(0).x);
            continue;
        }
        TWinPoint low, high;
        Reach(e, low, high);
        // An element that touches the area is added whole, including its pieces beyond the
        // corners.
        if (low.x <= to.x && high.x >= from.x && low.y <= to.y && high.y >= from.y)
            Add(e);
    }
    Sort();
}

// Null entries are passed over. Rails are skipped without noting their columns, so railColumns_
// stays empty here.
CDrawnArea::CDrawnArea(const std::vector<std::unique_ptr<CRungElement>>& elements)
{
    for (const auto& e : elements)
        if (e && !IsRail(e->GetCoilType()))
            Add(*e);
    Sort();
}

void CDrawnArea::Add(const CRungElement& e)
{
    const TWinPoint in = e.GetInPos(0);
    const TWinPoint out = e.GetOutPos();
    if (IsExactly<CHorizontalLine>(&e)) {
        // The end point is exclusive: a wire from column 2 to 5 gives pieces 2, 3 and 4.
        for (int x = in.x; x < out.x; ++x)
            across_.push_back(PieceKey(in.y, x));
        return;
    }
    if (IsExactly<CVerticalLine>(&e)) {
        for (int y = in.y; y < out.y; ++y)
            down_.push_back(PieceKey(y, in.x));
        return;
    }
    const TWinSize size = e.Size();
    // Whatever is not a plain line lands here; keeping rails out is up to the constructors. The
    // box and last input line are stored only for the `spared` test in MissingFrom.
    instructions_.push_back(
        {Identity(e, true), in, std::max(1, size.width), std::max(1, size.height), LastInput(e).y, e.GetCoilType()});
}

// Each constructor must end with this, since MissingFrom and Draws search the lists by order.
// Repeated pieces collapse, while repeated instructions stay and are counted.
void CDrawnArea::Sort()
{
    std::sort(instructions_.begin(), instructions_.end(),
              [](const TInstruction& a, const TInstruction& b) { return a.identity < b.identity; });
    SortUnique(across_);
    SortUnique(down_);
}

std::vector<TDrawnPart> CDrawnArea::MissingFrom(const CDrawnArea& now, const TWinPoint* spared,
                                                const std::vector<CRungElementList::TLineRun>* wireTaken) const
{
    // A run's toX is exclusive, like the end of a wire.
    const auto taken = [wireTaken](int x, int y) {
        if (wireTaken)
            for (const CRungElementList::TLineRun& run : *wireTaken)
                if (run.y == y && run.fromX <= x && x < run.toX)
                    return true;
        return false;
    };
    std::vector<TDrawnPart> missing;
    std::size_t k = 0;
    for (const TInstruction& e : instructions_) {
        while (k < now.instructions_.size() && now.instructions_[k].identity < e.identity)
            ++k;
        if (k < now.instructions_.size() && now.instructions_[k].identity == e.identity) {
            ++k;   // one kept for each
            continue;
        }
        const bool typedOver =
            spared && ((e.in.x <= spared->x && spared->x < e.in.x + e.width && e.in.y <= spared->y &&
                        spared->y < e.in.y + e.height) ||
                       (spared->x == e.in.x && e.in.y <= spared->y && spared->y <= e.lastInputLine));
        if (!typedOver)
            missing.push_back({TDrawnPart::kInstruction, e.in, e.coilType});
    }
    for (const std::uint64_t piece : across_)
        if (!Holds(now.across_, piece) && !taken(ColumnOf(piece), LineOf(piece)))
            missing.push_back({TDrawnPart::kWire, TWinPoint(ColumnOf(piece), LineOf(piece))});
    // The rail columns are those of `now`, the drawing after the edit. Column 0 is left out even
    // when `now` has noted no rail.
    for (const std::uint64_t piece : down_)
        if (!Holds(now.down_, piece) && ColumnOf(piece) != 0 &&
            std::find(now.railColumns_.begin(), now.railColumns_.end(), ColumnOf(piece)) == now.railColumns_.end())
            missing.push_back({TDrawnPart::kVerticalLine, TWinPoint(ColumnOf(piece), LineOf(piece))});
    return InLineOrder(std::move(missing));
}

bool CDrawnArea::Draws(const CRungElement& line) const
{
    const TWinPoint in = line.GetInPos(0);
    const TWinPoint out = line.GetOutPos();
    // A line without length has no pieces to look up, so the length test makes it answer false
    // rather than pass as drawn.
    if (IsExactly<CHorizontalLine>(&line) && out.y == in.y && out.x > in.x) {
        for (int x = in.x; x < out.x; ++x)
            if (!Holds(across_, PieceKey(in.y, x)))
                return false;
        return true;
    }
    if (IsExactly<CVerticalLine>(&line) && out.x == in.x && out.y > in.y) {
        for (int y = in.y; y < out.y; ++y)
            if (!Holds(down_, PieceKey(y, in.x)))
                return false;
        return true;
    }
    return false;
}
