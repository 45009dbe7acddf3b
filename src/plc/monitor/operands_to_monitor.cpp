// The list of monitored operands and how a view's item joins it.
#include "plc/monitor/operands_to_monitor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "plc/monitor/monitor_view.h"

namespace {

// Incremented before use, so the first entry gets serial 1, and an erased entry's number is not
// handed out again.
std::uint64_t lastEntrySerial = 0;

// An item removed while a step ran: no kind, no view.
bool IsGone(const CItemToUpdate& item)
{
    return item.kind == 0 && item.view == nullptr;
}

} // namespace

COperandToMonitor::COperandToMonitor(const COperand& operand, unsigned char unit,
                                     std::unique_ptr<CItemToUpdate> firstItem, TMonitoredPlc plc)
    : operand_(operand), serial_(++lastEntrySerial), plc_(std::move(plc)), unit_(unit)
{
    if (firstItem)
        items_.push_back(std::move(firstItem));
}

bool COperandToMonitor::GetValue(unsigned char index, int& value) const
{
    // On failure the caller's `value` is left as it was.
    if (!lastValues_ || index >= lastValues_->size())
        return false;
    value = (*lastValues_)[index];
    return true;
}

void COperandToMonitor::SetValue(unsigned char index, int value)
{
    if (!lastValues_)
        lastValues_ = std::make_unique<std::vector<int>>();
    // Storing index 3 first makes the vector four long; GetValue then succeeds for 0 to 2 as well
    // and gives 0.
    if (index >= lastValues_->size())
        lastValues_->resize(static_cast<std::size_t>(index) + 1, 0);
    (*lastValues_)[index] = value;
}

void COperandToMonitor::RemoveItems(unsigned char kind, const IMonitorView* view, int key, bool deferred)
{
    auto remove = [this, deferred](std::size_t i) {
        // Marking keeps the vector's size and order, so a loop over these items further up the
        // call stack stays valid.
        if (deferred) {
            items_[i]->kind = 0;
            items_[i]->view = nullptr;
        } else {
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    };
    // Walking from the back keeps the indexes still to visit valid after an erase, and makes a
    // keyed removal take the last match.
    for (std::size_t i = items_.size(); i-- > 0;) {
        const CItemToUpdate& item = *items_[i];
        if (item.kind != kind || item.view != view)
            continue;
        if (key == -1) {
            remove(i);
        } else if (item.key == key) {
            remove(i);
            return;
        }
    }
}

void COperandToMonitor::PurgeGoneItems()
{
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const auto& item) { return IsGone(*item); }),
                 items_.end());
}

bool COperandToMonitor::HasLiveItems() const
{
    return std::any_of(items_.begin(), items_.end(), [](const auto& item) { return !IsGone(*item); });
}

namespace {

std::string WordText(char letter, int number, int digits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%c%0*d", letter, digits, number);
    return text;
}

// The operand's own type letter, so that each family keeps its own spelling.
char TypeLetter(const COperand& operand)
{
    const std::string& text = operand.GetText();
    if (text.empty())
        return operand.GetPrefixLetter();
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

} // namespace

void COperandsToMonitorArray::AddOperand(const COperand& given, std::unique_ptr<CItemToUpdate> item,
                                         const TMonitoredPlc& plc)
{
    if (!item)
        return;
    COperand operand(given);
    unsigned char unit = item->unit;
    // Only the entry's unit is raised here; the item keeps the unit its view asked for.
    if (unit == 1)
        unit = 2;
    else if (unit == 4 || unit == 5)
        unit = kTimerCounterUnit;

    // Tests the item's unit, because the local one has already been raised from 1 to 2.
    if (item->unit == 1) {
        const int n = operand.GetNumber();
        const char letter = TypeLetter(operand);
        switch (operand.GetOperandType()) {
        case OperandType::Input:
        case OperandType::Output:
        case OperandType::InternalRelay:
            // The word is named by its number with the last digit zeroed: M0013 gives bit 3 of
            // M0010.
            item->bit = static_cast<unsigned>(n % 10);
            operand.SetText(WordText(letter, n / 10 * 10, 4));
            break;
        case OperandType::ShiftRegister:
            // Shift registers are grouped by eight in plain decimal: R013 gives bit 5 of R008.
            item->bit = static_cast<unsigned>(n % 8);
            operand.SetText(WordText(letter, n / 8 * 8, 3));
            break;
        case OperandType::LinkBit: {
            const std::string& text = operand.GetText();
            const std::size_t point = text.find('.');
            // The bit follows the point: L0100.12 becomes bit 12 of L0100. The mask keeps the
            // position within 0 to 15, and a text without a point means bit 0.
            item->bit = point == std::string::npos ? 0u
                                                   : static_cast<unsigned>(ParseLeadingNumber(text, point + 1)) & 0x0F;
            operand.SetText(WordText(letter, n, 4));
            unit = 3;
            break;
        }
        // Other types keep their text and take bit 0 of the value read.
        default:
            item->bit = 0;
            break;
        }
    }

    // Items of other kinds skip the search and get an entry of their own, even for an operand
    // already listed.
    if (item->kind == mkLadderWindow) {
        for (auto& entry : entries_) {
            // A double word holds the register after it too: a view of the word alone does not
            // share its read, nor the other way round.
            const bool sameWidth = (unit == kDoubleWordUnit) == (entry->GetUnit() == kDoubleWordUnit);
            // During a step this can match an entry whose items are all marked gone; the item
            // added here then keeps EndStep from erasing it.
            if (!sameWidth || entry->GetPlc() != plc || !entry->GetOperand().IsSameAs(operand))
                continue;
            entry->Items().push_back(std::move(item));
            entry->SetChanged(true);
            // The unit is only ever raised, so a view that joins with a smaller unit does not
            // narrow the read of those already there.
            if (unit > entry->GetUnit())
                entry->SetUnit(unit);
            return;
        }
    }
    entries_.push_back(std::make_unique<COperandToMonitor>(operand, unit, std::move(item), plc));
}

void COperandsToMonitorArray::RemoveItems(unsigned char kind, const IMonitorView* view, int key)
{
    if (steps_ > 0) {
        for (auto& entry : entries_)
            entry->RemoveItems(kind, view, key, true);
        purge_ = true;
        return;
    }
    // Backwards again, since an entry that loses its last item is erased on the spot.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        entries_[i]->RemoveItems(kind, view, key);
        if (entries_[i]->Items().empty())
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void COperandsToMonitorArray::Clear()
{
    // During a step the entries stay in the list and in Count until EndStep drops them.
    if (steps_ > 0) {
        for (auto& entry : entries_)
            for (auto& item : entry->Items()) {
                item->kind = 0;
                item->view = nullptr;
            }
        purge_ = true;
        return;
    }
    entries_.clear();
}

void COperandsToMonitorArray::EndStep()
{
    // Steps may nest: with two open, the first EndStep only lowers the count to 1 and the outer
    // one purges. The count does not go below zero.
    if (steps_ > 0 && --steps_ > 0)
        return;
    if (!purge_)
        return;
    purge_ = false;
    for (std::size_t i = entries_.size(); i-- > 0;) {
        entries_[i]->PurgeGoneItems();
        if (entries_[i]->Items().empty())
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
