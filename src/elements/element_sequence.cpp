/*
 * Detach moves the element out before erasing its slot, so the caller owns it and the next element
 * answers to the same index.
 */
#include "elements/element_sequence.h"

#include "elements/rung_element.h"

std::unique_ptr<CRungElement> CElementVector::Detach(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    std::unique_ptr<CRungElement> taken = std::move(elements[static_cast<std::size_t>(index)]);
    elements.erase(elements.begin() + index);
    return taken;
}
