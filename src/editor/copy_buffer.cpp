#include "editor/copy_buffer.h"

#include "elements/rung_element.h"
#include "ladder/rung.h"

CCutCopyPasteItem::CCutCopyPasteItem(int rungIndex, TWinPoint position, std::unique_ptr<CElementCopies> elements)
    : rungIndex_(rungIndex & 0xFFFF), position_(position), elements_(std::move(elements))
{
}

CCutCopyPasteItem::CCutCopyPasteItem(int rungIndex, std::unique_ptr<CRungArray> rungs)
    : rungIndex_(rungIndex & 0xFFFF), position_(0, 0), rungs_(std::move(rungs))
{
}

CCutCopyPasteItem::~CCutCopyPasteItem() = default;

bool CCutCopyPasteItem::operator==(const CCutCopyPasteItem& other) const
{
    return rungIndex_ == other.rungIndex_ && position_ == other.position_ && elements_ == other.elements_ &&
           rungs_ == other.rungs_;
}
