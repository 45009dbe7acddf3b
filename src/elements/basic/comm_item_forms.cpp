/*
 * Converts communication items between their text form and the values the dialogs work with, and
 * counts the bytes an item stands for. The first character alone selects the kind; the functions
 * then check the length or shape they need before indexing into the text. Writers and readers rely
 * on the same fixed positions, so a change to one format has to be made on both sides.
 */
#include "elements/basic/comm_item_forms.h"

#include <cstdio>

namespace comm_items {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal digits at the start of the text; 0 when there are none.
int LeadingNumber(const std::string& text)
{
    // The callers pass at most two characters, so the sum stays at 99 or below.
    int value = 0;
    for (char c : text) {
        if (!IsDigit(c))
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The skip count between "#SKIP " and the closing "#": one or two characters, else empty.
std::string SkipCountText(const std::string& item)
{
    // "#SKIP 5#" has 8 characters and "#SKIP 12#" has 9, which leaves one or two for the count.
    if ((item.size() != 8 && item.size() != 9) || item.back() != '#')
        return std::string();
    return item.substr(6, item.size() - 7);
}

// The fields of a variable after the register: conversion, digits, blank, repeat. False when the
// item is not of that shape; nothing is read then.
bool SplitVariable(const std::string& item, std::string& allocationNumber, std::string& rest)
{
    if (item.size() < 2 || item[0] != '<')
        return false;
    const std::size_t blank = item.find(' ', 1);
    if (blank == std::string::npos || blank < 2)
        return false;
    // After the blank: the fields and the closing ">" (the last character, whatever it is).
    if (item.size() - blank - 1 < 6)
        return false;
    // In "<D0100 A4 02>" the blank is at 6, so this gives D0100 and the next line gives "A4 02".
    // The size test above leaves rest with at least five characters, which keeps the callers'
    // fixed indexes in range.
    allocationNumber = item.substr(1, blank - 1);
    rest = item.substr(blank + 1, item.size() - blank - 2);
    return true;
}

int VariableBytes(const std::string& item)
{
    std::string allocationNumber, rest;
    if (!SplitVariable(item, allocationNumber, rest))
        return 0;
    // "A4 02" counts 4 x 2 = 8 bytes; a digits field that is no digit makes the result 0.
    const int digits = IsDigit(rest[1]) ? rest[1] - '0' : 0;
    return digits * LeadingNumber(rest.substr(3, 2));
}

} // namespace

int ItemKind(const std::string& item)
{
    if (item.empty())
        return kKindUnknown;
    switch (item[0]) {
    case '[': return kKindBcc;
    case '"': return kKindCharacter;
    case '\'': return kKindHex;
    case '<': return kKindVariable;
    case '#': return kKindSkip;
    default: return kKindUnknown;
    }
}

int ItemDataLength(const std::string& item)
{
    switch (ItemKind(item)) {
    case kKindBcc:
        // In "[BCC XA2 01]" position 7 holds the 2, which is the item's length.
        return item.size() >= static_cast<std::size_t>(kBccItemLength) && IsDigit(item[7]) ? item[7] - '0' : 0;
    case kKindSkip:
        return LeadingNumber(SkipCountText(item));
    default:
        return ItemLimitCount(item);
    }
}

int ItemLimitCount(const std::string& item)
{
    switch (ItemKind(item)) {
    case kKindCharacter: return item.size() >= 2 ? static_cast<int>(item.size() - 2) : 0;
    // Each byte takes four characters with its quotes; the division drops an incomplete last
    // group.
    case kKindHex: return static_cast<int>(item.size() / 4);
    case kKindVariable: return VariableBytes(item);
    default: return 0;
    }
}

// The items "AB", [BCC XA2 01] and #SKIP 05# give 2 + 2 + 5 = 9 here, but only 2 in LimitTotal.
int DataLength(const std::vector<std::string>& items)
{
    int total = 0;
    for (const std::string& item : items)
        total += ItemDataLength(item);
    return total;
}

int LimitTotal(const std::vector<std::string>& items)
{
    int total = 0;
    for (const std::string& item : items)
        total += ItemLimitCount(item);
    return total;
}

std::string FormatCharacterConstant(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string FormatHexConstant(const std::string& digits)
{
    // ABC becomes 0ABC and then '0A''BC'.
    const std::string even = digits.size() % 2 ? "0" + digits : digits;
    std::string item;
    item.reserve(even.size() * 2);
    for (std::size_t i = 0; i < even.size(); i += 2) {
        item += '\'';
        item += even.substr(i, 2);
        item += '\'';
    }
    return item;
}

std::string FormatVariable(const std::string& allocationNumber, char conversion, unsigned digits, unsigned repeat)
{
    // Only the part of bounded length goes through the buffer; the allocation number is joined
    // outside it and may be longer.
    char tail[32];
    std::snprintf(tail, sizeof tail, " %c%01u %02u>", conversion, digits, repeat);
    return "<" + allocationNumber + tail;
}

std::string FormatBcc(char calculation, char conversion, char digits, unsigned start)
{
    char item[32];
    // The start must stay below 100, since a third digit would break the 12-character form that
    // ReadBcc indexes.
    std::snprintf(item, sizeof item, "[BCC %c%c%c %02u]", calculation, conversion, digits, start);
    return item;
}

std::string FormatSkip(const std::string& count)
{
    return "#SKIP " + count + "#";
}

TBccFields ReadBcc(const std::string& item)
{
    TBccFields fields;
    if (item.size() < static_cast<std::size_t>(kBccItemLength))
        return fields;
    fields.start = item.substr(9, 2);
    // Unexpected characters fall to a definite value: XOR, conversion on, one digit.
    fields.add = item[5] == 'A';
    fields.convert = item[6] != '-';
    fields.digits = item[7] == '2' ? 2 : 1;
    return fields;
}

std::string ReadCharacterConstant(const std::string& item)
{
    return item.size() > 2 ? item.substr(1, item.size() - 2) : std::string();
}

std::string ReadHexConstant(const std::string& item)
{
    std::string digits;
    // A leading 0 that FormatHexConstant added comes back as part of the digits.
    for (std::size_t group = 0; group + 4 <= item.size(); group += 4)
        digits += item.substr(group + 1, 2);
    return digits;
}

TVariableFields ReadVariable(const std::string& item)
{
    TVariableFields fields;
    std::string allocationNumber, rest;
    if (!SplitVariable(item, allocationNumber, rest))
        return fields;
    fields.allocationNumber = allocationNumber;
    fields.conversion = rest[0] == '-' ? '-' : rest[0] == 'B' ? 'B' : 'A';
    fields.digits = rest.substr(1, 1);
    fields.repeat = rest.substr(3, 2);
    return fields;
}

std::string ReadSkip(const std::string& item)
{
    const std::string count = SkipCountText(item);
    return count.empty() ? "01" : count;
}

} // namespace comm_items
