/*
 * Keeps texts in one vector and an integer for each in a second, so adding, removing and swapping
 * must touch both at the same index. Edits to the texts end in Changed, which calls OnChange at
 * once or, between BeginUpdate and EndUpdate, only marks it as pending. Text and SetText convert
 * to and from line-broken text, and SetText and sorting both refill the list through Assign.
 */
#include "platform/ui/strings.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

// OnChange and the update count stay the target's own, so its listener hears of the new contents.
TStrings& TStrings::operator=(const TStrings& other) {
    if (this != &other) {
        items_ = other.items_;
        objects_ = other.objects_;
        sorted_ = other.sorted_;
        Changed();
    }
    return *this;
}

// With three items, 0 to 2 pass; allowEnd also admits 3, which Insert needs to append.
void TStrings::CheckIndex(int index, bool allowEnd) const {
    int limit = Count() + (allowEnd ? 1 : 0);
    if (index < 0 || index >= limit) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TStrings::Strings(int index) const {
    CheckIndex(index);
    return items_[size_t(index)];
}

void TStrings::Put(int index, const std::string& text) {
    CheckIndex(index);
    items_[size_t(index)] = text;
    Changed();
}

std::intptr_t TStrings::Objects(int index) const {
    CheckIndex(index);
    return objects_[size_t(index)];
}

void TStrings::PutObject(int index, std::intptr_t object) {
    CheckIndex(index);
    objects_[size_t(index)] = object;
}

int TStrings::Add(const std::string& text) { return AddObject(text, 0); }

// upper_bound places a text after its equals: adding "b" to a sorted "A", "B", "c" returns 2. The
// unsigned char casts matter because tolower is undefined for negative values.
int TStrings::AddObject(const std::string& text, std::intptr_t object) {
    size_t at = items_.size();
    if (sorted_) {
        // Case-insensitive order, as sorted lists on the platform compare.
        auto less = [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
            });
        };
        at = size_t(std::upper_bound(items_.begin(), items_.end(), text, less) - items_.begin());
    }
    items_.insert(items_.begin() + long(at), text);
    objects_.insert(objects_.begin() + long(at), object);
    Changed();
    return int(at);
}

void TStrings::Insert(int index, const std::string& text) {
    CheckIndex(index, true);
    items_.insert(items_.begin() + index, text);
    objects_.insert(objects_.begin() + index, 0);
    Changed();
}

void TStrings::Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
    objects_.erase(objects_.begin() + index);
    Changed();
}

void TStrings::Clear() {
    if (items_.empty()) return;
    items_.clear();
    objects_.clear();
    Changed();
}

void TStrings::Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[size_t(a)], items_[size_t(b)]);
    std::swap(objects_[size_t(a)], objects_[size_t(b)]);
    Changed();
}

// AddObject places each line, so a sorted list comes out ordered. Setting pending_ reports the
// change even when lines is empty, and the update bracket turns many additions into one OnChange.
void TStrings::Assign(const std::vector<std::string>& lines) {
    BeginUpdate();
    items_.clear();
    objects_.clear();
    for (const auto& l : lines) AddObject(l, 0);
    pending_ = true;
    EndUpdate();
}

int TStrings::IndexOf(const std::string& text) const {
    auto it = std::find(items_.begin(), items_.end(), text);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

std::string TStrings::Text() const {
    std::string out;
    for (const auto& l : items_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// CR LF counts as one break, so "a\r\n\r\nb" gives "a", "" and "b". A final break adds no empty
// line, which lets Text's output read back unchanged.
void TStrings::SetText(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    Assign(lines);
}

std::string TStrings::CommaText() const {
    std::string out;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out += ',';
        const std::string& s = items_[i];
        // An empty item is written as "" so that it stays visible between commas; inner quotes are
        // doubled.
        bool quote = s.empty() || s.find_first_of(" ,\"") != std::string::npos;
        if (!quote) {
            out += s;
            continue;
        }
        out += '"';
        for (char c : s) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

void TStrings::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    sorted_ = sorted;
    if (sorted_) {
        // The copy is essential, as Assign clears items_ before reading its argument.
        std::vector<std::string> lines = items_;
        Assign(lines);
    }
}

// Only the outermost call reports. pending_ is cleared first, so a handler may start another
// update.
void TStrings::EndUpdate() {
    if (updating_ > 0 && --updating_ == 0 && pending_) {
        pending_ = false;
        if (OnChange) OnChange();
    }
}

void TStrings::Changed() {
    if (updating_) {
        pending_ = true;
        return;
    }
    if (OnChange) OnChange();
}
