#include "ladder/error_list.h"

#include <algorithm>
#include <tuple>

CErrorMessage::CErrorMessage(std::uint32_t rung, int column, int line, int helpContext, std::string text,
                             bool isError)
    : rung_(rung), column_(column), line_(line), helpContext_(helpContext), text_(std::move(text)), isError_(isError)
{
}

bool CErrorMessage::operator==(const CErrorMessage& o) const
{
    return rung_ == o.rung_ && column_ == o.column_ && line_ == o.line_ && helpContext_ == o.helpContext_ &&
           text_ == o.text_ && isError_ == o.isError_;
}

bool CErrorMessage::operator<(const CErrorMessage& o) const
{
    // std::string compares bytes as unsigned char, which is the order wanted.
    return std::tie(rung_, line_, column_, helpContext_, text_, isError_) <
           std::tie(o.rung_, o.line_, o.column_, o.helpContext_, o.text_, o.isError_);
}

int CErrorList::Insert(std::uint32_t rung, int column, int line, int helpContext, std::string text, bool isError)
{
    auto entry = std::make_unique<CErrorMessage>(rung, column, line, helpContext, std::move(text), isError);
    auto it = entries_.begin();
    if (ordered_) {
        // In a list in order the place is found by halving, and an equal entry stands just
        // before it: a rung with thousands of loose ends collects them in n log n.
        it = std::upper_bound(entries_.begin(), entries_.end(), entry,
                              [](const auto& a, const auto& b) { return *a < *b; });
        if (it != entries_.begin() && **(it - 1) == *entry)
            return 0;
    } else {
        for (; it != entries_.end(); ++it) {
            if (**it == *entry)
                return 0;
            if (*entry < **it)
                break;
        }
    }
    entries_.insert(it, std::move(entry));
    return 1;
}

void CErrorList::Add(std::unique_ptr<CErrorMessage> entry)
{
    if (!entry)
        return;
    if (!entries_.empty() && *entry < *entries_.back())
        ordered_ = false;
    entries_.push_back(std::move(entry));
}
