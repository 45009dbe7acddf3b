// Whether a ladder element is valid for a Dravon controller: its first mnemonic line must be in
// the family's instruction table, and each operand of a kind and in a range its position takes.
// The positions are rows that the shared rules engine reads.
#include "families/sorbel/sorbel.h"

#include "elements/rung_element.h"
#include "families/norvet_series/rung_rules.h"
#include "families/sorbel/sorbel_instruction_table.h"
#include "families/sorbel/sorbel_operand.h"
#include "foundation/resource_strings.h"
#include "plc/operand.h"

#include <memory>

namespace {

using rung_rules::Check;
using rung_rules::kAloneOnly;
using rung_rules::OperandRule;
using rung_rules::Span;

// One position with the operand check, a range, a preset or a repeat count.
constexpr OperandRule Op(int position, unsigned short mask) { return {position, mask, Check::Kind, 0, 0, 0}; }
// Differs from Op only in the check it names; kImov uses it for offsets that may be left out.
constexpr OperandRule Lenient(int position, unsigned short mask)
{
    return {position, mask, Check::KindLenient, 0, 0, 0};
}
// Both limits are inclusive. The maximum is given twice, for normal and for wide data types, so
// the element's data type makes no difference to these rows.
constexpr OperandRule Range(int position, unsigned short mask, int64_t minimum, int64_t maximum)
{
    return {position, mask, Check::KindInRange, minimum, maximum, maximum};
}
// The same limits as Range, but under the Preset check; timers, counters and shift registers use
// it for position 1.
constexpr OperandRule Preset(int position, unsigned short mask, int64_t minimum, int64_t maximum)
{
    return {position, mask, Check::Preset, minimum, maximum, maximum};
}
// The mask and the limits 1 to 99 are fixed here, so instructions with a repeat count differ only
// in its position: 3 for kMov, 4 for kCmp and kAdd, 5 for kImov.
constexpr OperandRule Repeat(int position) { return {position, 0x0401, Check::RepeatField, 1, 99, 99}; }
constexpr OperandRule NoSpecialD(int position, unsigned short mask, uint8_t flags = 0)
{
    // Span::One and the step 1 are written out only because flags is the last field and the fields
    // before it must be filled. The three zeros are unused limits.
    return {position, mask, Check::NoSpecialD, 0, 0, 0, Span::One, 1, flags};
}

// Ends each list with kEndOfRules, since the lists differ in length and are handed to CheckByRules
// without a count. A list written without this macro must add the marker itself.
#define RULES(name, ...) const OperandRule name[] = {__VA_ARGS__, rung_rules::kEndOfRules}

// In the lists from here on, position 0 is used by the basic instructions and by kDreq and kLabel;
// the others begin at position 1. A position without a row has no rule in the list.
RULES(kLod, Op(0, 0x0AFF));
RULES(kOut, Op(0, 0x081D));
// The mask is that of kOut plus 0x0200, so SET takes one kind that OUT does not.
RULES(kSet, Op(0, 0x0A1D));
RULES(kTim, Op(0, 0x0041), Preset(1, 0x0501, 0, 65535));
RULES(kCnt, Op(0, 0x0081), Preset(1, 0x0501, 0, 65535));
// The preset is narrower than for timers and counters: 1 to 256 instead of 0 to 65535, and the
// mask lacks 0x0100.
RULES(kSfr, Op(0, 0x0201), Preset(1, 0x0401, 1, 256));
// Position 2 takes fewer kinds than position 1: 0x13CD is 0x17FF without the bits 0x0432.
// kNWordSet uses the same narrower mask for its destination.
RULES(kMov, Op(1, 0x17FF), Op(2, 0x13CD), Repeat(3));
// The offsets of an indirect move are optional even in the strict check.
RULES(kImov, Op(1, 0x13FF), Lenient(2, 0x13FF), Op(3, 0x13CD), Lenient(4, 0x13FF), Repeat(5));
RULES(kCmp, Op(1, 0x17FF), Op(2, 0x17FF), Op(3, 0x000D), Repeat(4));
RULES(kAdd, Op(1, 0x17FF), Op(2, 0x17FF), Op(3, 0x13CD), Repeat(4));
// A double-word or long shift takes up to 31 bits.
RULES(kSftl, Op(1, 0x130D), (OperandRule{2, 0x0401, Check::KindInRange, 1, 15, 31}));
RULES(kDisp, Op(1, 0x01C1), Op(2, 0x000D));
RULES(kDgrd, Op(1, 0x0003), Op(2, 0x0005), Op(3, 0x1101));
// The mask of position 4 lacks the bit 0x0001 that the other masks here share, except position 4
// of kCdisp. Both of these rows carry kAloneOnly.
RULES(kTxd, Range(1, 0x0401, 1, 200), Op(2, 0x000D), NoSpecialD(3, 0x0101), NoSpecialD(4, 0x0100, kAloneOnly));
RULES(kMacro, Range(1, 0x0401, 1, 200), Op(2, 0x0101), Op(3, 0x0101));
RULES(kDreq, Op(0, 0x0101), Preset(1, 0x0501, 0, 65535));
RULES(kBmov, Op(1, 0x13FF), Op(2, 0x17FF), Op(3, 0x13CD));
RULES(kNrs, Op(1, 0x17FF), Op(2, 0x17FF), Op(3, 0x13CD));
RULES(kIbmv, Op(1, 0x023F), Op(2, 0x13CF), Op(3, 0x020D), Op(4, 0x13FF));
RULES(kXchg, Op(1, 0x13CD), Op(2, 0x13CD));
RULES(kIcmp, Op(1, 0x17FF), Op(2, 0x17FF), Op(3, 0x17FF), Op(4, 0x000D));
RULES(kRoot, Op(1, 0x1501), Op(2, 0x1101));
RULES(kSum, Op(1, 0x11C1), Op(2, 0x11C1), Op(3, 0x1101));
RULES(kIncrement, Op(1, 0x1101));
RULES(kBcdls, Op(1, 0x1101), Range(2, 0x0401, 1, 7));
RULES(kHexToBcd, Op(1, 0x17FF), Op(2, 0x13CD));
RULES(kDataDivide, Op(1, 0x17FF), Op(2, 0x1101));
RULES(kDataCombine, Op(1, 0x1101), Op(2, 0x13CD));
RULES(kHexToAscii, Op(1, 0x17FF), Op(2, 0x17FF), Op(3, 0x1101));
RULES(kAsciiToHex, Op(1, 0x1101), Op(2, 0x17FF), Op(3, 0x13CD));
// Position 3 (the message text) is not an operand to check.
RULES(kCdisp, Range(1, 0x0401, 1, 16), Op(2, 0x000D),
      (OperandRule{4, 0x01C0, Check::Kind, 0, 0, 0, Span::One, 1, kAloneOnly}));
RULES(kLabelJump, Range(1, 0x17FF, 0, 255));
// The label itself takes a subset of the kinds a jump to it takes, 0x0401 against 0x17FF, with the
// same limits 0 to 255. Keep these limits equal in kLabelJump, kLabel and kDjnz, or a jump could
// name a label that cannot be defined.
RULES(kLabel, Range(0, 0x0401, 0, 255));
RULES(kDjnz, Op(1, 0x1101), Range(2, 0x17FF, 0, 255));
// The points of the table: X values unsigned at even positions, Y values signed at odd ones.
RULES(kXyfs, Range(1, 0x0401, 0, 29), (OperandRule{2, 0x17FF, Check::KindInRange, 0, 32767, 32767, Span::ToLast, 2}),
      (OperandRule{3, 0x17FF, Check::KindInRange, -32768, 32767, 32767, Span::ToLast, 2}));
// Position 1 has the mask and limits of position 1 in kXyfs, so a number accepted there is
// accepted here as well.
RULES(kCvxty, Range(1, 0x0401, 0, 29), Op(2, 0x17FF), Op(3, 0x13CD));
RULES(kAvrg, Op(1, 0x13FF), Op(2, 0x023F), Range(3, 0x17FF, 1, 65535), Op(4, 0x1101), Op(5, 0x003D));
// One row covers position 1 up to the last operand, so the list fits tables of different lengths.
RULES(kWeekTable, (OperandRule{1, 0x17FF, Check::Kind, 0, 0, 0, Span::ToLast}));
// The values, then the first destination last.
RULES(kNWordSet, (OperandRule{1, 0x17FF, Check::Kind, 0, 0, 0, Span::ToLastButOne}),
      (OperandRule{1, 0x13CD, Check::Kind, 0, 0, 0, Span::Last}));
RULES(kPid, Op(1, 0x0101), Op(2, 0x003D), Range(3, 0x0501, 1, 65535), Range(4, 0x1101, 1, 65535),
      Range(5, 0x1101, 1, 65535));

#undef RULES

// Tells the rules engine when the wide maximum of a row applies. Only kSftl has two different
// maxima: a shift by 20 is over its limit of 15 for a word but within 31 for a double word or a
// long.
bool WideDataMaximum(const CNorvetSeriesPlc&, const CRungElement& element)
{
    const auto type = element.GetDataType();
    return type == CRungElement::dtDoubleWord || type == CRungElement::dtLong;
}

const rung_rules::FamilyRules kFamily{&WideDataMaximum};

// Maps element kinds to their checks, with both ends of a range included: {1019, 1022} sends four
// kinds to the timer check. The rows are not sorted, so a search must not assume order, but no two
// overlap, so at most one row fits a kind. Rows with nullptr name no operand check. A new
// instruction with operands needs a rule list, a validator and a row here.
const rung_rules::ValidatorRow<CSorbel> kValidators[] = {
    {1000, 1000, nullptr}, {1005, 1006, nullptr}, {1009, 1010, nullptr}, {1012, 1018, nullptr},
    {1035, 1037, nullptr}, {1051, 1051, nullptr}, {1077, 1077, nullptr},
    {1001, 1002, &CSorbel::IsLODTypeInstructionValid},
    {1003, 1004, &CSorbel::IsOUTTypeInstructionValid},
    {1007, 1008, &CSorbel::IsSETTypeInstructionValid},
    {1019, 1022, &CSorbel::IsTIMTypeInstructionValid},
    {1094, 1095, &CSorbel::IsTIMTypeInstructionValid},
    {1023, 1023, &CSorbel::IsCNTTypeInstructionValid},
    {1026, 1027, &CSorbel::IsCNTTypeInstructionValid},
    {1033, 1034, &CSorbel::IsCNTTypeInstructionValid},
    {1024, 1025, &CSorbel::IsSFRTypeInstructionValid},
    {1052, 1053, &CSorbel::IsMOVTypeInstructionValid},
    {1054, 1055, &CSorbel::IsIMOVTypeInstructionValid},
    {1056, 1061, &CSorbel::IsCMPTypeInstructionValid},
    {1062, 1068, &CSorbel::IsADDTypeInstructionValid},
    {1069, 1072, &CSorbel::IsSFTLTypeInstructionValid},
    {1108, 1109, &CSorbel::IsSFTLTypeInstructionValid},
    {1078, 1078, &CSorbel::IsDISPTypeInstructionValid},
    {1079, 1079, &CSorbel::IsDGRDTypeInstructionValid},
    {1090, 1091, &CSorbel::IsTXDTypeInstructionValid},
    {1050, 1050, &CSorbel::IsMACROTypeInstructionValid},
    {1092, 1093, &CSorbel::IsDREQTypeInstructionValid},
    {1096, 1096, &CSorbel::IsBMOVTypeInstructionValid},
    {1098, 1098, &CSorbel::IsNRSTypeInstructionValid},
    {1099, 1100, &CSorbel::IsIBMVTypeInstructionValid},
    {1101, 1101, &CSorbel::IsXCHGTypeInstructionValid},
    {1102, 1102, &CSorbel::IsICMPTypeInstructionValid},
    {1119, 1119, &CSorbel::IsICMPTypeInstructionValid},
    {1105, 1105, &CSorbel::IsROOTTypeInstructionValid},
    {1106, 1106, &CSorbel::IsSUMTypeInstructionValid},
    {1103, 1104, &CSorbel::IsIncrementTypeInstructionValid},
    {1107, 1107, &CSorbel::IsIncrementTypeInstructionValid},
    {1110, 1110, &CSorbel::IsBCDLSTypeInstructionValid},
    {1111, 1112, &CSorbel::IsHexToBCDTypeInstructionValid},
    {1117, 1117, &CSorbel::IsDataDivideTypeInstructionValid},
    {1118, 1118, &CSorbel::IsDataCombineTypeInstructionValid},
    {1113, 1113, &CSorbel::IsHexToASCIITypeInstructionValid},
    {1115, 1115, &CSorbel::IsHexToASCIITypeInstructionValid},
    {1114, 1114, &CSorbel::IsASCIIToHexTypeInstructionValid},
    {1116, 1116, &CSorbel::IsASCIIToHexTypeInstructionValid},
    {1121, 1121, &CSorbel::IsCDISPTypeInstructionValid},
    {1129, 1130, &CSorbel::IsLabelJumpTypeInstructionValid},
    {1132, 1132, &CSorbel::IsLabelTypeInstructionValid},
    {1131, 1131, &CSorbel::IsDJNZTypeInstructionValid},
    {1134, 1134, &CSorbel::IsXYConvertFormatTypeInstructionValid},
    {1135, 1136, &CSorbel::IsCVXTYFormatTypeInstructionValid},
    {1137, 1137, &CSorbel::IsAVRGFormatTypeInstructionValid},
    {1120, 1120, &CSorbel::IsWeekTableTypeInstructionValid},
    {1097, 1097, &CSorbel::IsNWordSetTypeInstructionValid},
    {1260, 1260, &CSorbel::IsPIDFormatTypeInstructionValid},
    {1261, 1261, &CSorbel::IsComMacroFormatTypeInstructionValid},
};

// The counter number of a counter text, or -1.
long CounterNumber(const std::string& text)
{
    // Covers the empty text and a lone letter before an operand is built from them.
    if (text.size() < 2)
        return -1;
    const CSorbelOperand operand(text);
    // The structure test keeps out texts such as "C5A", whose leading digits would otherwise be
    // read as counter 5. The range is not tested: "C999" gives 999. Lower case is accepted, since
    // the operand stores upper case.
    if (operand.GetOperandType() != OperandType::Counter || !operand.HasSymbolicStructure())
        return -1;
    return ParseLeadingNumber(operand.GetText(), 1);
}

} // namespace

