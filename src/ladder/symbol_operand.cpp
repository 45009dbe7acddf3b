/*
 * Wraps COperand for plain strings, so that callers test or step an address without operand
 * objects.
 */
#include "ladder/symbol_operand.h"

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
