#pragma once
// Rung comments found in uploaded code, keyed by the program byte address of their rung.
#include <cstdint>
#include <map>
#include <string>

class CComment {
public:
    CComment() = default;
    CComment(unsigned address, std::string text) : address_(address), comment_(std::move(text)) {}
    unsigned GetAddress() const { return address_; }
    const std::string& GetComment() const { return comment_; }
    // Only the address takes part in comparisons.
    bool operator==(const CComment& other) const { return address_ == other.address_; }
    bool operator<(const CComment& other) const { return address_ < other.address_; }

private:
    uint32_t address_ = 0;
    std::string comment_;
};

// Ordered by address; adding a second comment under one address keeps the first.
class CCommentArray {
public:
    bool Add(const CComment& comment) { return items_.emplace(comment.GetAddress(), comment).second; }
    const CComment* Find(unsigned address) const
    {
        auto it = items_.find(address);
        return it == items_.end() ? nullptr : &it->second;
    }
    std::size_t Count() const;   // the tests' own
    void Flush() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::map<uint32_t, CComment> items_;
};
