/*
 * Keeps a sorted list without duplicates behind a shared pointer, where null stands for the empty
 * list. Copies share one vector until Add has something new to insert.
 */
#include "elements/index_list.h"

#include <algorithm>

CIndexList CIndexList::FromSorted(std::vector<uint32_t> items)
{
    CIndexList list;
    if (!items.empty())
        list.items_ = std::make_shared<std::vector<uint32_t>>(std::move(items));
    return list;
}

void CIndexList::Add(uint32_t index)
{
    if (!items_)
        items_ = std::make_shared<std::vector<uint32_t>>();
    auto at = std::lower_bound(items_->begin(), items_->end(), index);
    if (at != items_->end() && *at == index)
        return;
    if (items_.use_count() > 1) {
        // Shared with a copy: this list changes alone.
        const auto offset = at - items_->begin();
        // The position is carried over as an offset, because the iterator belongs to the vector
        // left to the other copies.
        items_ = std::make_shared<std::vector<uint32_t>>(*items_);
        at = items_->begin() + offset;
    }
    items_->insert(at, index);
}

const std::vector<uint32_t>& CIndexList::Items() const
{
    static const std::vector<uint32_t> kNone;
    return items_ ? *items_ : kNone;
}
