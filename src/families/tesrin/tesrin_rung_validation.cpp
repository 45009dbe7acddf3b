// Whether a ladder element is valid for a Lumivex PLC: its instruction must be in the family's
// instruction table, and each operand of a kind, and in a range, that the instruction accepts at
// that position. The rows are data read by the rules engine the Norvet-series families share.
#include "families/tesrin/tesrin.h"

#include "elements/rung_element.h"
#include "families/norvet_series/rung_rules.h"
#include "families/tesrin/tesrin_instruction_table.h"
#include "families/tesrin/tesrin_operand.h"
#include "foundation/resource_strings.h"
#include "ladder/symbol_table.h"
#include "plc/operand.h"

#include <memory>

namespace {

using rung_rules::Check;
using rung_rules::OperandRule;
using rung_rules::Span;

// Fills the three bounds of rules that check no range. Zero is also a real lower bound elsewhere
// (labels run 0-127), so the rule's Check value has to tell the two cases apart.
constexpr int64_t kNone = 0;
// The largest value of an unsigned 16-bit word, used as the upper bound for timer and counter
// presets among others.
constexpr int64_t kWord = 65535;

// A plain kind check, a kind check with bounds for constants, and the other shared checks.
constexpr OperandRule Op(int position, unsigned short mask, Span span = Span::One, uint8_t step = 1)
{
    // The span and step let one rule cover a run of positions. With Span::ToLast and step 2, a
    // rule starting at 2 covers 2, 4, 6 and so on, as in kXyfs.
    return {position, mask, Check::Kind, kNone, kNone, kNone, span, step};
}
constexpr OperandRule OpIn(int position, unsigned short mask, int64_t minimum, int64_t maximum,
                           Span span = Span::One, uint8_t step = 1)
{
    // The maximum goes in twice because the second copy is the limit for wide elements (see
    // WideElement). Rules made here therefore have the same range at either width; kSftl writes
    // out its OperandRule by hand to give 15 and 31.
    return {position, mask, Check::KindInRange, minimum, maximum, maximum, span, step};
}
constexpr OperandRule Preset(int position, unsigned short mask, int64_t minimum, int64_t maximum)
{
    // Same layout as OpIn, but with the Preset check, which the timer, counter, SFR and DREQ
    // tables use for their position 1.
    return {position, mask, Check::Preset, minimum, maximum, maximum};
}
// Mask 0x0401 admits a constant or an unassigned field, with bounds 1 to 99. The tables that have
// this rule put it last, after the destination.
constexpr OperandRule Repeat(int position) { return {position, 0x0401, Check::RepeatField, 1, 99, 99}; }
// Checked with the strict flag off: an unassigned field may stay so.
constexpr OperandRule Optional(int position, unsigned short mask)
{
    // Used for positions 2 and 4 of IMOV, which may be left empty while positions 1 and 3 get the
    // ordinary kind check.
    return {position, mask, Check::KindLenient, kNone, kNone, kNone};
}
constexpr OperandRule NoSpecialD(int position, unsigned short mask, uint8_t flags = 0)
{
    // Span and step are written out with their defaults only because flags comes after them in
    // OperandRule.
    return {position, mask, Check::NoSpecialD, kNone, kNone, kNone, Span::One, 1, flags};
}

// The tables are passed on as bare pointers, which lose the array length, so each one must finish
// with kEndOfRules. Define new tables through this macro, or the end marker will be missing.
#define RULES(name, ...) const OperandRule name[] = {__VA_ARGS__, rung_rules::kEndOfRules}

// Masks: 0x17FF I Q M Sp Up T C D R K Lw; 0x13CD Q M T C D R Lw; 0x13FF I Q M Sp Up T C D R Lw;
// 0x07FF I Q M Sp Up T C D R K; 0x1101 D Lw; 0x0501 D K; 0x000D Q M; every mask but 0x0100 and
// 0x01C0 holds the unassigned bit. The destination masks leave out the read-only special relays.
RULES(kLod, Op(0, 0x0AFF));
RULES(kOut, Op(0, 0x081D));
// The OUT mask plus 0x0200, so R is accepted here as well.
RULES(kSet, Op(0, 0x0A1D));
// Position 0 must be a timer (T is 0x0040, plus the unassigned bit 0x0001); the preset is a D or a
// constant from 0 to 65535. kCnt is the same with the C bit, 0x0080.
RULES(kTim, Op(0, 0x0041), Preset(1, 0x0501, 0, kWord));
RULES(kCnt, Op(0, 0x0081), Preset(1, 0x0501, 0, kWord));
// Unlike the timer and counter presets, this one has no D bit: only a constant from 1 to 128 is
// taken.
RULES(kSfr, Op(0, 0x0201), Preset(1, 0x0401, 1, 128));
// The source may be any kind in 0x17FF, constants included. The destination mask 0x13CD drops I,
// Sp, Up and K, which cannot be written to.
RULES(kMov, Op(1, 0x17FF), Op(2, 0x13CD), Repeat(3));
RULES(kImov, Op(1, 0x13FF), Optional(2, 0x13FF), Op(3, 0x13CD), Optional(4, 0x13FF), Repeat(5));
// Two values of any kind in 0x17FF, with position 3 limited to Q or M. kAdd differs only there,
// taking the full destination mask 0x13CD.
RULES(kCmp, Op(1, 0x17FF), Op(2, 0x17FF), Op(3, 0x000D), Repeat(4));
RULES(kAdd, Op(1, 0x17FF), Op(2, 0x17FF), Op(3, 0x13CD), Repeat(4));
// 1-15 bits, 1-31 on a double word or long element.
RULES(kSftl, Op(1, 0x130D), OperandRule{2, 0x0401, Check::KindInRange, 1, 15, 31});
RULES(kDisp, Op(1, 0x01C1), Op(2, 0x000D));
RULES(kDgrd, Op(1, 0x0003), Op(2, 0x0005), Op(3, 0x1101));
// There is no rule for position 0, the port: IsTXDTypeInstructionValid tests that itself, because
// the answer depends on the model.
RULES(kTxd, OpIn(1, 0x0401, 1, 200), Op(2, 0x000D), NoSpecialD(3, 0x0101),
      NoSpecialD(4, 0x0100, rung_rules::kAloneOnly));
RULES(kMacro, OpIn(1, 0x0401, 1, 200), Op(2, 0x0101), Op(3, 0x0101));
RULES(kDreq, Op(0, 0x0101), Preset(1, 0x0501, 0, kWord));
// The bounds 1 to 6000 apply to a constant at position 2; the mask also lets the value come from a
// device. None of the three masks has the Lw bit.
RULES(kBmov, Op(1, 0x03FF), OpIn(2, 0x07FF, 1, 6000), Op(3, 0x03CD));
RULES(kNrs, Op(1, 0x17FF), Op(2, 0x17FF), Op(3, 0x13CD));
RULES(kIbmv, Op(1, 0x023F), Op(2, 0x13CF), Op(3, 0x020D), Op(4, 0x13FF));
RULES(kXchg, Op(1, 0x13CD), Op(2, 0x13CD));
RULES(kIcmp, Op(1, 0x07FF), Op(2, 0x07FF), Op(3, 0x07FF), Op(4, 0x000D));
RULES(kRoot, Op(1, 0x1501), Op(2, 0x1101));
RULES(kSum, Op(1, 0x11C1), Op(2, 0x11C1), Op(3, 0x1101));
RULES(kIncrement, Op(1, 0x1101));
// Position 2 must be a constant here. The other table for this kind of shift, kBcdlsFormat, also
// takes devices at position 2 but only D at position 1, so the two are not interchangeable.
RULES(kBcdls, Op(1, 0x1101), OpIn(2, 0x0401, 1, 7));
RULES(kHexToBcd, Op(1, 0x17FF), Op(2, 0x13CD));
RULES(kDataDivide, Op(1, 0x17FF), Op(2, 0x1101));
RULES(kDataCombine, Op(1, 0x1101), Op(2, 0x13CD));
// Shares a validator method with kBtoa, which picks the table by coil type. Position 2 stops at 4
// here and at 5 in kBtoa. kAtoh and kAtob are paired in the same way.
RULES(kHtoa, Op(1, 0x17FF), OpIn(2, 0x17FF, 1, 4), Op(3, 0x1101));
RULES(kBtoa, OpIn(1, 0x17FF, 0, 9999), OpIn(2, 0x17FF, 1, 5), Op(3, 0x1101));
RULES(kAtoh, Op(1, 0x1101), OpIn(2, 0x17FF, 1, 4), Op(3, 0x13CD));
RULES(kAtob, Op(1, 0x1101), OpIn(2, 0x17FF, 1, 5), Op(3, 0x13CD));
// The rule for position 4 is spelled out because Op has no parameter for flags. Its mask allows T,
// C and D but has no unassigned bit.
RULES(kCdisp, OpIn(1, 0x0401, 1, 16), Op(2, 0x000D),
      OperandRule{4, 0x01C0, Check::Kind, kNone, kNone, kNone, Span::One, 1, rung_rules::kAloneOnly});
// A jump may name its label by a D or a constant, while the label itself (kLabel, position 0) must
// be a constant. Keep both ranges at 0-127 so that each constant target can exist.
RULES(kLabelJump, OpIn(1, 0x0501, 0, 127));
RULES(kLabel, OpIn(0, 0x0401, 0, 127));
RULES(kDjnz, Op(1, 0x1101), OpIn(2, 0x17FF, 0, 255));
// The pairs after the format: even positions take constants 0-32767.
RULES(kXyfs, OpIn(1, 0x0401, 0, 5), OpIn(2, 0x17FF, 0, 32767, Span::ToLast, 2), Op(3, 0x17FF, Span::ToLast, 2));
RULES(kCvxty, OpIn(1, 0x0401, 0, 29), Op(2, 0x17FF), Op(3, 0x13CD));
RULES(kAvrg, Op(1, 0x13FF), Op(2, 0x023F), OpIn(3, 0x17FF, 1, kWord), Op(4, 0x1101), Op(5, 0x003D));
// One rule covers every operand from position 1 to the last, so the table does not depend on how
// many there are.
RULES(kWeekTable, Op(1, 0x0501, Span::ToLast));
// The number of sources varies, so the destination is found from the end. With operands at
// positions 1 to 4, 1-3 are checked as sources and 4 as the destination.
RULES(kNWordSet, Op(1, 0x17FF, Span::ToLastButOne), Op(1, 0x13CD, Span::Last));
RULES(kPid, Op(1, 0x0101), Op(2, 0x003D), OpIn(3, 0x0501, 0, 4095), OpIn(4, 0x1101, 1, kWord),
      OpIn(5, 0x1101, 1, kWord));
RULES(kIoref, Op(1, 0x0007));
RULES(kWeekTimer, Op(1, 0x0501), Op(2, 0x0501), Op(3, 0x0501), Op(4, 0x001D));
RULES(kPuls, Op(1, 0x0101), Op(2, 0x0009));
RULES(kRamp, Op(1, 0x0101), Op(2, 0x0009));
RULES(kWsft, Op(1, 0x07FF), Op(2, 0x07FF), Op(3, 0x0101));
RULES(kIbmvMs, OpIn(1, 0x073F, 0, 1), Op(2, 0x07FF), Op(3, 0x030D), Op(4, 0x07FF));
RULES(kEnco, Op(1, 0x033F), Op(2, 0x030D));
RULES(kDeco, OpIn(1, 0x073F, 0, 255), Op(2, 0x030D));
RULES(kBcnt, Op(1, 0x033F), OpIn(2, 0x07FF, 1, 256), Op(3, 0x03CD));
RULES(kAlt, Op(1, 0x023D));
RULES(kDtim, Op(1, 0x0501), Op(2, 0x0501), Op(3, 0x020D), Op(4, 0x0101));
RULES(kEi, Op(1, 0x0401));
RULES(kTtim, Op(1, 0x0101));
RULES(kBcdlsFormat, Op(1, 0x0101), OpIn(2, 0x07FF, 1, 7));
// 0x003B is 0x003F without the Q bit, so an output is refused at position 2; position 3 takes only
// M.
RULES(kZrn, Op(1, 0x0101), Op(2, 0x003B), Op(3, 0x0009));

#undef RULES

// The shift count of SFTL and its kin reaches 31 on a double-word or long element.
bool WideElement(const CNorvetSeriesPlc&, const CRungElement& element)
{
    // Data types 3 and 4 select a rule's third bound. An SFTL count of 20 is thus refused on a
    // word element (limit 15) and accepted on these (limit 31).
    const unsigned type = element.GetDataType();
    return type == 3 || type == 4;
}

// Passed to every CheckByRules call in the family, so a change to WideElement affects all tables
// whose two maximums differ.
const rung_rules::FamilyRules kFamily{&WideElement};

using Row = rung_rules::ValidatorRow<CTesrin>;

// Validator by coil type; a null validator marks the elements without operands to check.
const Row kValidators[] = {
    {1000, 1000, nullptr}, {1005, 1006, nullptr}, {1009, 1010, nullptr}, {1012, 1018, nullptr},
    {1035, 1037, nullptr}, {1051, 1051, nullptr}, {1077, 1077, nullptr},
    {1001, 1002, &CTesrin::IsLODTypeInstructionValid},
    {1003, 1004, &CTesrin::IsOUTTypeInstructionValid},
    {1007, 1008, &CTesrin::IsSETTypeInstructionValid},
    {1019, 1022, &CTesrin::IsTIMTypeInstructionValid},
    {1094, 1095, &CTesrin::IsTIMTypeInstructionValid},
    {1023, 1023, &CTesrin::IsCNTTypeInstructionValid},
    {1026, 1027, &CTesrin::IsCNTTypeInstructionValid},
    {1033, 1034, &CTesrin::IsCNTTypeInstructionValid},
    {1024, 1025, &CTesrin::IsSFRTypeInstructionValid},
    {1052, 1053, &CTesrin::IsMOVTypeInstructionValid},
    {1054, 1055, &CTesrin::IsIMOVTypeInstructionValid},
    {1056, 1061, &CTesrin::IsCMPTypeInstructionValid},
    {1062, 1068, &CTesrin::IsADDTypeInstructionValid},
    {1069, 1072, &CTesrin::IsSFTLTypeInstructionValid},
    {1108, 1109, &CTesrin::IsSFTLTypeInstructionValid},
    {1078, 1078, &CTesrin::IsDISPTypeInstructionValid},
    {1079, 1079, &CTesrin::IsDGRDTypeInstructionValid},
    {1090, 1091, &CTesrin::IsTXDTypeInstructionValid},
    {1050, 1050, &CTesrin::IsMACROTypeInstructionValid},
    {1261, 1261, &CTesrin::IsComMacroFormatTypeInstructionValid},
    {1092, 1093, &CTesrin::IsDREQTypeInstructionValid},
    {1096, 1096, &CTesrin::IsBMOVTypeInstructionValid},
    {1098, 1098, &CTesrin::IsNRSTypeInstructionValid},
    {1101, 1101, &CTesrin::IsXCHGTypeInstructionValid},
    {1102, 1102, &CTesrin::IsICMPTypeInstructionValid},
    {1119, 1119, &CTesrin::IsICMPTypeInstructionValid},
    {1105, 1105, &CTesrin::IsROOTTypeInstructionValid},
    {1106, 1106, &CTesrin::IsSUMTypeInstructionValid},
    {1103, 1104, &CTesrin::IsIncrementTypeInstructionValid},
    {1107, 1107, &CTesrin::IsIncrementTypeInstructionValid},
    {1110, 1110, &CTesrin::IsBCDLSTypeInstructionValid},
    {1111, 1112, &CTesrin::IsHexToBCDTypeInstructionValid},
    {1117, 1117, &CTesrin::IsDataDivideTypeInstructionValid},
    {1118, 1118, &CTesrin::IsDataCombineTypeInstructionValid},
    {1113, 1113, &CTesrin::IsHexToASCIITypeInstructionValid},
    {1115, 1115, &CTesrin::IsHexToASCIITypeInstructionValid},
    {1114, 1114, &CTesrin::IsASCIIToHexTypeInstructionValid},
    {1116, 1116, &CTesrin::IsASCIIToHexTypeInstructionValid},
    {1121, 1121, &CTesrin::IsCDISPTypeInstructionValid},
    {1129, 1130, &CTesrin::IsLabelJumpTypeInstructionValid},
    {1132, 1132, &CTesrin::IsLabelTypeInstructionValid},
    {1131, 1131, &CTesrin::IsDJNZTypeInstructionValid},
    {1134, 1134, &CTesrin::IsXYConvertFormatTypeInstructionValid},
    {1135, 1136, &CTesrin::IsCVXTYFormatTypeInstructionValid},
    {1137, 1137, &CTesrin::IsAVRGFormatTypeInstructionValid},
    {1120, 1120, &CTesrin::IsWeekTableTypeInstructionValid},
    {1097, 1097, &CTesrin::IsNWordSetTypeInstructionValid},
    {1260, 1260, &CTesrin::IsPIDFormatTypeInstructionValid},
    {1271, 1271, &CTesrin::IsIOREFFormatTypeInstructionValid},
    {1267, 1267, &CTesrin::IsWeekTimerFormatTypeInstructionValid},
    {1268, 1269, &CTesrin::IsPulsFormatTypeInstructionValid},
    {1270, 1270, &CTesrin::IsRampFormatTypeInstructionValid},
    {1272, 1272, &CTesrin::IsWSFTFormatTypeInstructionValid},
    {1273, 1274, &CTesrin::IsIBMV_MSFormatTypeInstructionValid},
    {1275, 1275, &CTesrin::IsENCOFormatTypeInstructionValid},
    {1276, 1276, &CTesrin::IsDECOFormatTypeInstructionValid},
    {1277, 1277, &CTesrin::IsBCNTFormatTypeInstructionValid},
    {1278, 1278, &CTesrin::IsALTFormatTypeInstructionValid},
    {1279, 1282, &CTesrin::IsDTIMFormatTypeInstructionValid},
    {1283, 1284, &CTesrin::IsEIFormatTypeInstructionValid},
    {1285, 1285, &CTesrin::IsTTIMFormatTypeInstructionValid},
    {1286, 1286, &CTesrin::IsBCDLSFormatTypeInstructionValid},
    {1287, 1287, &CTesrin::IsZRNFormatTypeInstructionValid},
};

// kValidators sends 1113 and 1115 to one method, and 1114 and 1116 to another. This constant and
// the next tell the members of each pair apart.
constexpr unsigned short kBtoaCoilType = 1115;
constexpr unsigned short kAtobCoilType = 1116;
constexpr int kUnableToOpenPortMessage = 607;
// The first number refused for both inputs and outputs: 29 passes, 30 does not.
constexpr int kIorefFirstRejected = 30;
constexpr int kLastInputIorefOnThe40 = 7;

// The operand of a position as the PLC reads it, or null when the field is empty.
std::unique_ptr<COperand> OperandAt(CTesrin& plc, CSymbolTable* symbols, CRungElement* element, int position)
{
    // The caller owns the looked-up operand, and the unique_ptr frees it on every return path.
    return std::unique_ptr<COperand>(plc.LookupAllocationNumber(symbols, element->GetOperand(position)));
}

// An index of -1 asks for all positions at once; any other value asks for that position alone.
bool Asks(int operandIndex, int position) { return operandIndex == position || operandIndex == -1; }

} // namespace

