// String-table files (resources/strings/*.txt, one per subsystem) hold one text per line:
//
//     number<TAB>text
//
// The number is decimal. Everything after the first TAB up to the end of the line is the text
// (a CR before the line end is dropped, so files with CR LF line ends read the same). Inside the
// text a backslash starts an escape: \r \n \t \\ and \xNN (exactly two hex digits) stand for
// CR, LF, TAB, a backslash and the byte NN, so a text can hold any byte, line breaks included.
// Blank lines and lines starting with '#' are comments. A number may appear only once across
// all the files; the table's own test fails on a duplicate.
#include "foundation/resource_strings.h"

#include "platform/embedded.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes the escapes of a text; false with a reason for a broken escape.
bool Unescape(std::string_view in, std::string& out, std::string& why)
{
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (i + 1 >= in.size()) {
            why = "backslash at the end of the text";
            return false;
        }
        char e = in[++i];
        switch (e) {
        case 'r': out.push_back('\r'); break;
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case '\\': out.push_back('\\'); break;
        case 'x': {
            int hi = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1;
            int lo = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                why = "\\x needs two hex digits";
                return false;
            }
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
            break;
        }
        default:
            why = std::string("unknown escape \\") + e;
            return false;
        }
    }
    return true;
}

struct TLoadedTable {
    std::map<int, std::string> texts;
};

const TLoadedTable& Loaded()
{
    static const TLoadedTable table = [] {
        TLoadedTable t;
        // A malformed line is skipped (the tests hold the compiled-in files sound).
        std::vector<std::string> problems;
        for (std::size_t i = 0; i < varnolt_strings_count; ++i)
            ParseStringTable(varnolt_strings[i].bytes(), varnolt_strings[i].name, t.texts, problems);
        return t;
    }();
    return table;
}

} // namespace

void ParseStringTable(std::string_view text, const std::string& fileName, std::map<int, std::string>& table,
                      std::vector<std::string>& problems)
{
    std::size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        auto problem = [&](const std::string& what) {
            problems.push_back(fileName + ":" + std::to_string(lineNumber) + ": " + what);
        };
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            problem("no TAB after the number");
            continue;
        }
        std::string_view digits = line.substr(0, tab);
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos) {
            problem("bad number '" + std::string(digits) + "'");
            continue;
        }
        int number = std::stoi(std::string(digits));
        std::string value;
        std::string why;
        if (!Unescape(line.substr(tab + 1), value, why)) {
            problem(why);
            continue;
        }
        if (table.count(number)) {
            problem("string " + std::to_string(number) + " is defined twice");
            continue;
        }
        table.emplace(number, std::move(value));
    }
}

const std::map<int, std::string>& ResourceStringTable()
{
    return Loaded().texts;
}

std::string LoadResString(int id)
{
    const auto& texts = ResourceStringTable();
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
}