// The span refers to the static table, so it stays valid as long as the program runs.
std::span<const rung_rules::ValidatorRow<CSorbel>> CSorbel::Validators() { return kValidators; }

// The three counter tests split the numbers without overlap: C0 is dual pulse, C1 up-down, C2 to
// C31 up. C32 to C255 are inside the address range but belong to none of them, and the -1 for a
// text that is no counter fails all three.
bool CSorbel::IsUpCounterOperand(const std::string& operand)
{
    const long n = CounterNumber(operand);
    return n >= 2 && n <= 31;
}

bool CSorbel::IsDualPulseCounterOperand(const std::string& operand) { return CounterNumber(operand) == 0; }

bool CSorbel::IsUpDownCounterOperand(const std::string& operand) { return CounterNumber(operand) == 1; }

// Defines a member function with the one signature that kValidators can point to; only the rule
// list differs. The lists are local to this file, so the functions that use them must be defined
// here.
#define SORBEL_VALIDATOR(name, rules)                                                                       \
    bool CSorbel::name(CSymbolTable* symbols, std::string& error, CRungElement* element, int operandIndex,  \
                       bool undefinedIsError)                                                               \
    {                                                                                                       \
        return rung_rules::CheckByRules(*this, kFamily, rules, symbols, error, element, operandIndex,       \
                                        undefinedIsError);                                                  \
    }