// The span points at the static table, so it stays valid for the whole run. Both ends of a row's
// range are included: {1005, 1006} covers both types, and a single type is written twice.
std::span<const rung_rules::ValidatorRow<CTesrin>> CTesrin::Validators() { return kValidators; }

// These methods differ only in their rule table, but each must exist as a member because
// kValidators stores pointers to members.
#define TESRIN_VALIDATOR(name, rules)                                                                        \
    bool CTesrin::name(CSymbolTable* symbols, std::string& error, CRungElement* element, int operandIndex,   \
                       bool undefinedIsError)                                                                \
    {                                                                                                        \
        return rung_rules::CheckByRules(*this, kFamily, rules, symbols, error, element, operandIndex,        \
                                        undefinedIsError);                                                   \
    }

// A new instruction needs a rule table, a line here and a row in kValidators. Methods that choose
// between tables or add a check of their own are written out below instead.
TESRIN_VALIDATOR(IsLODTypeInstructionValid, kLod)
TESRIN_VALIDATOR(IsOUTTypeInstructionValid, kOut)
TESRIN_VALIDATOR(IsSETTypeInstructionValid, kSet)
TESRIN_VALIDATOR(IsTIMTypeInstructionValid, kTim)
TESRIN_VALIDATOR(IsCNTTypeInstructionValid, kCnt)
TESRIN_VALIDATOR(IsSFRTypeInstructionValid, kSfr)
TESRIN_VALIDATOR(IsMOVTypeInstructionValid, kMov)
TESRIN_VALIDATOR(IsIMOVTypeInstructionValid, kImov)
TESRIN_VALIDATOR(IsCMPTypeInstructionValid, kCmp)
TESRIN_VALIDATOR(IsADDTypeInstructionValid, kAdd)
TESRIN_VALIDATOR(IsSFTLTypeInstructionValid, kSftl)
TESRIN_VALIDATOR(IsDISPTypeInstructionValid, kDisp)
TESRIN_VALIDATOR(IsDGRDTypeInstructionValid, kDgrd)
TESRIN_VALIDATOR(IsMACROTypeInstructionValid, kMacro)
TESRIN_VALIDATOR(IsDREQTypeInstructionValid, kDreq)
TESRIN_VALIDATOR(IsBMOVTypeInstructionValid, kBmov)
TESRIN_VALIDATOR(IsNRSTypeInstructionValid, kNrs)
TESRIN_VALIDATOR(IsIBMVTypeInstructionValid, kIbmv)
TESRIN_VALIDATOR(IsXCHGTypeInstructionValid, kXchg)
TESRIN_VALIDATOR(IsICMPTypeInstructionValid, kIcmp)
TESRIN_VALIDATOR(IsROOTTypeInstructionValid, kRoot)
TESRIN_VALIDATOR(IsSUMTypeInstructionValid, kSum)
TESRIN_VALIDATOR(IsIncrementTypeInstructionValid, kIncrement)
TESRIN_VALIDATOR(IsBCDLSTypeInstructionValid, kBcdls)
TESRIN_VALIDATOR(IsHexToBCDTypeInstructionValid, kHexToBcd)
TESRIN_VALIDATOR(IsDataDivideTypeInstructionValid, kDataDivide)
TESRIN_VALIDATOR(IsDataCombineTypeInstructionValid, kDataCombine)
TESRIN_VALIDATOR(IsCDISPTypeInstructionValid, kCdisp)
TESRIN_VALIDATOR(IsLabelJumpTypeInstructionValid, kLabelJump)
TESRIN_VALIDATOR(IsLabelTypeInstructionValid, kLabel)
TESRIN_VALIDATOR(IsDJNZTypeInstructionValid, kDjnz)
TESRIN_VALIDATOR(IsXYConvertFormatTypeInstructionValid, kXyfs)
TESRIN_VALIDATOR(IsCVXTYFormatTypeInstructionValid, kCvxty)
TESRIN_VALIDATOR(IsAVRGFormatTypeInstructionValid, kAvrg)
TESRIN_VALIDATOR(IsWeekTableTypeInstructionValid, kWeekTable)
TESRIN_VALIDATOR(IsNWordSetTypeInstructionValid, kNWordSet)
TESRIN_VALIDATOR(IsPIDFormatTypeInstructionValid, kPid)
TESRIN_VALIDATOR(IsWeekTimerFormatTypeInstructionValid, kWeekTimer)
TESRIN_VALIDATOR(IsPulsFormatTypeInstructionValid, kPuls)
TESRIN_VALIDATOR(IsRampFormatTypeInstructionValid, kRamp)
TESRIN_VALIDATOR(IsWSFTFormatTypeInstructionValid, kWsft)
TESRIN_VALIDATOR(IsIBMV_MSFormatTypeInstructionValid, kIbmvMs)
TESRIN_VALIDATOR(IsENCOFormatTypeInstructionValid, kEnco)
TESRIN_VALIDATOR(IsDECOFormatTypeInstructionValid, kDeco)
TESRIN_VALIDATOR(IsBCNTFormatTypeInstructionValid, kBcnt)
TESRIN_VALIDATOR(IsALTFormatTypeInstructionValid, kAlt)
TESRIN_VALIDATOR(IsDTIMFormatTypeInstructionValid, kDtim)
TESRIN_VALIDATOR(IsEIFormatTypeInstructionValid, kEi)
TESRIN_VALIDATOR(IsTTIMFormatTypeInstructionValid, kTtim)
TESRIN_VALIDATOR(IsBCDLSFormatTypeInstructionValid, kBcdlsFormat)
TESRIN_VALIDATOR(IsZRNFormatTypeInstructionValid, kZrn)

