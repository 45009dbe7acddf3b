#include "ladder/rung_element_list.h"

#include <algorithm>

#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/error_list.h"
#include "ladder/grid_helpers.h"

using namespace grid_helpers;

CRungElementList::CRungElementList(short rungIndex)
    : rungIndex_(rungIndex), errorList_(std::make_unique<CErrorList>())
{
    elements_.reserve(5);
}

CRungElementList::~CRungElementList() = default;

// ---- the owning vector ----

CRungElement* CRungElementList::ItemAt(int index) const
{
    if (index < 0 || index >= GetItemsInContainer())
        return nullptr;
    return elements_[static_cast<std::size_t>(index)].get();
}

int CRungElementList::IndexOf(const CRungElement* element) const
{
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        if (elements_[static_cast<std::size_t>(i)].get() == element)
            return i;
    }
    return -1;
}

void CRungElementList::Append(std::unique_ptr<CRungElement> element)
{
    if (element)
        elements_.push_back(std::move(element));
}

void CRungElementList::AddAt(std::unique_ptr<CRungElement> element, int index)
{
    if (!element)
        return;
    index = std::clamp(index, 0, GetItemsInContainer());
    elements_.insert(elements_.begin() + index, std::move(element));
}

std::unique_ptr<CRungElement> CRungElementList::Detach(int index)
{
    if (index < 0 || index >= GetItemsInContainer())
        return nullptr;
    std::unique_ptr<CRungElement> element = std::move(elements_[static_cast<std::size_t>(index)]);
    elements_.erase(elements_.begin() + index);
    return element;
}

std::unique_ptr<CRungElement> CRungElementList::Detach(const CRungElement* element)
{
    return Detach(IndexOf(element));
}

void CRungElementList::Destroy(int index)
{
    Detach(index);
}

void CRungElementList::Destroy(const CRungElement* element)
{
    Detach(IndexOf(element));
}

void CRungElementList::Flush()
{
    elements_.clear();
}

std::vector<std::unique_ptr<CRungElement>> CRungElementList::ReleaseAll()
{
    std::vector<std::unique_ptr<CRungElement>> all = std::move(elements_);
    elements_.clear();
    return all;
}

// ---- ordered insert ----

bool CRungElementList::InsertOrDelete(std::unique_ptr<CRungElement> element)
{
    if (!element)
        return false;
    if (!InsertElement(element.get()))
        return false; // the unique_ptr deletes the refused element
    (void)element.release();
    return true;
}

