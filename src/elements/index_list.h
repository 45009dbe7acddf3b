#pragma once
// The successor list an element keeps during conversion: grid indices of the elements its
// output feeds, ascending, duplicates allowed (an element reached over two paths is named twice).
#include <cstddef>
#include <cstdint>
#include <vector>

class CIndexList {
public:
    // Inserts after any equal entries, so the order of equal values is the order of arrival.
    void Add(uint16_t index);
    std::size_t GetItemsInContainer() const { return items_.size(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    uint16_t operator[](std::size_t i) const { return items_[i]; }
    // Position of the first entry equal to the index, or -1.
    int Find(uint16_t index) const;
    void Flush() { items_.clear(); }
    const std::vector<uint16_t>& Items() const { return items_; }

private:
    std::vector<uint16_t> items_;
};
