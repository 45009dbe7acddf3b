#pragma once
// A run of elements that a rebuild from instruction lines consumes one by one (the generic
// function-call elements that follow an instruction's first line). The rung's element list
// offers itself through this interface.
#include <memory>

class CRungElement;

class CElementSequence {
public:
    virtual ~CElementSequence() = default;
    virtual int Count() const = 0;
    // Takes the element at the index out of the sequence (the later ones move up); null when the
    // index is outside.
    virtual std::unique_ptr<CRungElement> Detach(int index) = 0;
    // The element at the index, left in place; null when the index is outside.
    virtual const CRungElement* At(int index) const = 0;
};