#undef TESRIN_VALIDATOR

bool CTesrin::IsHexToASCIITypeInstructionValid(CSymbolTable* symbols, std::string& error, CRungElement* element,
                                               int operandIndex, bool undefinedIsError)
{
    // Only coil type 1115 takes kBtoa; 1113, and also a null element, falls to kHtoa. The null
    // test has to come first, since the coil type is read through the pointer.
    const OperandRule* rules = element && element->GetCoilType() == kBtoaCoilType ? kBtoa : kHtoa;
    return rung_rules::CheckByRules(*this, kFamily, rules, symbols, error, element, operandIndex, undefinedIsError);
}

bool CTesrin::IsASCIIToHexTypeInstructionValid(CSymbolTable* symbols, std::string& error, CRungElement* element,
                                               int operandIndex, bool undefinedIsError)
{
    // The same choice in the other direction: 1116 uses kAtob, with position 2 up to 5, and
    // everything else uses kAtoh, up to 4.
    const OperandRule* rules = element && element->GetCoilType() == kAtobCoilType ? kAtob : kAtoh;
    return rung_rules::CheckByRules(*this, kFamily, rules, symbols, error, element, operandIndex, undefinedIsError);
}

// Adds a port test for one model to the table check. When all positions are asked for, both tests
// run, and the port message wins if both fail.
bool CTesrin::IsTXDTypeInstructionValid(CSymbolTable* symbols, std::string& error, CRungElement* element,
                                        int operandIndex, bool undefinedIsError)
{
    if (!element)
        return false;
    bool valid = true;
    // The Lumivex-10 has no second port.
    if (Asks(operandIndex, 0) && GetPLCExtensionType() == Lumivex10 && element->GetOperand(0) == "2") {
        error = LoadResString(kUnableToOpenPortMessage);
        // If only the port was asked about, the answer is final. With -1 the remaining operands
        // are still checked.
        if (operandIndex == 0)
            return false;
        valid = false;
    }
    std::string message;
    // The engine writes to a local message, so a port error already stored in error is not
    // overwritten.
    if (!rung_rules::CheckByRules(*this, kFamily, kTxd, symbols, message, element, operandIndex, undefinedIsError)) {
        if (valid)
            error = message;
        valid = false;
    }
    return valid;
}