int CRungElementList::InsertLineRun(int y, int fromX, int toX)
{
    if (fromX >= toX)
        return 0;
    auto before = [](TWinPoint a, TWinPoint b) { return a.y < b.y || (a.y == b.y && a.x < b.x); };
    // The one pass below relies on the grid order; a line wider than a cell on this line would
    // free cells when a piece replaces it. Either way the cells go in one by one.
    bool simple = !elements_.empty();
    for (std::size_t i = 1; simple && i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        if (i >= 2 && before(e.GetInPos(0), elements_[i - 1]->GetInPos(0)))
            simple = false;
        if (IsExactly<CHorizontalLine>(&e) && e.GetInPos(0).y == y && e.GetOutPos().x - e.GetInPos(0).x > 1)
            simple = false;
    }
    if (!simple) {
        int laid = 0;
        for (int x = fromX; x < toX; ++x)
            laid += InsertOrDelete(std::make_unique<CHorizontalLine>(TWinPoint(x, y))) ? 1 : 0;
        return laid;
    }

    // What the cell's insert meets, decided by the first element in list order that overlaps it
    // (as FindElementOverlapping finds it), then by the elements that start in the cell.
    enum : uint8_t { kUndecided, kFree, kRefused };
    const std::size_t n = static_cast<std::size_t>(toX - fromX);
    std::vector<uint8_t> verdict(n, kUndecided);
    std::vector<int> startsHere(n, -1);     // first element from index 1 starting in the cell
    std::vector<uint8_t> startCount(n, 0);  // how many do
    auto decide = [&](int x, const CRungElement& q) {
        uint8_t& v = verdict[static_cast<std::size_t>(x - fromX)];
        if (v == kUndecided)
            v = q.GetInPos(0).x == x ? kFree : kRefused;
    };
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        const TWinPoint in = e.GetInPos(0);
        if (in.y == y && in.x >= fromX && in.x < toX) {
            const std::size_t c = static_cast<std::size_t>(in.x - fromX);
            if (startsHere[c] < 0)
                startsHere[c] = static_cast<int>(i);
            if (startCount[c] < 2)
                ++startCount[c];
        }
        const uint16_t t = e.GetCoilType();
        if (t == kVerticalLine || t == kRightRail)
            continue;
        if (in.x >= fromX && in.x < toX && in.y <= y && y <= LastInput(e).y)
            decide(in.x, e);
        if (in.y == y) {
            const int last = std::min(in.x + e.Size().width - 1, toX - 1);
            for (int x = std::max(in.x, fromX); x <= last; ++x)
                decide(x, e);
        }
    }

    // Cells an element starts in: a line after a vertical line or the rail, or in place of a
    // one-cell line; anything else keeps its cell.
    std::vector<bool> lay(n, false);
    int laid = 0;
    for (std::size_t c = 0; c < n; ++c) {
        if (verdict[c] == kRefused)
            continue;
        const int first = startsHere[c];
        if (first < 0) {
            lay[c] = true;
            continue;
        }
        const CRungElement* e = elements_[static_cast<std::size_t>(first)].get();
        if (IsExactly<CVerticalLine>(e) || IsExactly<CRightPowerRail>(e)) {
            if (startCount[c] == 1) {
                lay[c] = true;
                continue;
            }
            e = elements_[static_cast<std::size_t>(first) + 1].get();
        }
        if (IsExactly<CHorizontalLine>(e)) {
            const std::size_t k = static_cast<std::size_t>(IndexOf(e));
            elements_[k] = std::make_unique<CHorizontalLine>(TWinPoint(fromX + static_cast<int>(c), y));
            ++laid;
        }
    }

    // Merge: each new line goes after every element that does not come after its cell.
    std::vector<std::unique_ptr<CRungElement>> merged;
    merged.reserve(elements_.size() + n);
    merged.push_back(std::move(elements_[0]));
    std::size_t i = 1;
    for (std::size_t c = 0; c < n; ++c) {
        if (!lay[c])
            continue;
        const TWinPoint cell(fromX + static_cast<int>(c), y);
        while (i < elements_.size() && !before(cell, elements_[i]->GetInPos(0)))
            merged.push_back(std::move(elements_[i++]));
        merged.push_back(std::make_unique<CHorizontalLine>(cell));
        ++laid;
    }
    while (i < elements_.size())
        merged.push_back(std::move(elements_[i++]));
    elements_ = std::move(merged);
    return laid;
}

bool CRungElementList::InsertElement(CRungElement* element)
{
    if (!element)
        return false;
    const int n = GetItemsInContainer();
    const uint16_t type = element->GetCoilType();
    const TWinPoint in = element->GetInPos(0);

    if (n == 0) {
        elements_.emplace_back(element);
        return true;
    }
    if (type == kLeftRail) {
        if (elements_[0]->GetCoilType() == kLeftRail)
            elements_.erase(elements_.begin());
        elements_.emplace(elements_.begin(), element);
        return true;
    }
    if (type == kVerticalLine && in.x == 0)
        return false;

    // Elements that the new one's further inputs would overlap make way for it. They are held
    // aside, not deleted, until the insert is sure: a refused insert puts them back as they were.
    std::vector<std::pair<int, std::unique_ptr<CRungElement>>> heldAside;
    auto refuse = [&]() {
        for (auto it = heldAside.rbegin(); it != heldAside.rend(); ++it)
            elements_.insert(elements_.begin() + it->first, std::move(it->second));
        return false;
    };
    for (int i = 1; i < element->nInputs(); ++i) {
        CRungElement* q = FindElementOverlapping(element->GetInPos(static_cast<uint8_t>(i)));
        if (!q || !(*q != *element))
            continue;
        // The first element from index 1 that starts where q starts, as the point delete finds it.
        const TWinPoint at = q->GetInPos(0);
        for (int k = 1; k < GetItemsInContainer(); ++k) {
            CRungElement* e = elements_[static_cast<std::size_t>(k)].get();
            uint16_t t = e->GetCoilType();
            if (t == kVerticalLine || t == kRightRail || e->GetInPos(0) != at)
                continue;
            heldAside.emplace_back(k, Detach(k));
            break;
        }
    }

    if (CRungElement* q = FindElementOverlapping(in); q && q->GetInPos(0).x != in.x)
        return refuse();

    const int count = GetItemsInContainer();
    int k = -1;
    for (int i = 1; i < count; ++i) {
        TWinPoint p = elements_[static_cast<std::size_t>(i)]->GetInPos(0);
        if (p.y > in.y || (p.y == in.y && p.x >= in.x)) {
            k = i;
            break;
        }
    }
    if (k < 0) {
        elements_.emplace_back(element);
        return true;
    }

    const bool newIsVertical = IsExactly<CVerticalLine>(element);
    CRungElement* e = elements_[static_cast<std::size_t>(k)].get();
    if (e->GetInPos(0) == in) {
        if (!newIsVertical && (IsExactly<CVerticalLine>(e) || IsExactly<CRightPowerRail>(e))) {
            if (k == count - 1) {
                elements_.emplace_back(element);
                return true;
            }
            ++k;
            e = elements_[static_cast<std::size_t>(k)].get();
        }
        if (e->GetInPos(0) == in) {
            if (newIsVertical && IsExactly<CVerticalLine>(e)) {
                if (element->GetOutPos().y <= e->GetOutPos().y)
                    return refuse();
                elements_[static_cast<std::size_t>(k)].reset(element);
                return true;
            }
            if (IsExactly<CHorizontalLine>(element) && !IsExactly<CHorizontalLine>(e))
                return refuse(); // a line never replaces an element
            if (!newIsVertical) {
                elements_[static_cast<std::size_t>(k)].reset(element);
                RemoveCoveredAfter(elements_, k);
                return true;
            }
        }
    }
    elements_.emplace(elements_.begin() + k, element);
    RemoveCoveredAfter(elements_, k);
    return true;
}

