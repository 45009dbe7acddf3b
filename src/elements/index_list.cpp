#include "elements/index_list.h"

#include <algorithm>

void CIndexList::Add(uint16_t index)
{
    items_.insert(std::upper_bound(items_.begin(), items_.end(), index), index);
}

int CIndexList::Find(uint16_t index) const
{
    auto it = std::lower_bound(items_.begin(), items_.end(), index);
    if (it == items_.end() || *it != index)
        return -1;
    return static_cast<int>(it - items_.begin());
}
