#pragma once
// The successor list an element keeps during conversion: grid indices of the elements its
// output feeds, ascending, each once. An element reached over several paths is still one
// successor; naming it per path made the lists multiply along a mesh of lines. The indices are
// 32 bits: a rung the reader accepts can hold far more than 65,536 elements, and 16-bit indices
// named the wrong elements there. A copy shares the entries until one of the two changes: every
// line down a vertical chain has the same successors, and a mesh holds thousands of such lines.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CIndexList {
public:
    CIndexList() = default;
    // The list of entries already ascending and each once.
    static CIndexList FromSorted(std::vector<uint32_t> items);

    // Inserts in order; an index already held is not added again.
    void Add(uint32_t index);
    std::size_t GetItemsInContainer() const { return size(); }
    std::size_t size() const { return items_ ? items_->size() : 0; }
    bool empty() const { return size() == 0; }
    uint32_t operator[](std::size_t i) const { return (*items_)[i]; }
    const std::vector<uint32_t>& Items() const;

private:
    std::shared_ptr<std::vector<uint32_t>> items_;
};
