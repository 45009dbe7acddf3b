#pragma once
// TStrings: the list behind Items and Lines. Text joins the lines with CR LF, as the platform does.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TStrings {
public:
    TStrings() = default;
    TStrings(const TStrings& other) : items_(other.items_), objects_(other.objects_), sorted_(other.sorted_) {}
    TStrings& operator=(const TStrings& other);

    int Count() const { return int(items_.size()); }
    // Out of range indexes throw std::out_of_range ("List index out of bounds (n)").
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    void Put(int index, const std::string& text);
    std::intptr_t Objects(int index) const;
    void PutObject(int index, std::intptr_t object);

    int Add(const std::string& text);  // the index it went to (sorted lists keep their order)
    int AddObject(const std::string& text, std::intptr_t object);
    void Insert(int index, const std::string& text);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Assign(const std::vector<std::string>& lines);
    int IndexOf(const std::string& text) const;  // exact; -1 when absent
    const std::vector<std::string>& Lines() const { return items_; }

    // Lines joined with CR LF (each line ends with one); setting splits at CR LF, LF or CR.
    std::string Text() const;
    void SetText(const std::string& text);
    // Lines joined with commas (no quoting of plain words).
    std::string CommaText() const;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);

    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    // Called after every change (once per EndUpdate when updating).
    std::function<void()> OnChange;

private:
    void Changed();
    void CheckIndex(int index, bool allowEnd = false) const;

    std::vector<std::string> items_;
    std::vector<std::intptr_t> objects_;
    bool sorted_ = false;
    int updating_ = 0;
    bool pending_ = false;
};
