#pragma once
// CRungSnapshot: a rung kept as it was for Undo, in little memory. A copy of a rung makes an object
// of each element (and of each element's operand list): the first copy of a large rung after it
// was opened pays for all that memory anew, and the first edit of a mesh of half a million cells
// was many times slower than the next. Here each element is a few bytes of one record (its kind,
// its points, its operands) where that is all a copy takes over from it, as with nearly every
// element of a large rung; any other element is kept as DuplicateRung copies it, as are the rung's
// comment, sizes, flags and instruction list. The rung given back is the rung as it was, element
// for element, in its order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRung;

class CRungSnapshot {
public:
    // Null where the rung holds an element this build cannot copy (as DuplicateRung).
    static std::unique_ptr<CRungSnapshot> Of(const CRung& rung);
    ~CRungSnapshot();
    CRungSnapshot(const CRungSnapshot&) = delete;
    CRungSnapshot& operator=(const CRungSnapshot&) = delete;

    unsigned short GetLadderLines() const;
    // The rung as it was; the snapshot is empty afterwards. Null where an element's kind can no
    // longer be made.
    std::unique_ptr<CRung> TakeRung();
    // A tag renamed in the Tag Name Editor is renamed in what Undo will put back too.
    void SearchAndReplaceTagName(const std::string& oldName, const std::string& newName);

private:
    CRungSnapshot() = default;
    // The elements in the rung's order, each a record of a tag byte and its fields (see the
    // source); a tag of its own stands for the next of the elements kept whole in `rest_`. The
    // records fill blocks one after the other, none moved once written.
    std::unique_ptr<CRung> rest_;
    std::vector<std::vector<std::uint8_t>> records_;
};
