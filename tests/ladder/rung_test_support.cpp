/*
 * Builds, registers and prints the elements that the rung and grid tests work with. A
 * TScopedTestElements object swaps the test classes into the element registry and later puts the
 * former makers back, so readers that create elements by type get the test classes meanwhile. The
 * builders return owned elements ready to be inserted, and the Layout functions turn the resulting
 * grid into strings to compare.
 */
#include "rung_test_support.h"

#include "elements/rung_element.h"

namespace rung_test {

namespace {

// Gives each class a plain function of the same signature, which the registry can hold. Only the
// position is passed on, so a TWideBox made this way has its default width of 3.
template <typename T>
std::unique_ptr<CRungElement> Make(TWinPoint position)
{
    return std::make_unique<T>(position);
}

std::string Point(TWinPoint p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

} // namespace

// SetElementMaker hands back the maker it replaces, which is kept with its type for the
// destructor.
TScopedTestElements::TScopedTestElements()
{
    const std::pair<int, TElementMaker> rows[] = {
        {1001, &Make<TContact>}, {1003, &Make<TCoil>},    {1056, &Make<TWideBox>},
        {1019, &Make<TTimer>},   {1023, &Make<TCounter>}, {1054, &Make<TTallBox>},
    };
    for (const auto& row : rows)
        previous_.emplace_back(row.first, SetElementMaker(row.first, row.second));
}

// Restores what the constructor found. If two such objects overlap, the later one must go first,
// or its makers outlive it.
TScopedTestElements::~TScopedTestElements()
{
    for (const auto& row : previous_)
        SetElementMaker(row.first, row.second);
}

std::unique_ptr<CRungElement> Contact(int x, int y, const std::string& operand)
{
    auto e = std::make_unique<TContact>(TWinPoint(x, y));
    e->SetOperand(0, operand);
    return e;
}

std::unique_ptr<CRungElement> Coil(int x, int y, const std::string& operand)
{
    auto e = std::make_unique<TCoil>(TWinPoint(x, y));
    e->SetOperand(0, operand);
    return e;
}

std::unique_ptr<CRungElement> Box(int x, int y, int width) { return std::make_unique<TWideBox>(TWinPoint(x, y), width); }
std::unique_ptr<CRungElement> TallBox(int x, int y) { return std::make_unique<TTallBox>(TWinPoint(x, y)); }
std::unique_ptr<CRungElement> Timer(int x, int y) { return std::make_unique<TTimer>(TWinPoint(x, y)); }
std::unique_ptr<CRungElement> Counter(int x, int y) { return std::make_unique<TCounter>(TWinPoint(x, y)); }

std::unique_ptr<CRungElement> HLine(int x, int y, int columns)
{
    return std::make_unique<CHorizontalLine>(TWinPoint(x, y), columns);
}

std::unique_ptr<CRungElement> VLine(int x, int y, int lines)
{
    return std::make_unique<CVerticalLine>(TWinPoint(x, y), lines);
}

std::unique_ptr<CRungElement> LeftRail(int lines) { return std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), lines); }

std::unique_ptr<CRungElement> RightRail(int column, int lines)
{
    return std::make_unique<CRightPowerRail>(TWinPoint(column, 0), lines);
}

// The insert stands to the left of && so that it runs for each element, even after an earlier one
// was refused.
bool InsertAll(CRungElementList& grid, std::vector<std::unique_ptr<CRungElement>> elements)
{
    bool all = true;
    for (auto& e : elements)
        all = grid.InsertOrDelete(std::move(e)) && all;
    return all;
}

// Shows input 0 only, so a counter's second input row does not appear. An element with an empty
// name yields a text that starts with a space.
std::vector<std::string> Layout(const CRungElementList& grid)
{
    std::vector<std::string> out;
    for (int i = 0; i < grid.GetItemsInContainer(); ++i) {
        const CRungElement& e = *grid[i];
        out.push_back(e.GetCoilName() + " " + Point(e.GetInPos(0)) + ">" + Point(e.GetOutPos()));
    }
    return out;
}

std::vector<std::string> LayoutWithoutRails(const CRungElementList& grid)
{
    std::vector<std::string> out;
    for (int i = 0; i < grid.GetItemsInContainer(); ++i) {
        const CRungElement& e = *grid[i];
        // 1036 and 1037 are the coil types of the left and right power rail.
        if (e.GetCoilType() == 1036 || e.GetCoilType() == 1037)
            continue;
        out.push_back(e.GetCoilName() + " " + Point(e.GetInPos(0)) + ">" + Point(e.GetOutPos()));
    }
    return out;
}

} // namespace rung_test