// Runs the kind check, then limits the operand's number by model. The second step can only turn a
// valid result into a refusal, never the reverse.
bool CTesrin::IsIOREFFormatTypeInstructionValid(CSymbolTable* symbols, std::string& error, CRungElement* element,
                                                int operandIndex, bool undefinedIsError)
{
    if (!element)
        return false;
    bool valid = rung_rules::CheckByRules(*this, kFamily, kIoref, symbols, error, element, operandIndex,
                                          undefinedIsError);
    // When another position is asked for, the number of operand 1 is irrelevant and the table's
    // verdict stands.
    if (!Asks(operandIndex, 1))
        return valid;
    // Whatever the kind check said, only the base unit's first inputs and outputs can be refreshed
    // (on the 40 I/O model only I0-I7 of the inputs).
    const std::unique_ptr<COperand> operand = OperandAt(*this, symbols, element, 1);
    // An empty field has no number to test, so the kind check alone decides, including whether
    // being unassigned counts as an error.
    if (!operand)
        return valid;
    const unsigned char type = operand->GetOperandType();
    if (type != OperandType::Input && type != OperandType::Output)
        return valid;
    const int number = operand->GetNumber();
    // On the Lumivex-40 input 7 passes and input 8 is refused, while output 8 is still accepted
    // there; on the other models input 8 passes too.
    const bool refused = number >= kIorefFirstRejected ||
                         (GetPLCExtensionType() == Lumivex40 && type == OperandType::Input && number > kLastInputIorefOnThe40);
    if (refused) {
        // A separate string keeps the kind check's error, if there was one, as the message
        // reported.
        std::string message;
        ProcessDefault(message, element);
        if (valid)
            error = message;
        valid = false;
    }
    return valid;
}
