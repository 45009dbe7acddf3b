#include "ladder/symbol_operand.h"

#if __has_include("plc/operand.h")
#include "plc/operand.h"

bool HasAllocationNumberFormText(const std::string& text)
{
    return COperand(text).HasAllocationNumberForm();
}

std::string OffsetOperandText(const std::string& text, int n)
{
    COperand operand(text);
    operand.Increment(n);
    return operand.GetFormattedText();
}

#else
// Stand-in until the operand class is there: decimal numbering only.
#include <cstdio>

bool HasAllocationNumberFormText(const std::string& t0)
{
    std::string t = !t0.empty() && t0[0] == '#' ? t0.substr(1) : t0;
    if (t.empty())
        return false;
    if (t.size() == 1)
        return t[0] >= '0' && t[0] <= '9';
    if (t.find_first_not_of("0123456789", 1) == std::string::npos)
        return true;
    return false;
}

std::string OffsetOperandText(const std::string& text, int n)
{
    if (text.size() < 2)
        return {};
    char letter = static_cast<char>(text[0] >= 'a' && text[0] <= 'z' ? text[0] - 32 : text[0]);
    int number = std::stoi(text.substr(1)) + n;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, (letter == 'T' || letter == 'C' || letter == 'R') ? "%c%03d" : "%c%04d",
                  letter, number);
    return buffer;
}
#endif
