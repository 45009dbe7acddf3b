#pragma once
// What the tests read of an element that its user cannot see: the repeat flags as one byte, every
// operand text held (also those past nOperands) and whether the lists exist at all.
#include <cstdint>

#include "elements/rung_element.h"

class TRungElementProbe {
public:
    static uint8_t RepeatFlags(const CRungElement& e) { return e.repeatFlags_; }
    static void SetRepeatFlags(CRungElement& e, uint8_t flags) { e.repeatFlags_ = flags; }
    static bool HasOperandList(const CRungElement& e) { return e.operands_ != nullptr; }
    static bool HasCurrentValues(const CRungElement& e) { return e.currentValues_ != nullptr; }
    static const CStringArray& OperandTexts(const CRungElement& e) { return *e.operands_; }
};
