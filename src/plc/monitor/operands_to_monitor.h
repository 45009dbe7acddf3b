#pragma once
// The monitored operands of the whole program: each entry is one operand read once per step,
// with the views it refreshes and the values of its last read.
#include <cstdint>
#include <memory>
#include <vector>

#include "plc/monitor/monitored_plc.h"
#include "plc/operand.h"

class IMonitorView;

// One view of a monitored operand.
struct CItemToUpdate {
    unsigned char kind = 0;          // TMonitorKind
    IMonitorView* view = nullptr;    // not owned
    // The view's own index of the item; as wide as an int, so that a window with more than
    // 255 monitor items never hands a value to the wrong one.
    int key = 0;
    unsigned char unit = 0;          // the access unit the view asked for (1 = one bit)
    unsigned int bit = 0;            // a bit monitored through its word: the bit's position
};

class CItemToUpdateList {
public:
    std::vector<std::unique_ptr<CItemToUpdate>>& Items() { return items_; }
    const std::vector<std::unique_ptr<CItemToUpdate>>& Items() const { return items_; }

protected:
    std::vector<std::unique_ptr<CItemToUpdate>> items_;
};

class COperandToMonitor : public CItemToUpdateList {
public:
    COperandToMonitor(const COperand& operand, unsigned char unit, std::unique_ptr<CItemToUpdate> firstItem,
                      TMonitoredPlc plc = {});

    const COperand& GetOperand() const { return operand_; }
    // A number no other entry of the run has had: a read handed to the line finds its entry again
    // by it, never another one made since in its place.
    std::uint64_t Serial() const { return serial_; }
    // The PLC whose operand it is: only a step that serves that PLC reads it.
    const TMonitoredPlc& GetPlc() const { return plc_; }
    unsigned char GetUnit() const { return unit_; }
    void SetUnit(unsigned char unit) { unit_ = unit; }
    bool IsChanged() const { return changed_ != 0; }
    void SetChanged(bool changed) { changed_ = changed ? 1 : 0; }
    // The PLC refused the last read: its views show the refusal, and the next value read goes
    // to them whatever it is.
    bool IsRefused() const { return refused_; }
    void SetRefused(bool refused) { refused_ = refused; }

    // False when nothing has been stored at that index yet.
    bool GetValue(unsigned char index, int& value) const;
    // Values are stored in ascending index order; a gap is filled with zeros.
    void SetValue(unsigned char index, int value);

    // Key -1: every item of that kind and view; otherwise the last one with that key too.
    // While a step runs the items are only marked gone (no view, no kind) and dropped after it.
    void RemoveItems(unsigned char kind, const IMonitorView* view, int key, bool deferred = false);
    // Drops the items marked gone.
    void PurgeGoneItems();
    bool HasLiveItems() const;

private:
    COperand operand_;
    std::uint64_t serial_;
    TMonitoredPlc plc_;
    unsigned char unit_;
    std::unique_ptr<std::vector<int>> lastValues_;
    unsigned char changed_ = 1;
    bool refused_ = false;
};

class COperandsToMonitorArray {
public:
    // Bit items are re-addressed to their word; ladder-window items share one entry per operand
    // of one PLC.
    void AddOperand(const COperand& operand, std::unique_ptr<CItemToUpdate> item, const TMonitoredPlc& plc = {});
    void RemoveItems(unsigned char kind, const IMonitorView* view, int key);
    void Clear();

    // A monitoring step hands values to the views, which may unregister or clear while it runs:
    // until EndStep, removed items are only marked gone, so that the step never touches a freed
    // entry or item.
    void BeginStep() { ++steps_; }
    void EndStep();

    std::size_t Count() const { return entries_.size(); }
    COperandToMonitor& Entry(std::size_t index) { return *entries_[index]; }
    std::vector<std::unique_ptr<COperandToMonitor>>& Entries() { return entries_; }

private:
    std::vector<std::unique_ptr<COperandToMonitor>> entries_;
    int steps_ = 0;
    bool purge_ = false;
};

// Entry unit of a timer/counter read.
inline constexpr unsigned char kTimerCounterUnit = 6;
// Entry unit of a double-word read.
inline constexpr unsigned char kDoubleWordUnit = 11;