// ---- point searches ----

CRungElement* CRungElementList::FindElementAt(TWinPoint point) const
{
    for (const auto& e : elements_) {
        if (IsVerticalOrRail(e->GetCoilType()))
            continue;
        if (e->GetInPos(0) == point)
            return e.get();
    }
    return nullptr;
}

namespace {

// From index 1, skipping vertical lines and the right rail: the element that starts at the point.
int IndexOfElementStartingAt(const std::vector<std::unique_ptr<CRungElement>>& elements, TWinPoint point)
{
    for (std::size_t i = 1; i < elements.size(); ++i) {
        uint16_t t = elements[i]->GetCoilType();
        if (t == kVerticalLine || t == kRightRail)
            continue;
        if (elements[i]->GetInPos(0) == point)
            return static_cast<int>(i);
    }
    return -1;
}

int IndexOfVerticalLineStartingAt(const std::vector<std::unique_ptr<CRungElement>>& elements, TWinPoint point)
{
    for (std::size_t i = 1; i < elements.size(); ++i) {
        if (elements[i]->GetCoilType() == kVerticalLine && elements[i]->GetInPos(0) == point)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

bool CRungElementList::DeleteElementAt(TWinPoint point)
{
    int i = IndexOfElementStartingAt(elements_, point);
    if (i < 0)
        return false;
    Destroy(i);
    return true;
}

std::unique_ptr<CRungElement> CRungElementList::DetachElementAt(TWinPoint point)
{
    return Detach(IndexOfElementStartingAt(elements_, point));
}

CRungElement* CRungElementList::FindVerticalLineAt(TWinPoint point) const
{
    for (const auto& e : elements_) {
        if (e->GetCoilType() == kVerticalLine && e->GetInPos(0) == point)
            return e.get();
    }
    return nullptr;
}

bool CRungElementList::DeleteVerticalLineAt(TWinPoint point)
{
    int i = IndexOfVerticalLineStartingAt(elements_, point);
    if (i < 0)
        return false;
    Destroy(i);
    return true;
}

std::unique_ptr<CRungElement> CRungElementList::DetachVerticalLineAt(TWinPoint point)
{
    return Detach(IndexOfVerticalLineStartingAt(elements_, point));
}

CRungElement* CRungElementList::FindElementCovering(TWinPoint point) const
{
    for (const auto& e : elements_) {
        if (IsVerticalOrRail(e->GetCoilType()))
            continue;
        if (InputColumnCovers(*e, point) || FirstLineCovers(*e, point) || RectangleCovers(*e, point))
            return e.get();
    }
    return nullptr;
}

CRungElement* CRungElementList::FindElementOverlapping(TWinPoint point) const
{
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        uint16_t t = e.GetCoilType();
        if (t == kVerticalLine || t == kRightRail)
            continue;
        if (InputColumnCovers(e, point) || FirstLineCovers(e, point))
            return elements_[i].get();
    }
    return nullptr;
}

int CRungElementList::FindIndexByOutPos(TWinPoint point) const
{
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        if (e.GetInPos(0).y > point.y)
            break;
        if (e.GetCoilType() == kVerticalLine)
            continue;
        if (e.GetOutPos() == point)
            return static_cast<int>(i);
    }
    return -1;
}

int CRungElementList::FindIndexByInputPos(TWinPoint point) const
{
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        if (HasInputAt(*elements_[i], point))
            return static_cast<int>(i);
    }
    return -1;
}

