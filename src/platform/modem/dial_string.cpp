/*
 * Builds the dialable form in a local buffer and hands it over only when the whole number passes,
 * so a refused one leaves the output empty; "(01) 23-4" gives "01234".
 */
#include "platform/modem/dial_string.h"

#include <cctype>
#include <cstring>

bool ReduceDialString(const std::string& number, std::string& dialable)
{
    dialable.clear();
    std::string out;
    bool anyDigit = false;
    for (char raw : number) {
        unsigned char c = static_cast<unsigned char>(raw);
        if (std::isdigit(c)) {
            out.push_back(static_cast<char>(c));
            anyDigit = true;
        } else if (std::strchr("*#+,", c) && c != 0) {
            // strchr also finds the string's terminating zero, so the test against 0 is what
            // refuses an embedded NUL.
            out.push_back(static_cast<char>(c));
        } else if (c == 'W' || c == 'P' || c == 'T' || c == 'w' || c == 'p' || c == 't') {
            out.push_back(static_cast<char>(std::toupper(c)));
        } else if (c == ' ' || c == '-' || c == '.' || c == '(' || c == ')' || c == '/') {
            continue;
        } else {
            return false;
        }
    }
    if (!anyDigit || out.size() > kMaxDialStringLength)
        return false;
    dialable = out;
    return true;
}
