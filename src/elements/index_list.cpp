#include "elements/index_list.h"

#include <algorithm>

void CIndexList::Add(uint32_t index)
{
    auto at = std::lower_bound(items_.begin(), items_.end(), index);
    if (at == items_.end() || *at != index)
        items_.insert(at, index);
}

int CIndexList::Find(uint32_t index) const
{
    auto it = std::lower_bound(items_.begin(), items_.end(), index);
    if (it == items_.end() || *it != index)
        return -1;
    return static_cast<int>(it - items_.begin());
}
