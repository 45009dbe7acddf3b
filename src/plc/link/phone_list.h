#pragma once
// The phone list of the dial-up: up to 100 named numbers, kept in "DialEntr.csv" as lines of
// name, comma, number, CR LF.
#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

struct CPhoneEntry {
    std::string name;
    std::string number;
};

inline constexpr int kPhoneListRows = 100;
inline constexpr const char* kPhoneListFileName = "DialEntr.csv";

class CPhoneList {
public:
    // Rows 0..99 (shown as 1..100).
    CPhoneEntry& Row(int index) { return rows_.at(static_cast<std::size_t>(index)); }
    const CPhoneEntry& Row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }

    // Reads the file into rows 0, 1, 2 ... (at most 100 lines); rows after the last line read
    // keep their contents. A missing file changes nothing and answers false.
    bool Load(const std::string& path);
    // Replaces the file with every row that has a name or a number, in order. False (and the
    // previous file untouched) when it cannot be written.
    bool Save(const std::string& path) const;

    // The names of the rows that have both a name and a number, in row order.
    std::vector<std::string> DialableNames() const;
    // The first row whose name equals `name`; -1 when none.
    int FindName(const std::string& name) const;

    // One line of the file: CR ignored, LF ends it; the name is the text before the first comma,
    // the number the text up to a second comma. False at the end of the input, or for a last line
    // without LF that holds no comma.
    static bool ReadEntryLine(std::istream& in, CPhoneEntry& entry);
    // Writes "name,number" CR LF. Commas and line breaks cannot be stored in a field, so each is
    // written as a blank: the line reads back as the same entry.
    static bool WriteEntryLine(std::ostream& out, const CPhoneEntry& entry);

private:
    std::array<CPhoneEntry, kPhoneListRows> rows_ {};
};
