#include "editor/copy_buffer.h"

#include "elements/rung_element.h"
#include "ladder/rung.h"

CCutCopyPasteItem::CCutCopyPasteItem(int rungIndex, TWinPoint position, std::unique_ptr<CElementCopies> elements)
    : rungIndex_(rungIndex & 0xFFFF), position_(position), elements_(std::move(elements))
{
}

CCutCopyPasteItem::CCutCopyPasteItem(int rungIndex, std::unique_ptr<CRungArray> rungs,
                                     const CRungParameters& parameters)
    : rungIndex_(rungIndex & 0xFFFF),
      position_(0, 0),
      parameters_(std::make_unique<CRungParameters>(parameters)),
      rungs_(std::move(rungs))
{
    // The copy keeps the font's face and size but not the window's font object.
    parameters_->AttachFont(nullptr);
    if (rungs_)
        for (auto& rung : *rungs_)
            if (rung)
                rung->SetRungParameters(parameters_.get());
}

CCutCopyPasteItem::~CCutCopyPasteItem() = default;

bool CCutCopyPasteItem::operator==(const CCutCopyPasteItem& other) const
{
    return rungIndex_ == other.rungIndex_ && position_ == other.position_ && elements_ == other.elements_ &&
           rungs_ == other.rungs_;
}