int CRungElementList::FindInputElementIndex(TWinPoint point) const
{
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        if (e.GetInPos(0).y > point.y)
            break;
        if (e.GetCoilType() == kVerticalLine)
            continue;
        if (HasInputAt(e, point))
            return static_cast<int>(i);
    }
    return -1;
}

int CRungElementList::FindIndexEndingAt(TWinPoint point) const
{
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        if (e.GetOutPos() == point)
            return static_cast<int>(i);
        if (e.GetCoilType() == kVerticalLine && PassesFromAbove(e, point))
            return static_cast<int>(i);
    }
    return -1;
}

int CRungElementList::FindVerticalLineThrough(TWinPoint point) const
{
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        if (e.GetInPos(0).y > point.y)
            break;
        if (e.GetCoilType() == kVerticalLine && PassesFromAbove(e, point))
            return static_cast<int>(i);
    }
    return -1;
}

int CRungElementList::FindVerticalLineStartingAt(TWinPoint point) const
{
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        if (e.GetInPos(0).y > point.y)
            break;
        if (IsExactly<CVerticalLine>(&e) && e.GetInPos(0) == point)
            return static_cast<int>(i);
    }
    return -1;
}

// ---- rails and extent ----

TWinSize CRungElementList::GetExtent() const
{
    int columns = 0;
    int lines = 0;
    for (const auto& e : elements_) {
        uint16_t t = e->GetCoilType();
        if (t == kLeftRail || t == kRightRail)
            continue;
        TWinPoint in = e->GetInPos(0);
        int right;
        int lower;
        if (t == kVerticalLine) {
            right = in.x;
            lower = e->GetOutPos().y + 1;
        } else if (e->nInputs() > 1) {
            right = in.x + e->Size().width;
            lower = e->GetInPos(static_cast<uint8_t>(e->nInputs() - 1)).y + 1;
        } else {
            TWinSize size = e->Size();
            right = in.x + size.width;
            lower = in.y + size.height;
        }
        columns = std::max(columns, right);
        lines = std::max(lines, lower);
    }
    return TWinSize(columns, lines);
}

void CRungElementList::RemovePowerRails()
{
    for (int i = GetItemsInContainer() - 1; i >= 0; --i) {
        uint16_t t = elements_[static_cast<std::size_t>(i)]->GetCoilType();
        if (t == kLeftRail || t == kRightRail)
            Destroy(i);
    }
}

void CRungElementList::AddPowerRails(int columns, int lines)
{
    RemovePowerRails();
    InsertOrDelete(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), lines));
    InsertOrDelete(std::make_unique<CRightPowerRail>(TWinPoint(columns, 0), lines));
    for (int i = GetItemsInContainer() - 1; i >= 0; --i) {
        const CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        if (e.GetCoilType() == kVerticalLine && e.GetInPos(0).x == columns)
            Destroy(i);
    }
}

void CRungElementList::SetRailExtent(int columns, int lines)
{
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        uint16_t t = e.GetCoilType();
        if (t == kLeftRail) {
            e.SetOutPos(TWinPoint(e.GetInPos(0).x, lines));
        } else if (t == kRightRail) {
            int column = e.GetInPos(0).x;
            e.SetOutPos(TWinPoint(column, lines));
            if (column != columns)
                MoveRightRail(columns, column);
            return;
        }
    }
}

TWinPoint CRungElementList::GetRightPowerRailPos()
{
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        if (elements_[i]->GetCoilType() == kRightRail)
            return elements_[i]->GetInPos(0);
    }
    TWinSize extent = GetExtent();
    InsertOrDelete(std::make_unique<CRightPowerRail>(TWinPoint(extent.width, 0), extent.height));
    return TWinPoint(extent.width, 0);
}

