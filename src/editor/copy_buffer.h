#pragma once
// The copy buffer: what Copy or Cut took out of a ladder window, held by the main window so that
// any ladder window, of any family, can paste it. It holds either elements, at the grid cells
// they had in their rung, with the top-left cell of the copied rectangle, or whole rungs.
#include <memory>
#include <vector>

#include "editor/undo_list.h"
#include "platform/graphics/geometry.h"
#include "foundation/rung_parameters.h"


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

private:
    int rungIndex_;
    TWinPoint position_;
    std::unique_ptr<CElementCopies> elements_;
    std::unique_ptr<CRungParameters> parameters_;
    std::unique_ptr<CRungArray> rungs_;
};
