/*
 * Checks, converts and splits plain byte strings without keeping any state between calls. The two
 * number checks look at characters first, so that a conversion is tried only on text that cannot
 * overflow it. The two line functions both break at CR and take CR LF as one break.
 */
#include "foundation/text_helpers.h"

#include "foundation/exceptions.h"
#include "platform/system/file.h"

bool IsSignedNumberText(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-'))
            return false;
    return true;
}

bool IsWordNumberText(const std::string& text)
{
    // Equivalent to converting the text and comparing the decimal text of the result with it.
    if (text.empty() || text.size() > 5)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    if (text.size() > 1 && text[0] == '0')
        return false;
    // At most five digits get this far, so the conversion cannot overflow: "65535" passes and
    // "65536" does not.
    return std::stol(text) <= 65535;
}

std::string NumberToText(std::uint32_t value)
{
    // The cast turns the upper half of the range negative: 4294967295 gives "-1".
    return std::to_string(static_cast<std::int32_t>(value));
}

void AddStringToByteArray(const std::string& text, CByteArray& bytes)
{
    auto n = static_cast<std::uint32_t>(text.size());
    // Lowest byte first: a length of 258 is stored as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

int CountTextLines(const std::string& text)
{
    if (text.empty())
        return 1;
    int lines = 0;
    for (char c : text)
        if (c == '\r')
            ++lines;
    // Text after the last break is a line too: "a", CR, LF, "b" counts one CR plus the tail,
    // giving 2.
    char last = text.back();
    if (last != '\r' && last != '\n')
        ++lines;
    // A text ending in a lone LF has no CR yet still holds a line.
    return lines < 1 ? 1 : lines;
}

std::string GetTextLine(const std::string& text, int n)
{
    if (text.empty())
        return {};
    if (n < 0)
        throw InternalErrorException("text line " + std::to_string(n) + " requested");
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        std::size_t cr = text.find('\r', pos);
        if (cr == std::string::npos)
            throw InternalErrorException("text has no line " + std::to_string(n));
        // After a final CR this may equal the size of the text, which substr accepts and answers
        // with an empty line.
        pos = cr + 1;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    // The explicit length 3 keeps the NUL in the search set; without it the literal would end at
    // its first character.
    std::size_t end = text.find_first_of(std::string("\0\r\n", 3), pos);
    return text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