bool CRungElementList::HasOnlyPowerRails() const
{
    // Index 0 counts too unless it is the left rail: a rail-less rung holding one contact has
    // something to convert.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        uint16_t t = elements_[i]->GetCoilType();
        if (t != kLeftRail && t != kRightRail)
            return false;
    }
    return true;
}

// ---- whole columns and lines ----

void CRungElementList::InsertColumn(int column)
{
    std::vector<std::unique_ptr<CRungElement>> collected;
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        CRungElement& e = *elements_[i];
        TWinPoint in = e.GetInPos(0);
        if (in.x < column)
            continue;
        uint16_t t = e.GetCoilType();
        if (t == kVerticalLine && in.x == column)
            continue;
        if (in.x == column) {
            if (t == kRightRail) {
                for (int y = in.y; y < e.GetOutPos().y; ++y) {
                    if (FindIndexByOutPos(TWinPoint(column, y)) >= 0)
                        collected.push_back(std::make_unique<CHorizontalLine>(TWinPoint(column, y)));
                }
            } else {
                for (int k = 0; k < e.nInputs(); ++k)
                    collected.push_back(std::make_unique<CHorizontalLine>(e.GetInPos(static_cast<uint8_t>(k))));
            }
        }
        MoveElementBy(e, 1, 0);
    }
    for (auto it = collected.rbegin(); it != collected.rend(); ++it)
        InsertOrDelete(std::move(*it));
}

void CRungElementList::DeleteColumn(int column)
{
    for (int i = GetItemsInContainer() - 1; i >= 1; --i) {
        const CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        if (e.GetCoilType() != kVerticalLine && e.GetInPos(0).x <= column && column < e.GetOutPos().x)
            Destroy(i);
    }
    for (auto& p : elements_) {
        CRungElement& e = *p;
        if (IsExactly<CLeftPowerRail>(&e))
            continue;
        TWinPoint in = e.GetInPos(0);
        if (in.x < column)
            continue;
        if (e.GetCoilType() == kVerticalLine && in.x == column)
            continue;
        MoveElementBy(e, -1, 0);
    }
    for (int i = GetItemsInContainer() - 1; i >= 1; --i) {
        const CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        if (e.GetCoilType() == kVerticalLine && e.GetInPos(0).x == 0)
            Destroy(i);
    }
    for (int i = GetItemsInContainer() - 1; i >= 2; --i) {
        const CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        if (e.GetCoilType() != kVerticalLine)
            continue;
        if (e.GetInPos(0).x == 0) {
            Destroy(i);
            continue;
        }
        const CRungElement& before = *elements_[static_cast<std::size_t>(i - 1)];
        if (e.GetInPos(0).x == column && before.GetCoilType() == kVerticalLine && before.GetInPos(0) == e.GetInPos(0))
            Destroy(i);
    }
}

int CRungElementList::InsertLine(TWinPoint point)
{
    const int a = point.y;
    int max = 1;
    std::vector<std::unique_ptr<CRungElement>> collected;
    for (auto& p : elements_) {
        CRungElement& e = *p;
        max = std::max(max, e.GetOutPos().y);
        if (IsExactly<CLeftPowerRail>(&e) || IsExactly<CRightPowerRail>(&e)) {
            e.SetOutPos(TWinPoint(e.GetOutPos().x, e.GetOutPos().y + 1));
        } else if (IsExactly<CVerticalLine>(&e)) {
            if (e.GetOutPos().y == a) {
                collected.push_back(std::make_unique<CVerticalLine>(TWinPoint(e.GetInPos(0).x, a)));
            } else if (e.GetInPos(0).y >= a) {
                MoveElementBy(e, 0, 1);
                max = std::max(max, e.GetOutPos().y);
            }
        } else if (e.GetInPos(0).y < a) {
            for (int i = 1; i < e.nInputs(); ++i) {
                TWinPoint input = e.GetInPos(static_cast<uint8_t>(i));
                if (input.y >= a) {
                    e.SetInPos(TWinPoint(input.x, input.y + 1), static_cast<uint8_t>(i));
                    max = std::max(max, input.y + 1);
                }
            }
        } else {
            MoveElementBy(e, 0, 1);
            max = std::max(max, e.GetOutPos().y);
        }
    }
    for (auto& line : collected)
        InsertOrDelete(std::move(line));
    return max + 1;
}

