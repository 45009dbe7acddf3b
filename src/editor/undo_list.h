#pragma once
// The undo records of a ladder window and their list, newest first. A record saves what one edit
// is about to change (the element taken out, a copy of the rung, the rungs taken out, the former
// line count); undoing it puts that back. There is no redo and no depth limit: a save empties
// the list.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"

class CRung;
class CRungElement;
class CRungSnapshot;

using CRungArray = std::vector<std::unique_ptr<CRung>>;
using CElementCopies = std::vector<std::unique_ptr<CRungElement>>;

// What a record takes back; the caption of each is a string of the table (302 + kind, with
// exceptions noted in the window's caption code).
enum TUndoKind : uint8_t {
    ukElementAdd = 1,
    ukElementDelete = 2,
    ukCoilArrayInsert = 3,
    ukCoilArrayDelete = 4,
    ukRungSize = 5,
    ukRungDelete = 6,
    ukRungAdd = 7,
    ukRungReplace = 8,
    ukLineInsert = 9,
    ukLineAppend = 10,
    ukLineDelete = 11,
    ukColumnInsert = 12,
    ukColumnAppend = 13,
    ukColumnDelete = 14,
    ukLineDraw = 15,
    ukWideElementAdd = 16,
    ukRungJoin = 17,
    ukRungSplit = 18,
    ukRungEnable = 19,
    ukRungDisable = 20,
    ukRungArrayDelete = 21,
    ukRungArrayInsert = 22,
    ukContinuationLines = 23,
    // An element edited through its dialog: a copy of the rung before the dialog.
    ukElementEdit = 24,
    // A rung comment changed: a copy of the rung before the change.
    ukRungComment = 25,
};

// A tag as it was before an edit added or changed it (a paste brings the copy's tags along).
struct TTagBefore {
    std::string tag;
    bool existed = false;
    std::string comment;
    std::string allocationNumber;
};

struct CUndoItem {
    uint8_t kind = 0;
    uint16_t rungIndex = 0;
    TWinPoint position;
    std::unique_ptr<CRungElement> element;
    // The rung the record puts back: one taken out of the document, or a copy of one as it was,
    // kept in little memory until it is put back (see CRungSnapshot). Read it through Rung().
    std::unique_ptr<CRung> rung;
    std::unique_ptr<CRungSnapshot> snapshot;
    std::unique_ptr<CRungArray> rungs;
    uint16_t lines = 0;
    // Rungs a paste inserted.
    uint16_t count = 0;
    int coilType = -1;
    // The top record of an edit that pushed several: the list's length before that edit. One
    // Undo takes back records until the list is that short again (-1: this record alone).
    int groupBase = -1;
    // The tags the edit added or changed, as they were before it: undone, the tag table is as
    // it was too.
    std::vector<TTagBefore> tags;
    // Given by the list when the record is pushed, one number a record: a command that asks a
    // question after pushing its record tells by it whether the record is still there afterwards.
    std::uint64_t serial = 0;

    CUndoItem();
    ~CUndoItem();
    // Whether the record holds a rung; the rung (made from the snapshot the first time), or null;
    // the rung handed over.
    bool HoldsRung() const { return rung || snapshot; }
    CRung* Rung();
    std::unique_ptr<CRung> TakeRung();
    CUndoItem(const CUndoItem&) = delete;
    CUndoItem& operator=(const CUndoItem&) = delete;
};

class CUndoList {
public:
    void Push(std::unique_ptr<CUndoItem> item)
    {
        item->serial = ++pushed_;
        items_.push_front(std::move(item));
    }
    // The number the last record pushed was given (0 before any): a record of a higher number
    // was pushed after.
    std::uint64_t LastSerial() const { return pushed_; }
    // The newest record if it is the one of that number, else null.
    CUndoItem* NewestIf(std::uint64_t serial) const
    {
        CUndoItem* newest = Newest();
        return newest && newest->serial == serial ? newest : nullptr;
    }
    // The newest record, or null.
    CUndoItem* Newest() const { return items_.empty() ? nullptr : items_.front().get(); }
    // Removes the newest record and destroys it.
    void DropNewest()
    {
        if (!items_.empty())
            items_.pop_front();
    }
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const;   // the tests' own
    const CUndoItem& At(int index) const { return *items_[static_cast<std::size_t>(index)]; }
    CUndoItem& At(int index) { return *items_[static_cast<std::size_t>(index)]; }

private:
    std::deque<std::unique_ptr<CUndoItem>> items_;
    std::uint64_t pushed_ = 0;
};
