/*
 * Turns the table of names and numbers into comma-separated lines and back. Load fills one row per
 * line through ReadEntryLine until the input or the rows run out; Save builds the whole text in
 * memory before it opens the target. Rows with both fields empty are not written, so entries after
 * a gap come back in lower rows.
 */
#include "plc/link/phone_list.h"

#include <fstream>
#include <sstream>

#include "platform/system/file.h"

namespace {

std::string FieldForFile(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c == ',' || c == '\r' || c == '\n')
            c = ' ';
    return out;
}

} // namespace

bool CPhoneList::ReadEntryLine(std::istream& in, CPhoneEntry& entry)
{
    std::string line;
    bool sawLf = false;
    char c;
    while (in.get(c)) {
        if (c == '\n') {
            sawLf = true;
            break;
        }
        if (c != '\r')
            line.push_back(c);
    }
    auto comma = line.find(',');
    // An empty line that ends in LF still counts as an entry with empty fields and takes a row; a
    // last line such as "Ann,123" is accepted without its LF.
    if (!sawLf && (line.empty() || comma == std::string::npos))
        return false;
    if (comma == std::string::npos) {
        entry.name = line;
        entry.number.clear();
        return true;
    }
    entry.name = line.substr(0, comma);
    auto second = line.find(',', comma + 1);
    // For "Ann,123,x" the commas stand at 3 and 7, so the number is the 7 - 3 - 1 = 3 characters
    // from index 4: "123".
    entry.number = line.substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1);
    return true;
}

bool CPhoneList::WriteEntryLine(std::ostream& out, const CPhoneEntry& entry)
{
    out << FieldForFile(entry.name) << ',' << FieldForFile(entry.number) << "\r\n";
    return static_cast<bool>(out);
}

bool CPhoneList::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    CPhoneEntry entry;
    for (int row = 0; row < kPhoneListRows && ReadEntryLine(in, entry); ++row)
        rows_[static_cast<std::size_t>(row)] = entry;
    return true;
}

bool CPhoneList::Save(const std::string& path) const
{
    std::ostringstream text;
    for (const auto& row : rows_)
        if (!row.name.empty() || !row.number.empty())
            WriteEntryLine(text, row);
    // Written beside the target and renamed over it, so a failed write keeps the old list; a list
    // the user protected is left as it is.
    TAtomicFile out(path);
    if (!out.Open())
        return false;
    const std::string bytes = text.str();
    // With no row to store, the write is skipped and Commit still runs, so an emptied list
    // replaces the old file too.
    if (!bytes.empty() && out.File().Write(bytes.data(), bytes.size()) != bytes.size()) {
        out.Discard();
        return false;
    }
    return out.Commit();
}

std::vector<std::string> CPhoneList::DialableNames() const
{
    std::vector<std::string> names;
    for (const auto& row : rows_)
        if (!row.name.empty() && !row.number.empty())
            names.push_back(row.name);
    return names;
}

int CPhoneList::FindName(const std::string& name) const
{
    for (int i = 0; i < kPhoneListRows; ++i)
        if (rows_[static_cast<std::size_t>(i)].name == name)
            return i;
    return -1;
}