int CRungElementList::DeleteLine(TWinPoint point)
{
    const int a = point.y;
    int result = 0;
    const bool leftRailFirst = !elements_.empty() && elements_[0]->GetCoilType() == kLeftRail;
    if (leftRailFirst)
        result = std::max(1, elements_[0]->GetOutPos().y - 1);

    for (int i = GetItemsInContainer() - 1; i >= 1; --i) {
        const CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        uint16_t t = e.GetCoilType();
        if (t == kLeftRail || t == kRightRail)
            continue;
        if (t == kVerticalLine && a != 0) {
            if (e.GetOutPos().y == a)
                Destroy(i);
        } else if (e.GetInPos(0).y == a) {
            Destroy(i);
        }
    }

    int max = 0;
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        CRungElement& e = *elements_[i];
        uint16_t t = e.GetCoilType();
        if (t == kLeftRail || t == kRightRail) {
            if (e.GetOutPos().y > max)
                max = e.GetOutPos().y - 2;
            continue;
        }
        if (e.GetInPos(0).y < a) {
            for (int k = 1; k < e.nInputs(); ++k) {
                TWinPoint input = e.GetInPos(static_cast<uint8_t>(k));
                TWinPoint above = e.GetInPos(static_cast<uint8_t>(k - 1));
                if (input.y >= a && input.y - above.y > 1)
                    e.SetInPos(TWinPoint(input.x, input.y - 1), static_cast<uint8_t>(k));
                max = std::max(max, e.GetInPos(static_cast<uint8_t>(k)).y);
            }
            max = std::max(max, e.GetOutPos().y);
        } else {
            MoveElementBy(e, 0, -1);
        }
    }
    if (!leftRailFirst)
        result = max + 1;
    return result;
}

// ---- order and the right rail ----

void CRungElementList::SortElements()
{
    if (HasOnlyPowerRails())
        return;
    std::vector<std::unique_ptr<CRungElement>> scratch = ReleaseAll();
    // A stable sort picks the same element as taking the smallest, first on a tie, each time.
    std::stable_sort(scratch.begin(), scratch.end(), [](const auto& l, const auto& r) {
        TWinPoint a = l->GetInPos(0);
        TWinPoint b = r->GetInPos(0);
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    });
    for (auto& e : scratch)
        InsertOrDelete(std::move(e));
}

void CRungElementList::MoveRightRail(int newColumn, int oldColumn)
{
    if (newColumn < oldColumn)
        return;
    std::vector<std::unique_ptr<CRungElement>> collected;
    const int count = GetItemsInContainer();
    for (int i = 0; i < count; ++i) {
        CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        uint16_t t = e.GetCoilType();
        TWinPoint in = e.GetInPos(0);
        if (t == kRightRail) {
            e.SetInPos(TWinPoint(newColumn, in.y), 0);
        } else if (e.ShouldPlaceNextToRPR()) {
            int w = e.Size().width;
            MoveElementTo(e, TWinPoint(newColumn - w, in.y));
            int length = newColumn - w - in.x;
            if (length >= 1)
                collected.push_back(std::make_unique<CHorizontalLine>(in, length));
        } else if (t == kHorizontalLine && e.GetOutPos().x == oldColumn) {
            // A line that carries a timer's output to the rail grows with the rail.
            TWinPoint at = in;
            for (int steps = 0; steps < count; ++steps) {
                int j = FindIndexByOutPos(at);
                if (j < 0)
                    break;
                const CRungElement& source = *elements_[static_cast<std::size_t>(j)];
                if (source.IsTimerEquivalent()) {
                    if (newColumn > oldColumn)
                        collected.push_back(std::make_unique<CHorizontalLine>(e.GetOutPos(), newColumn - oldColumn));
                    break;
                }
                if (source.GetInPos(0) == at)
                    break; // an element without width would hold the walk in place
                at = source.GetInPos(0);
            }
        }
    }
    for (auto it = collected.rbegin(); it != collected.rend(); ++it)
        InsertLinePieces(*this, std::move(*it));
}

void CRungElementList::MoveRightRailTo(int newColumn)
{
    MoveRightRail(newColumn, GetRightPowerRailPos().x);
}
