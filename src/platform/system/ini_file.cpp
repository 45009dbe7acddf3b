/*
 * Reads and writes settings by splitting the file into lines that keep their own endings, finding
 * a key's place among them and, for a write, joining them again. The readers and the writer share
 * ReadLines and Locate, so both settle on the same line when a name occurs twice. Nothing is
 * cached: each call loads the file anew. A write first refuses names that would not read back,
 * then edits the lines in memory and replaces the file through TAtomicFile.
 */
#include "platform/system/ini_file.h"

#include "platform/system/file.h"

#include <climits>
#include <optional>
#include <vector>

namespace {

struct TIniLine {
    std::string text;     // without the line end
    std::string ending;   // "\n", "\r\n" or "" for a last line without one
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Folds ASCII letters only, whatever the locale; other bytes, such as those of an accented UTF-8
// letter, must match exactly.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool ReadLines(const std::string& path, std::vector<TIniLine>& lines)
{
    TFile f;
    if (!f.Open(path, fmOpenRead))
        return false;
    std::string data;
    char buffer[65536];
    for (;;) {
        std::size_t n = f.Read(buffer, sizeof buffer);
        data.append(buffer, n);
        // A block shorter than the buffer counts as the end, so a file of exactly 65536 bytes
        // takes a second, empty read.
        if (n < sizeof buffer)
            break;
    }
    // A line ends at CR LF, LF or a lone CR, for the reader and the writer alike: a key written
    // behind a last line that ends in a lone CR must not join that line.
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find_first_of("\r\n", pos);
        TIniLine line;
        if (end == std::string::npos) {
            line.text = data.substr(pos);
            pos = data.size();
        } else {
            line.text = data.substr(pos, end - pos);
            // The LF is looked for first: a CR LF taken as a lone CR would yield an extra empty
            // line.
            if (data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n')
                line.ending = "\r\n";
            else
                line.ending = std::string(1, data[end]);
            pos = end + line.ending.size();
        }
        lines.push_back(std::move(line));
    }
    return true;
}

// "[name]" -> name; nothing for any other line.
std::optional<std::string> SectionOf(const std::string& text)
{
    std::string t = Trim(text);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    // Text behind the first ']' is ignored: "[ Main ] x" gives "Main". "[]" gives an empty name,
    // which still ends the section before it.
    std::size_t close = t.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

bool IsComment(const std::string& text)
{
    std::string t = Trim(text);
    return !t.empty() && t.front() == ';';
}

// "key = value" -> key and value; nothing for a line without '='.
bool SplitKey(const std::string& text, std::string& key, std::string& value)
{
    if (IsComment(text))
        return false;
    std::size_t eq = text.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(text.substr(0, eq));
    value = Trim(text.substr(eq + 1));
    // Blanks inside the quotes survive, since trimming came before. The size check keeps a lone
    // quote character as the value itself.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return !key.empty();
}

// lastContent means something only when sectionFound is set. It starts at the header line, so an
// empty section takes its first key directly below the header.
struct TKeyPlace {
    bool sectionFound = false;
    std::size_t sectionLine = 0;   // the "[section]" line
    std::size_t lastContent = 0;   // the last non-blank line of the section
    std::optional<std::size_t> keyLine;
    std::string value;
};

TKeyPlace Locate(const std::vector<TIniLine>& lines, const std::string& section, const std::string& key)
{
    TKeyPlace place;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto name = SectionOf(lines[i].text)) {
            if (inSection)
                break;   // the first section of that name is the one used
            if (SameName(*name, section)) {
                inSection = true;
                place.sectionFound = true;
                place.sectionLine = i;
                place.lastContent = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!Trim(lines[i].text).empty())
            place.lastContent = i;
        std::string k;
        std::string v;
        // The first of several equal keys wins, and the loop runs on after it because lastContent
        // must still reach the section's end. The key is trimmed here, but the section name must
        // arrive trimmed.
        if (!place.keyLine && SplitKey(lines[i].text, k, v) && SameName(k, Trim(key))) {
            place.keyLine = i;
            place.value = v;
        }
    }
    return place;
}

bool HasLineBreak(const std::string& s)
{
    return s.find('\n') != std::string::npos || s.find('\r') != std::string::npos;
}

bool WriteLines(const std::string& path, const std::vector<TIniLine>& lines)
{
    std::string data;
    for (const auto& line : lines)
        data += line.text + line.ending;
    TAtomicFile out(path);
    if (!out.Open())
        return false;
    // A short write returns before Commit, so the old file is not replaced by a cut one.
    if (out.File().Write(data.data(), data.size()) != data.size())
        return false;
    return out.Commit();
}

// Added lines take the ending of the first line that has one, so a CR LF file stays CR LF; a new
// file gets LF.
std::string DefaultEnding(const std::vector<TIniLine>& lines)
{
    for (const auto& line : lines)
        if (!line.ending.empty())
            return line.ending;
    return "\n";
}

} // namespace

std::string IniReadString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& defaultValue)
{
    std::vector<TIniLine> lines;
    if (!ReadLines(file, lines))
        return defaultValue;
    TKeyPlace place = Locate(lines, Trim(section), key);
    return place.keyLine ? place.value : defaultValue;
}

int IniTextToInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (IsBlank(text[i]) || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping at each digit keeps the product far from overflow however long the number is.
        // The limit is one above INT_MAX so that INT_MIN can be reached: with a 32-bit int,
        // "-2147483648" collects 2147483648 and is then negated, while the same digits without the
        // sign end as 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    return static_cast<int>(value);
}

int IniReadInt(const std::string& file, const std::string& section, const std::string& key, int defaultValue)
{
    std::vector<TIniLine> lines;
    if (!ReadLines(file, lines))
        return defaultValue;
    TKeyPlace place = Locate(lines, Trim(section), key);
    return place.keyLine ? IniTextToInt(place.value) : defaultValue;
}

bool IniWriteString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value)
{
    std::string s = Trim(section);
    std::string k = Trim(key);
    // Each refused form would read back as something else: a key starting with ';' as a comment,
    // one holding '=' cut at that sign, a section name cut at its ']'.
    if (s.empty() || k.empty() || HasLineBreak(s) || HasLineBreak(k) || HasLineBreak(value) ||
        s.find(']') != std::string::npos || k.find('=') != std::string::npos || k.front() == ';' ||
        k.front() == '[')
        return false;
    std::vector<TIniLine> lines;
    if (!ReadLines(file, lines) && FileExists(file))
        return false;   // there but unreadable: do not overwrite it with a single key
    std::string ending = DefaultEnding(lines);
    // A value with blanks at its ends or enclosed in quotes is quoted so that it reads back as written.
    std::string stored = value;
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                           ((value.front() == '"' || value.front() == '\'') && value.size() >= 2 &&
                            value.back() == value.front())))
        stored = "\"" + value + "\"";
    TKeyPlace place = Locate(lines, s, k);
    if (place.keyLine) {
        TIniLine& line = lines[*place.keyLine];
        // The file's spelling of the key is kept, but blanks around it go: "  Width = 5" set to 7
        // becomes "Width=7". The line's ending is not touched.
        std::string existingKey = Trim(line.text.substr(0, line.text.find('=')));
        line.text = existingKey + "=" + stored;
    } else if (place.sectionFound) {
        std::size_t at = place.lastContent;
        // The section may end in the file's last, unterminated line; without an ending, "x=1" and
        // a new "y=2" would join into "x=1y=2".
        if (lines[at].ending.empty())
            lines[at].ending = ending;
        // Inserting behind the last content keeps the blank lines before the next section: with
        // "[A]", "x=1", "", "[B]", the new key becomes line index 2, above the blank one.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at + 1), TIniLine{k + "=" + stored, ending});
    } else {
        if (!lines.empty()) {
            if (lines.back().ending.empty())
                lines.back().ending = ending;
            if (!Trim(lines.back().text).empty())
                lines.push_back(TIniLine{"", ending});
        }
        lines.push_back(TIniLine{"[" + s + "]", ending});
        lines.push_back(TIniLine{k + "=" + stored, ending});
    }
    return WriteLines(file, lines);
}
