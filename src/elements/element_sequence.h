#pragma once
// A run of elements that a rebuild from instruction lines consumes one by one (the generic
// function-call elements that follow an instruction's first line). The rung's element list
// offers itself through this interface; tests and small callers use CElementVector.
#include <memory>
#include <vector>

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

class CElementVector : public CElementSequence {
public:
    std::vector<std::unique_ptr<CRungElement>> elements;

    int Count() const override { return static_cast<int>(elements.size()); }
    std::unique_ptr<CRungElement> Detach(int index) override;
    const CRungElement* At(int index) const override
    {
        return index >= 0 && index < Count() ? elements[static_cast<std::size_t>(index)].get() : nullptr;
    }
};
