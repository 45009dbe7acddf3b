#pragma once
// The successor list an element keeps during conversion: grid indices of the elements its
// output feeds, ascending, each once. An element reached over several paths is still one
// successor; naming it per path made the lists multiply along a mesh of lines. The indices are
// 32 bits: a rung the reader accepts can hold far more than 65,536 elements, and 16-bit indices
// named the wrong elements there.
#include <cstddef>
#include <cstdint>
#include <vector>

class CIndexList {
public:
    // Inserts in order; an index already held is not added again.
    void Add(uint32_t index);
    std::size_t GetItemsInContainer() const { return items_.size(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    uint32_t operator[](std::size_t i) const { return items_[i]; }
    // Position of the first entry equal to the index, or -1.
    int Find(uint32_t index) const;
    void Flush() { items_.clear(); }
    const std::vector<uint32_t>& Items() const { return items_; }

private:
    std::vector<uint32_t> items_;
};
