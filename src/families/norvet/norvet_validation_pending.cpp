// Rung-element validation waits for the element base; until then every check refuses.
#include "families/norvet/norvet_series_plc.h"

// Gives fixed answers to the questions asked about rung elements, operands and mnemonic lists,
// reading none of its arguments and touching no member. A yes-or-no question gets false; the three
// lookups at the end return null, 255 and -1. Strings passed by non-const reference stay as the
// caller had them, so a refusal brings no text of its own. With no shared state and no calls
// between them, the methods depend on no order and can be given a real body one at a time.
bool CNorvetSeriesPlc::IsRungElementValid(CRung*, CRungElement*, CSymbolTable*, bool) { return false; }
bool CNorvetSeriesPlc::IsOperandValid(CSymbolTable*, int, CRungElement*, std::string&, bool) { return false; }
// This overload gets its operand as plain values, with neither a symbol table nor a rung element
// to look at. The last string is left untouched here too.
bool CNorvetSeriesPlc::IsOperandValid(int, unsigned short, const std::string&, std::string&) { return false; }
bool CNorvetSeriesPlc::IsLODTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsOUTTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsSETTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsTIMTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsCNTTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsSFRTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsMOVTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsIMOVTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsCMPTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsADDTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsSFTLTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsCLKTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsDISPTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsDGRDTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsANLGTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsPULSTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsATODTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsHSC0TypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsHSC1TypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsTXDTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsMACROTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::IsCMP2TypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
bool CNorvetSeriesPlc::ProcessUndefinedRepeatField(std::string&, CRungElement*, bool) { return false; }
bool CNorvetSeriesPlc::IsValidRepeatField(COperand*, unsigned short, std::string&, CRungElement*, bool, uint32_t, uint32_t) { return false; }
// The three counter questions get false for an empty text and for a real counter operand alike, so
// three refusals together do not show that an operand is no counter.
bool CNorvetSeriesPlc::IsUpCounterOperand(const std::string&) { return false; }
bool CNorvetSeriesPlc::IsDualPulseCounterOperand(const std::string&) { return false; }
bool CNorvetSeriesPlc::IsUpDownCounterOperand(const std::string&) { return false; }
bool CNorvetSeriesPlc::IsComMacroFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) { return false; }
// Null stands for "no instruction", whatever the index, so a caller has to test the result before
// reading through it.
const NorvetInstruction* CNorvetSeriesPlc::GetInstruction(CMnemonicList*, int) { return nullptr; }
// 255 is the largest value an unsigned char holds. Widened to int it stays 255, so a comparison
// with -1 does not match it.
unsigned char CNorvetSeriesPlc::GetOperatorChukanCode(CMnemonicList*, int) { return 255; }
// -1 keeps "unknown" apart from 0, which would mean an instruction without operands. A signed loop
// up to this count runs no pass, but converted to an unsigned type it becomes a huge number.
int CNorvetSeriesPlc::GetNumberOfOperands(CMnemonicList*, int) { return -1; }
