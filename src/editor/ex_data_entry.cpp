/*
 * Parses a signed decimal by hand, leaving value untouched on failure and capping large numbers
 * before they can overflow.
 */
#include "editor/ex_data_entry.h"

#include <algorithm>

bool ReadWholeNumber(const std::string& text, long& value)
{
    const std::size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.size() == start)
        return false;
    constexpr long kHeld = 999999999;
    long v = 0;
    for (std::size_t k = start; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9')
            return false;
        // "1234567890" reaches 123456789 after nine digits, which is above 99999999, so the tenth
        // digit holds it at 999999999.
        v = v > kHeld / 10 ? kHeld : std::min(kHeld, v * 10 + (text[k] - '0'));
    }
    value = text[0] == '-' ? -v : v;
    return true;
}
