// The Kvx elements' answer to the Kvx instruction base: an operand's text from its device number.
#include "elements/advanced_instruction.h"

#include "families/kvx/kvx_series_operand.h"

std::string KvxOperandTextOfNumber(unsigned number)
{
    return CKvxSeriesOperand(number).GetFormattedText();
}
