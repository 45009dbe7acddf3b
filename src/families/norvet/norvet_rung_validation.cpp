// Whether a ladder element is valid for a Norvet-series PLC: the element must map to a row of
// the instruction table, and each operand must be of an allowed kind and within the model's
// ranges. The per-instruction rules are data; the shared rules engine reads them.
#include "families/norvet/norvet_series_plc.h"

#include "elements/element_registry.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_series_operand.h"
#include "families/norvet_series/rung_rules.h"
#include "foundation/resource_strings.h"
#include "ladder/symbol_table.h"
#include "plc/text_format.h"

#include <iterator>
#include <memory>

namespace {

using rung_rules::Check;
using rung_rules::OperandRule;

// Zero is also a real lower bound, for instance in kTim's 0 to 9999, so the number alone does not
// tell whether a rule has limits; the Check value in the same row has to.
constexpr int64_t kNoLimit = 0;

// A row gives the operand index, the mask of allowed kinds, the check, then a lower limit and two
// upper limits. The tables go to CheckByRules without a length, so the appended kEndOfRules is
// what marks their end. The macro is variadic because the commas inside the braces would otherwise
// split a row into several macro arguments.
#define RULES(name, ...) const OperandRule name[] = {__VA_ARGS__, rung_rules::kEndOfRules}

RULES(kLod, {0, 0x02FF, Check::Kind, kNoLimit, kNoLimit, kNoLimit});
RULES(kOut, {0, 0x001D, Check::Kind, kNoLimit, kNoLimit, kNoLimit});
RULES(kSet, {0, 0x021D, Check::Kind, kNoLimit, kNoLimit, kNoLimit});
RULES(kTim, {0, 0x0041, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {1, 0x0501, Check::Preset, 0, 9999, 9999});
// One table serves the coil types 1023, 1026, 1027, 1033 and 1034. The counter each needs is not
// stated here: kCounterKinds holds it, with rows for 1023, 1033 and 1034.
RULES(kCnt, {0, 0x0081, Check::CounterKind, kNoLimit, kNoLimit, kNoLimit}, {1, 0x0501, Check::Preset, 0, 9999, 9999});
// The one table whose two upper limits differ, 64 and 32. The other tables repeat the same number
// in both columns, so a change to a limit there normally means changing both.
RULES(kSfr, {0, 0x0201, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {1, 0x0401, Check::Preset, 1, 64, 32});
// Operand 1 takes more kinds than operand 2: 0x07FF has the bits 0x0432 that 0x03CD lacks. The
// repeat count in operand 3 is limited to 1 to 31.
RULES(kMov, {1, 0x07FF, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {2, 0x03CD, Check::Kind, kNoLimit, kNoLimit, kNoLimit},
      {3, 0x0401, Check::RepeatField, 1, 31, 31});
// Operands 2 and 4 are the index operands and get the lenient check. A row judges a single
// operand, so the demand that at least one index is present cannot be written here;
// IsIMOVTypeInstructionValid adds it.
RULES(kImov, {1, 0x03FF, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {2, 0x03CF, Check::KindLenient, kNoLimit, kNoLimit, kNoLimit},
      {3, 0x03CD, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {4, 0x03CF, Check::KindLenient, kNoLimit, kNoLimit, kNoLimit},
      {5, 0x0401, Check::RepeatField, 1, 31, 31});
RULES(kCmp, {1, 0x07FF, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {2, 0x07FF, Check::Kind, kNoLimit, kNoLimit, kNoLimit},
      {3, 0x000D, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {4, 0x0401, Check::RepeatField, 1, 31, 31});
// Operands 1, 2 and 4 follow the same rules as in kCmp. Operand 3 differs: its mask 0x03CD
// contains all of kCmp's 0x000D and more.
RULES(kAdd, {1, 0x07FF, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {2, 0x07FF, Check::Kind, kNoLimit, kNoLimit, kNoLimit},
      {3, 0x03CD, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {4, 0x0401, Check::RepeatField, 1, 31, 31});
RULES(kSftl, {1, 0x0101, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {2, 0x0401, Check::KindInRange, 1, 15, 15});
RULES(kClk, {0, 0x0101, Check::Kind, kNoLimit, kNoLimit, kNoLimit});
RULES(kDisp, {1, 0x01C1, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {2, 0x0005, Check::Kind, kNoLimit, kNoLimit, kNoLimit});
RULES(kDgrd, {1, 0x0003, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {2, 0x0005, Check::Kind, kNoLimit, kNoLimit, kNoLimit},
      {3, 0x0109, Check::Kind, kNoLimit, kNoLimit, kNoLimit});
RULES(kAnlg, {0, 0x0101, Check::Kind, kNoLimit, kNoLimit, kNoLimit});
// Operand 0 has an empty kind mask and is judged by Check::PulseMode instead; the accepted names
// reach the rules engine through kPulseModes in kFamily.
RULES(kPuls, {0, 0, Check::PulseMode, kNoLimit, kNoLimit, kNoLimit}, {1, 0x0501, Check::KindInRange, 0, 249, 249});
RULES(kAtod, {1, 0x0101, Check::Kind, kNoLimit, kNoLimit, kNoLimit});
// The upper limit is the largest unsigned 32-bit value. It does not fit a signed 32-bit integer,
// so the limits must not be narrowed to int.
RULES(kHsc0, {1, 0x0501, Check::KindInRange, 1, 4294967295u, 4294967295u}, {2, 0x000D, Check::Kind, kNoLimit, kNoLimit, kNoLimit});
RULES(kHsc1, {1, 0x0101, Check::Kind, kNoLimit, kNoLimit, kNoLimit});
// Operand 4's mask 0x0100 lacks the bit 0x0001 that operand 3's 0x0101 has, so the two rows are
// not interchangeable.
RULES(kTxd, {1, 0x0401, Check::KindInRange, 1, 200, 200}, {2, 0x000D, Check::Kind, kNoLimit, kNoLimit, kNoLimit},
      {3, 0x0101, Check::NoSpecialD, kNoLimit, kNoLimit, kNoLimit}, {4, 0x0100, Check::NoSpecialD, kNoLimit, kNoLimit, kNoLimit});
RULES(kMacro, {1, 0x0401, Check::KindInRange, 1, 200, 200}, {2, 0x0101, Check::Kind, kNoLimit, kNoLimit, kNoLimit},
      {3, 0x0101, Check::Kind, kNoLimit, kNoLimit, kNoLimit});
RULES(kCmp2, {1, 0x0101, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {2, 0x0101, Check::Kind, kNoLimit, kNoLimit, kNoLimit},
      {3, 0x000D, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {4, 0x0401, Check::RepeatField, 1, 31, 31});
// The repeat limit is 46 here, against 31 in the other tables that have a repeat field. Operand
// 1's mask 0x0AFF leaves out the bits 0x0100 and 0x0400.
RULES(kComMacro, {1, 0x0AFF, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {2, 0x0101, Check::KindInRange, 1, 200, 200},
      {3, 0x0401, Check::RepeatField, 1, 46, 46}, {4, 0x0101, Check::Kind, kNoLimit, kNoLimit, kNoLimit},
      {5, 0x000D, Check::Kind, kNoLimit, kNoLimit, kNoLimit}, {6, 0x0101, Check::Kind, kNoLimit, kNoLimit, kNoLimit});

#undef RULES

// Validator by coil type; a null validator marks the elements without operands.
const rung_rules::ValidatorRow<CNorvetSeriesPlc> kValidators[] = {
    {1000, 1000, nullptr}, {1005, 1006, nullptr}, {1009, 1010, nullptr}, {1012, 1018, nullptr},
    {1035, 1037, nullptr}, {1051, 1051, nullptr}, {1077, 1077, nullptr},
    {1001, 1002, &CNorvetSeriesPlc::IsLODTypeInstructionValid},
    {1003, 1004, &CNorvetSeriesPlc::IsOUTTypeInstructionValid},
    {1007, 1008, &CNorvetSeriesPlc::IsSETTypeInstructionValid},
    {1019, 1021, &CNorvetSeriesPlc::IsTIMTypeInstructionValid},
    {1023, 1023, &CNorvetSeriesPlc::IsCNTTypeInstructionValid},
    {1026, 1027, &CNorvetSeriesPlc::IsCNTTypeInstructionValid},
    {1033, 1034, &CNorvetSeriesPlc::IsCNTTypeInstructionValid},
    {1024, 1025, &CNorvetSeriesPlc::IsSFRTypeInstructionValid},
    {1050, 1050, &CNorvetSeriesPlc::IsMACROTypeInstructionValid},
    {1052, 1053, &CNorvetSeriesPlc::IsMOVTypeInstructionValid},
    {1054, 1055, &CNorvetSeriesPlc::IsIMOVTypeInstructionValid},
    {1056, 1061, &CNorvetSeriesPlc::IsCMPTypeInstructionValid},
    {1062, 1068, &CNorvetSeriesPlc::IsADDTypeInstructionValid},
    {1069, 1072, &CNorvetSeriesPlc::IsSFTLTypeInstructionValid},
    {1073, 1076, &CNorvetSeriesPlc::IsCLKTypeInstructionValid},
    {1078, 1078, &CNorvetSeriesPlc::IsDISPTypeInstructionValid},
    {1079, 1079, &CNorvetSeriesPlc::IsDGRDTypeInstructionValid},
    {1080, 1081, &CNorvetSeriesPlc::IsANLGTypeInstructionValid},
    {1082, 1083, &CNorvetSeriesPlc::IsPULSTypeInstructionValid},
    {1084, 1084, &CNorvetSeriesPlc::IsATODTypeInstructionValid},
    {1085, 1085, &CNorvetSeriesPlc::IsHSC0TypeInstructionValid},
    {1087, 1087, &CNorvetSeriesPlc::IsHSC0TypeInstructionValid},
    {1086, 1086, &CNorvetSeriesPlc::IsHSC1TypeInstructionValid},
    {1088, 1088, &CNorvetSeriesPlc::IsHSC1TypeInstructionValid},
    {1089, 1089, &CNorvetSeriesPlc::IsCMP2TypeInstructionValid},
    {1090, 1091, &CNorvetSeriesPlc::IsTXDTypeInstructionValid},
    {1261, 1261, &CNorvetSeriesPlc::IsComMacroFormatTypeInstructionValid},
};

// Counter kind required by a counter instruction for operand 0.
const rung_rules::CounterKindRow kCounterKinds[] = {
    {1023, &CNorvetSeriesPlc::IsUpCounterOperand, 221},
    {1033, &CNorvetSeriesPlc::IsDualPulseCounterOperand, 222},
    {1034, &CNorvetSeriesPlc::IsUpDownCounterOperand, 223},
};

const char* const kPulseModes[] = {"MODE1", "MODE2", "MODE3", "MODE4"};

// The IMOV index operands; an IMOV with neither is a MOV and is refused.
constexpr int kImovSourceIndex = 2;
// Both index constants must agree with the operand numbers of the two KindLenient rows in kImov.
constexpr int kImovDestinationIndex = 4;
constexpr int kImovWithoutIndexMessage = 7010;
constexpr int kInvalidFirstOperandMessage = 7011;

// Whatever follows a leading asterisk is ignored, so "*" and "*5" both count as unassigned, just
// like an empty text.
bool IsNotAssignedText(const std::string& text) { return text.empty() || text[0] == '*'; }

// Counter number of a text: the decimal value after its first character.
bool CounterNumber(const std::string& text, long& number)
{
    // On failure the caller's number is left untouched, so callers must test the result before
    // they use the number.
    if (text.empty() || COperand(text).GetOperandType() != OperandType::Counter)
        return false;
    number = ParseLeadingNumber(text, 1);
    return true;
}

// Any processor type other than 0 gives true. The element plays no part; the parameter is there to
// fit the function pointer in FamilyRules.
bool ProcessorHMaximum(const CNorvetSeriesPlc& plc, const CRungElement&) { return plc.GetProcessorType() != 0; }

// The initializers are positional and must keep the order of the members of FamilyRules. Both
// arrays travel as pointers, hence the counts beside them.
const rung_rules::FamilyRules kFamily{&ProcessorHMaximum, kCounterKinds, std::size(kCounterKinds), kPulseModes,
                                      std::size(kPulseModes), kInvalidFirstOperandMessage};

// Turns the pointer returned by GetInstruction into the yes or no that CheckRungElement expects:
// an index without an instruction row gives false.
bool NorvetInstructionLookup(CMnemonicList* list, int index)
{
    return CNorvetSeriesPlc::GetInstruction(list, index) != nullptr;
}

} // namespace

bool CNorvetSeriesPlc::IsRungElementValid(CRung* rung, CRungElement* element, CSymbolTable* symbols,
                                          bool undefinedIsError)
{
    return rung_rules::CheckRungElement(*this, &NorvetInstructionLookup, rung, element, symbols, undefinedIsError);
}

// Picks the validator from kValidators by the element's coil type: 1055, for example, falls in the
// row 1054 to 1055 and goes to the IMOV validator. A new coil type therefore needs a row there as
// well as a rule table.
bool CNorvetSeriesPlc::IsOperandValid(CSymbolTable* symbols, int operandIndex, CRungElement* element,
                                      std::string& error, bool undefinedIsError)
{
    // A null element is refused before its coil type is read, and error stays as the caller passed
    // it.
    if (!element)
        return false;
    return rung_rules::DispatchOperandCheck(*this, kValidators, element->GetCoilType(), symbols, error, element,
                                            operandIndex, undefinedIsError,
                                            LoadResString(rung_rules::kInstructionInvalidMessage));
}

// Checks an operand text that belongs to no rung by placing it in a temporary element, which is
// destroyed on return. Only the operand at operandIndex is filled in, so the result says nothing
// about how it combines with other operands.
bool CNorvetSeriesPlc::IsOperandValid(int operandIndex, unsigned short coilType, const std::string& operand,
                                      std::string& error)
{
    std::unique_ptr<CRungElement> element = MakeRungElement(coilType, TWinPoint{0, 0});
    if (!element)
        return false;
    element->SetOperand(operandIndex, operand);
    // The symbol table is null and the check is not strict. The second point matters for IMOV: its
    // test for missing indexes, which looks up symbols and reads two operands, is skipped.
    return IsOperandValid(nullptr, operandIndex, element.get(), error, false);
}

// Defines a member that differs from its siblings only in its rule table. An instruction that
// needs a condition across several operands has to be written out by hand, as IMOV is below.
#define NORVET_VALIDATOR(name, rules)                                                                          \
    bool CNorvetSeriesPlc::name(CSymbolTable* symbols, std::string& error, CRungElement* element, int operandIndex, \
                                bool undefinedIsError)                                                         \
    {                                                                                                          \
        return rung_rules::CheckByRules(*this, kFamily, rules, symbols, error, element, operandIndex,           \
                                        undefinedIsError);                                                     \
    }

NORVET_VALIDATOR(IsLODTypeInstructionValid, kLod)
NORVET_VALIDATOR(IsOUTTypeInstructionValid, kOut)
NORVET_VALIDATOR(IsSETTypeInstructionValid, kSet)
NORVET_VALIDATOR(IsTIMTypeInstructionValid, kTim)
NORVET_VALIDATOR(IsCNTTypeInstructionValid, kCnt)
NORVET_VALIDATOR(IsSFRTypeInstructionValid, kSfr)
NORVET_VALIDATOR(IsMOVTypeInstructionValid, kMov)
NORVET_VALIDATOR(IsCMPTypeInstructionValid, kCmp)
NORVET_VALIDATOR(IsADDTypeInstructionValid, kAdd)
NORVET_VALIDATOR(IsSFTLTypeInstructionValid, kSftl)
NORVET_VALIDATOR(IsCLKTypeInstructionValid, kClk)
NORVET_VALIDATOR(IsDISPTypeInstructionValid, kDisp)
NORVET_VALIDATOR(IsDGRDTypeInstructionValid, kDgrd)
NORVET_VALIDATOR(IsANLGTypeInstructionValid, kAnlg)
NORVET_VALIDATOR(IsPULSTypeInstructionValid, kPuls)
NORVET_VALIDATOR(IsATODTypeInstructionValid, kAtod)
NORVET_VALIDATOR(IsHSC0TypeInstructionValid, kHsc0)
NORVET_VALIDATOR(IsHSC1TypeInstructionValid, kHsc1)
NORVET_VALIDATOR(IsTXDTypeInstructionValid, kTxd)
NORVET_VALIDATOR(IsMACROTypeInstructionValid, kMacro)
NORVET_VALIDATOR(IsCMP2TypeInstructionValid, kCmp2)
NORVET_VALIDATOR(IsComMacroFormatTypeInstructionValid, kComMacro)

#undef NORVET_VALIDATOR

bool CNorvetSeriesPlc::IsIMOVTypeInstructionValid(CSymbolTable* symbols, std::string& error, CRungElement* element,
                                                  int operandIndex, bool undefinedIsError)
{
    // The table's rules come first, so a wrong kind or range is reported with its own message
    // before the pair of indexes is looked at.
    if (!rung_rules::CheckByRules(*this, kFamily, kImov, symbols, error, element, operandIndex, undefinedIsError))
        return false;
    // With neither index the instruction would be encoded as a longer MOV that the PLC reads
    // as a plain MOV followed by stray steps: the strict check refuses it (use MOV instead).
    if (undefinedIsError && operandIndex == kImovDestinationIndex) {
        // The test is tied to operand 4, so checking operand 2 alone does not raise this message.
        // Both texts go through LookupOperand before they are judged. An empty source with "*" as
        // destination is refused, while an assigned text in either one is enough to pass.
        const std::string source = LookupOperand(symbols, element->GetOperand(kImovSourceIndex));
        const std::string destination = LookupOperand(symbols, element->GetOperand(kImovDestinationIndex));
        if (IsNotAssignedText(source) && IsNotAssignedText(destination)) {
            error = LoadResString(kImovWithoutIndexMessage);
            return false;
        }
    }
    return true;
}

// Decides whether a repeat count may be left out. The lenient check accepts that at once; the
// strict one accepts it only if no operand has its repeat flag set, since a set flag needs a
// count.
bool CNorvetSeriesPlc::ProcessUndefinedRepeatField(std::string& error, CRungElement* element, bool undefinedIsError)
{
    if (!undefinedIsError)
        return true;
    for (int i = 0; i < element->nOperands(); ++i) {
        const auto n = static_cast<uint8_t>(i);
        // HasRepeatFlag is asked first so that GetRepeatFlag is read only for operands that have
        // such a flag.
        if (element->HasRepeatFlag(n) && element->GetRepeatFlag(n)) {
            error = LoadResString(230);
            return false;
        }
    }
    return true;
}

// The order of the tests matters: the kind must be allowed before anything else is considered,
// then a missing count, a constant and an allocation number each take their own path.
bool CNorvetSeriesPlc::IsValidRepeatField(COperand* operand, unsigned short allowedTypes, std::string& error,
                                          CRungElement* element, bool undefinedIsError, uint32_t minimum,
                                          uint32_t maximum)
{
    // Every bit of the operand's mask must be among the allowed ones. With 0x0401 allowed, 0x0400
    // is kept whole by the AND and passes, while 0x0100 becomes 0 and is refused.
    const unsigned short t = operand->GetTypeMask();
    if ((t & allowedTypes) != t)
        return ProcessDefault(error, element);
    if (t == TypeMask::NotAssigned)
        return ProcessUndefinedRepeatField(error, element, undefinedIsError);
    // The limits apply to constants alone; for kMov they are 1 and 31. Other allowed kinds are
    // judged by their allocation number below.
    if (t == TypeMask::Constant)
        return operand->IsConstantInRange(error, 224, minimum, maximum);
    return IsAllocationNumberValid(operand, error);
}

// The three counter tests split the numbers without overlap: 0 is the dual-pulse counter, 1 the
// up-down counter and 2 to 31 the up counters. Number 32 and above match none, so a changed bound
// here must be weighed against the other two.
bool CNorvetSeriesPlc::IsUpCounterOperand(const std::string& operand)
{
    long n = 0;
    return CounterNumber(operand, n) && n >= 2 && n <= 31;
}

bool CNorvetSeriesPlc::IsDualPulseCounterOperand(const std::string& operand)
{
    long n = 0;
    // The result of CounterNumber has to be tested first: n starts at 0, so a text that is no
    // counter would otherwise pass as counter 0.
    return CounterNumber(operand, n) && n == 0;
}

bool CNorvetSeriesPlc::IsUpDownCounterOperand(const std::string& operand)
{
    long n = 0;
    return CounterNumber(operand, n) && n == 1;
}
