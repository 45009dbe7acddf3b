#pragma once
// A run of elements held in a plain vector, for handing a rebuild the elements it consumes.
#include <memory>
#include <vector>

#include "elements/element_sequence.h"
#include "elements/rung_element.h"

class CElementVector : public CElementSequence {
public:
    std::vector<std::unique_ptr<CRungElement>> elements;

    int Count() const override { return static_cast<int>(elements.size()); }
    std::unique_ptr<CRungElement> Detach(int index) override
    {
        if (index < 0 || index >= Count())
            return nullptr;
        std::unique_ptr<CRungElement> taken = std::move(elements[static_cast<std::size_t>(index)]);
        elements.erase(elements.begin() + index);
        return taken;
    }
    const CRungElement* At(int index) const override
    {
        return index >= 0 && index < Count() ? elements[static_cast<std::size_t>(index)].get() : nullptr;
    }
};
