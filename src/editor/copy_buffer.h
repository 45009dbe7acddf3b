#pragma once
// The copy buffer: what Copy or Cut took out of a ladder window, held by the main window so that
// any ladder window, of any family, can paste it. It holds either elements, at the grid cells
// they had in their rung, with the top-left cell of the copied rectangle, or whole rungs; and the
// entries of the tag table that their operands name, so that a paste into another program brings
// them along.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/undo_list.h"
#include "platform/graphics/geometry.h"
#include "foundation/rung_parameters.h"

class CSymbolTable;

// One entry of the program's tag table as the copy found it: a tag with its allocation number, or
// the comment of an operand without a tag (no allocation number then).
struct TCopiedTag {
    std::string tag;
    std::string comment;
    std::string allocationNumber;
    bool operator==(const TCopiedTag&) const = default;
};

class CCutCopyPasteItem {
public:
    CCutCopyPasteItem(int rungIndex, TWinPoint position, std::unique_ptr<CElementCopies> elements);
    // The rungs take a copy of the display parameters they were drawn with, owned by the buffer:
    // the window they came from may close before they are pasted.
    CCutCopyPasteItem(int rungIndex, std::unique_ptr<CRungArray> rungs, const CRungParameters& parameters);
    virtual ~CCutCopyPasteItem();
    CCutCopyPasteItem(const CCutCopyPasteItem&) = delete;
    CCutCopyPasteItem& operator=(const CCutCopyPasteItem&) = delete;
    virtual bool operator==(const CCutCopyPasteItem& other) const;

    bool IsRungCopy() const { return rungs_ != nullptr; }
    int GetRungIndex() const { return rungIndex_; }
    TWinPoint GetPosition() const { return position_; }
    const CElementCopies* GetElements() const { return elements_.get(); }
    const CRungArray* GetRungs() const { return rungs_.get(); }

    // Takes from the table the entries that the copied operands name (a tag, the tag in front of
    // "+offset", an operand's own comment). `source` stands for the program copied from while it
    // is open: a tag renamed there is renamed here too.
    void TakeTags(const CSymbolTable& symbols, std::weak_ptr<const void> source);
    const std::vector<TCopiedTag>& GetTags() const { return tags_; }
    // One number an item, none given twice: a paste that asks first knows by it whether the
    // buffer still holds the copy it asked about.
    std::uint64_t Serial() const { return serial_; }
    // A tag renamed in the program the copy came from: the copied operands and entries follow.
    void RenameTag(const std::shared_ptr<const void>& source, const std::string& oldName, const std::string& newName);

private:
    int rungIndex_;
    TWinPoint position_;
    std::unique_ptr<CElementCopies> elements_;
    std::unique_ptr<CRungParameters> parameters_;
    std::unique_ptr<CRungArray> rungs_;
    std::vector<TCopiedTag> tags_;
    std::weak_ptr<const void> source_;
    std::uint64_t serial_;
};