// Several kinds may share one function, so a change to a list reaches all of them: kIcmp serves
// 1102 and 1119, kIncrement serves 1103, 1104 and 1107.
SORBEL_VALIDATOR(IsLODTypeInstructionValid, kLod)
SORBEL_VALIDATOR(IsOUTTypeInstructionValid, kOut)
SORBEL_VALIDATOR(IsSETTypeInstructionValid, kSet)
SORBEL_VALIDATOR(IsTIMTypeInstructionValid, kTim)
SORBEL_VALIDATOR(IsCNTTypeInstructionValid, kCnt)
SORBEL_VALIDATOR(IsSFRTypeInstructionValid, kSfr)
SORBEL_VALIDATOR(IsMOVTypeInstructionValid, kMov)
SORBEL_VALIDATOR(IsIMOVTypeInstructionValid, kImov)
SORBEL_VALIDATOR(IsCMPTypeInstructionValid, kCmp)
SORBEL_VALIDATOR(IsADDTypeInstructionValid, kAdd)
SORBEL_VALIDATOR(IsSFTLTypeInstructionValid, kSftl)
SORBEL_VALIDATOR(IsDISPTypeInstructionValid, kDisp)
SORBEL_VALIDATOR(IsDGRDTypeInstructionValid, kDgrd)
SORBEL_VALIDATOR(IsTXDTypeInstructionValid, kTxd)
SORBEL_VALIDATOR(IsMACROTypeInstructionValid, kMacro)
SORBEL_VALIDATOR(IsDREQTypeInstructionValid, kDreq)
SORBEL_VALIDATOR(IsBMOVTypeInstructionValid, kBmov)
SORBEL_VALIDATOR(IsNRSTypeInstructionValid, kNrs)
SORBEL_VALIDATOR(IsIBMVTypeInstructionValid, kIbmv)
SORBEL_VALIDATOR(IsXCHGTypeInstructionValid, kXchg)
SORBEL_VALIDATOR(IsICMPTypeInstructionValid, kIcmp)
SORBEL_VALIDATOR(IsROOTTypeInstructionValid, kRoot)
SORBEL_VALIDATOR(IsSUMTypeInstructionValid, kSum)
SORBEL_VALIDATOR(IsIncrementTypeInstructionValid, kIncrement)
SORBEL_VALIDATOR(IsBCDLSTypeInstructionValid, kBcdls)
SORBEL_VALIDATOR(IsHexToBCDTypeInstructionValid, kHexToBcd)
SORBEL_VALIDATOR(IsDataDivideTypeInstructionValid, kDataDivide)
SORBEL_VALIDATOR(IsDataCombineTypeInstructionValid, kDataCombine)
SORBEL_VALIDATOR(IsHexToASCIITypeInstructionValid, kHexToAscii)
SORBEL_VALIDATOR(IsASCIIToHexTypeInstructionValid, kAsciiToHex)
SORBEL_VALIDATOR(IsCDISPTypeInstructionValid, kCdisp)
SORBEL_VALIDATOR(IsLabelJumpTypeInstructionValid, kLabelJump)
SORBEL_VALIDATOR(IsLabelTypeInstructionValid, kLabel)
SORBEL_VALIDATOR(IsDJNZTypeInstructionValid, kDjnz)
SORBEL_VALIDATOR(IsXYConvertFormatTypeInstructionValid, kXyfs)
SORBEL_VALIDATOR(IsCVXTYFormatTypeInstructionValid, kCvxty)
SORBEL_VALIDATOR(IsAVRGFormatTypeInstructionValid, kAvrg)
SORBEL_VALIDATOR(IsWeekTableTypeInstructionValid, kWeekTable)
SORBEL_VALIDATOR(IsNWordSetTypeInstructionValid, kNWordSet)
SORBEL_VALIDATOR(IsPIDFormatTypeInstructionValid, kPid)

#undef SORBEL_VALIDATOR
