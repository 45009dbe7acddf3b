// The rung graph: building it from the grid, and its short-circuit checks.
#include "conversion/ordered_adjacency_list.h"

#include <typeinfo>

#include "conversion/conversion_errors.h"
#include "conversion/parse_tree.h"
#include "elements/line_elements.h"
#include "ladder/error_list.h"
#include "ladder/rung_element_list.h"

namespace {

const std::vector<uint32_t> kNoSuccessors;

// The coil type is asked first: it tells the classes apart cheaply, and the type check then
// keeps out classes derived from the line classes.
template <typename T>
bool IsExactly(const CRungElement* element, uint16_t coilType)
{
    return element != nullptr && element->GetCoilType() == coilType && typeid(*element) == typeid(T);
}

constexpr uint16_t kHorizontalLine = 1016;
constexpr uint16_t kVerticalLine = 1035;
constexpr uint16_t kRightPowerRail = 1037;

bool IsPowerRail(const CRungElement* element)
{
    return dynamic_cast<const CLeftPowerRail*>(element) != nullptr ||
           dynamic_cast<const CRightPowerRail*>(element) != nullptr;
}

// The text a short-circuit message names an element by: its first operand, if it has one.
std::string FirstOperand(const CRungElement* element)
{
    return element->nOperands() > 0 ? element->GetOperand(0) : std::string();
}

} // namespace

COrderedAdjacencyList::COrderedAdjacencyList(uint16_t rungIndex, CErrorList* errors, CRungElementList& rung)
    : rungIndex_(rungIndex), errors_(errors)
{
    BuildFromRung(rung);
}

// The elements stay in the rung; the graph only observes them.
COrderedAdjacencyList::~COrderedAdjacencyList() = default;

const std::vector<uint32_t>& COrderedAdjacencyList::Successors(int position) const
{
    const CIndexList* list = elements_[static_cast<std::size_t>(position)]->GetIndexList();
    return list != nullptr ? list->Items() : kNoSuccessors;
}

void COrderedAdjacencyList::BuildFromRung(CRungElementList& rung)
{
    // Plain lines only carry the wiring; everything else (rails and continuation marks
    // included) gets the next graph position.
    const int count = rung.GetItemsInContainer();
    std::vector<int> map(static_cast<std::size_t>(count), -1);
    int next = 0;
    for (int i = 0; i < count; ++i) {
        const CRungElement* element = rung[i];
        if (IsExactly<CHorizontalLine>(element, kHorizontalLine) || IsExactly<CVerticalLine>(element, kVerticalLine))
            continue;
        map[static_cast<std::size_t>(i)] = next++;
    }

    for (int i = 0; i < count; ++i) {
        if (map[static_cast<std::size_t>(i)] < 0)
            continue;
        CRungElement* element = rung[i];
        if (!IsExactly<CRightPowerRail>(element, kRightPowerRail)) {
            auto mapped = std::make_unique<CIndexList>();
            if (const CIndexList* old = element->GetIndexList()) {
                for (uint32_t index : old->Items()) {
                    // An entry naming a line or no element at all has no place in the graph.
                    if (index < static_cast<uint32_t>(count) && map[index] >= 0)
                        mapped->Add(static_cast<uint32_t>(map[index]));
                }
            }
            element->SetIndexList(mapped.release(), 2);
        }
        elements_.push_back(element);
    }
}

bool COrderedAdjacencyList::CheckRailShortCircuit()
{
    if (elements_.empty())
        return false;
    for (uint32_t position : Successors(0)) {
        if (position < elements_.size() && IsExactly<CRightPowerRail>(elements_[position], kRightPowerRail)) {
            AddConversionError(errors_, rungIndex_, elements_[0]->GetInPos(0), ceRailsShorted,
                               ConversionText(ctRailsShorted));
            return true;
        }
    }
    return false;
}

bool COrderedAdjacencyList::CheckShortCircuits()
{
    const int count = GetItemsInContainer();

    // An element reached twice from one element.
    for (int x = 0; x < count; ++x) {
        const std::vector<uint32_t>& list = Successors(x);
        for (std::size_t k = 1; k < list.size(); ++k) {
            if (list[k] != list[k - 1] || list[k] >= elements_.size())
                continue;
            const CRungElement* reached = elements_[list[k]];
            AddConversionError(errors_, rungIndex_, reached->GetInPos(0), ceShortCircuitEndsAt,
                               ConversionText(ctShortCircuitEndsAt, {FirstOperand(reached)}));
        }
    }

    // Two elements whose outputs overlap.
    for (int x = 0; x + 1 < count; ++x) {
        const std::vector<uint32_t>& xs = Successors(x);
        if (xs.empty())
            continue;
        const CRungElement* ex = elements_[static_cast<std::size_t>(x)];
        for (int y = x + 1; y < count; ++y) {
            const std::vector<uint32_t>& ys = Successors(y);
            if (ys.empty())
                continue;
            const CRungElement* ey = elements_[static_cast<std::size_t>(y)];
            if (xs.front() == ys.front()) {
                if (xs.size() != ys.size()) {
                    const TWinPoint at = IsPowerRail(ex) ? ex->GetInPos(0) : ex->GetOutPos();
                    AddConversionError(errors_, rungIndex_, at, ceShortCircuitStartsAfter,
                                       ConversionText(ctShortCircuitStartsAfter, {FirstOperand(ex)}));
                    break;
                }
                if (xs != ys)
                    AddConversionError(errors_, rungIndex_, ex->GetInPos(0), ceShortCircuitInAreaOf,
                                       ConversionText(ctShortCircuitInAreaOf, {FirstOperand(ey)}));
                continue;
            }
            for (uint32_t successor : ys) {
                bool shared = false;
                for (uint32_t other : xs)
                    shared = shared || other == successor;
                if (shared) {
                    AddConversionError(errors_, rungIndex_, ey->GetInPos(0), ceShortCircuitByPasses,
                                       ConversionText(ctShortCircuitByPasses, {FirstOperand(ey)}));
                    break;
                }
            }
        }
    }
    return errors_ != nullptr && !errors_->IsEmpty();
}
