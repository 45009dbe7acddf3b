/*
 * Turns instruction-list lines into two-byte steps, the opposite way to the decoder. EncodeLine
 * handles one line: with a mnemonic it gives an instruction byte and an operand byte, without one
 * a whole operand word or an operator. The list conversion resolves each operand first, numbers
 * the SOT lines from a counter kept in the PLC object, and stores the bytes in the lines.
 * CleanForMnemonicToMachineCodeConversion resets that counter, so it has to run before a
 * conversion for the numbering to start at 0.
 */
#include "families/kvx/kvx_encoder.h"

#include "elements/mnemonic.h"
#include "families/kvx/kvx_series_operand.h"
#include "families/kvx/kvx_series_plc.h"
#include "ladder/symbol_table.h"

namespace KvxEncoder {

// Names can share a code: CNT, CDP and CUD are all 0xF8, and CC= and F147 both 0xF0. The second
// byte tells them apart when decoding.
const TCodeRow kCodeTable[kCodeTableRows] = {
    {"LOD", 0x00},    {"LODN", 0x08},  {"AND", 0x10},  {"ANDN", 0x18},   {"OR", 0x20},     {"ORN", 0x28},
    {"OUT", 0x30},    {"SET", 0x40},   {"RST", 0x50},  {"SOT", 0xF6},    {"ANDLOD", 0xF4}, {"ORLOD", 0xF5},
    {"MCS", 0xFB},    {"MCR", 0xFC},   {"JMP", 0xFD},  {"JEND", 0xFE},   {"END", 0xFF},    {"SFR", 0xF9},
    {"SFRN", 0xFA},   {"TIM", 0xF7},   {"CNT", 0xF8},  {"CDP", 0xF8},    {"CUD", 0xF8},    {"CC=", 0xF0},
    {"CC>=", 0xF1},   {"F147", 0xF0},  {"F247", 0xF1}, {"F300", 0xEF},   {"TIMFUN", 0xF3}, {"CNTFUN", 0xF2},
    {"$", 0xF0},      {"#", 0xF1},     {"FUN", 0xF0},  {"DB", 0x00},     {"DW", 0x01},     {"DS", 0x02},
    {"AD", 0x03},     {"EQU", 0x04},   {"FSET", 0x05},
};

namespace {

// Contacts and coils carry the operand's range code in their first byte.
bool TakesRangeCode(const std::string& m)
{
    static const char* const kNames[] = {"LOD", "LODN", "OR", "ORN", "AND", "ANDN", "OUT", "SET", "RST"};
    for (const char* n : kNames)
        if (m == n)
            return true;
    return false;
}

bool IsMarker(const std::string& m) { return m == "F147" || m == "F247"; }

}  // namespace

bool GetInstructionCodeByName(const std::string& mnemonic, uint8_t& code)
{
    for (const TCodeRow& row : kCodeTable) {
        if (mnemonic == row.mnemonic) {
            code = row.code;
            return true;
        }
    }
    return false;
}

uint8_t OperatorCode(const std::string& operand)
{
    // Exactly one character is required, so "-" is an operator and "-5" a number. Zero means no
    // operator, which lets callers use the result as a condition.
    if (operand.size() != 1)
        return 0;
    switch (operand[0]) {
    case '=': return 0xF9;
    case '/': return 0xFA;
    case '*': return 0xFB;
    case '-': return 0xFC;
    case '+': return 0xFD;
    default: return 0;
    }
}

bool SignedWord(const std::string& operand, uint16_t& word)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < operand.size() && (operand[i] == '+' || operand[i] == '-')) {
        negative = operand[i] == '-';
        ++i;
    }
    // A sign alone is refused. At most six digits keeps the value below a million, so the sum
    // below cannot overflow.
    if (i >= operand.size() || operand.size() - i > 6)
        return false;
    long value = 0;
    for (; i < operand.size(); ++i) {
        if (operand[i] < '0' || operand[i] > '9')
            return false;
        value = value * 10 + (operand[i] - '0');
    }
    if (negative)
        value = -value;
    // Accepts the signed and the unsigned range of a word, so "-1" and "65535" both give 0xFFFF.
    if (value < -32768 || value > 65535)
        return false;
    word = static_cast<uint16_t>(value & 0xFFFF);
    return true;
}

// The step is written only on success; after false it still holds what the caller had in it.
bool EncodeLine(const std::string& mnemonic, const std::string& operand, TStep& step)
{
    if (mnemonic.empty()) {
        // Operators must be tried before numbers: "+" alone would enter the number branch and fail
        // there. It gives 7F FD.
        if (const uint8_t op = OperatorCode(operand)) {
            step = {0x7F, op};
            return true;
        }
        uint16_t word = 0;
        // A leading digit or sign commits the text to being a number: "12A" fails instead of being
        // tried as an operand.
        if (!operand.empty() && (operand[0] == '+' || operand[0] == '-' || (operand[0] >= '0' && operand[0] <= '9'))) {
            if (!SignedWord(operand, word))
                return false;
        } else {
            CKvxSeriesOperand o(operand);
            if (!o.GetValidFlag() || !o.IsEncodable())
                return false;
            word = static_cast<uint16_t>(o.GetOperandCode());
        }
        step = {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF)};
        return true;
    }

    uint8_t code = 0;
    if (!CKvxSeriesPlc::LookupInstructionCode(mnemonic, code))
        return false;
    if (mnemonic == "SOT") {
        uint16_t word = 0;
        if (!SignedWord(operand, word) || word > 0xFF)
            return false;
        step = {code, static_cast<uint8_t>(word)};
        return true;
    }
    if (operand.empty()) {
        // Contacts and coils always name what they address.
        if (TakesRangeCode(mnemonic))
            return false;
        // These values are what the decoder looks for: 0x2F keeps F147 and F247 from being read as
        // counter comparisons, and FF FF is the END after which fill is accepted.
        step = {code, static_cast<uint8_t>(IsMarker(mnemonic) ? 0x2F : mnemonic == "END" ? 0xFF : 0x00)};
        return true;
    }
    CKvxSeriesOperand o(operand);
    if (!o.GetValidFlag() || !o.IsEncodable())
        return false;
    if (o.GetOperandType() == OperandType::Constant) {
        // A number in an instruction step is its own byte.
        if (TakesRangeCode(mnemonic) || o.GetOperandCode() > 0xFF || o.GetOperandCode() < 0)
            return false;
        step = {code, static_cast<uint8_t>(o.GetOperandCode())};
        return true;
    }
    if (TakesRangeCode(mnemonic)) {
        const int range = o.GetRangeValue();
        // Range 0xFF marks operands that no contact or coil step addresses.
        if (range < 0 || range == 0xFF)
            return false;
        // The contact and coil codes leave bit 7 and the low three bits clear, so the range fits
        // in without changing the instruction: AND 0x10 with range 0x81 gives 0x91.
        code = static_cast<uint8_t>(code | (range & 0xFF));
    }
    step = {code, static_cast<uint8_t>(o.GetSecondaryCode() & 0xFF)};
    return true;
}

}  // namespace KvxEncoder

// ---- the Kvx-series class ----------------------------------------------------------------------

bool CKvxSeriesPlc::LookupInstructionCode(const std::string& mnemonic, uint8_t& code)
{
    return KvxEncoder::GetInstructionCodeByName(mnemonic, code);
}

int CKvxSeriesPlc::GetInstructionCode(const std::string& mnemonic, const std::string& operand)
{
    // Gives the first byte, and GetSpecialInstructionCode the second. Bytes are 0 to 255, so -1
    // can only mean failure.
    KvxEncoder::TStep step;
    return KvxEncoder::EncodeLine(mnemonic, operand, step) ? step.first : -1;
}

int CKvxSeriesPlc::GetSpecialInstructionCode(const std::string& mnemonic, const std::string& operand)
{
    KvxEncoder::TStep step;
    return KvxEncoder::EncodeLine(mnemonic, operand, step) ? step.second : -1;
}

void CKvxSeriesPlc::CleanForMnemonicToMachineCodeConversion(CLadder*) { m_sotCounter = 0; }

std::string CKvxSeriesPlc::ResolveForCode(const std::string& operand, CSymbolTable* symbols)
{
    // Operators and signed constants are no allocation numbers and no tags.
    uint16_t word = 0;
    if (operand.empty() || KvxEncoder::OperatorCode(operand) || KvxEncoder::SignedWord(operand, word))
        return operand;
    return GetAllocationNumber(operand, symbols);
}

int CKvxSeriesPlc::ConvertMnemonicToMachineCode(CMnemonicList* list, CSymbolTable* symbols, CLadder*)
{
    if (!list)
        return 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        CMnemonic* line = (*list)[i];
        // A data line's bytes were set by the element that wrote it.
        if (line->GetMnemonic() == "DATA")
            continue;
        std::string operand = ResolveForCode(line->GetOperand(), symbols);
        // The line's own operand is ignored in favour of the running number. Number 256 no longer
        // fits the byte, so a 257th SOT makes the conversion fail.
        if (line->GetMnemonic() == "SOT")
            operand = std::to_string(m_sotCounter++);
        KvxEncoder::TStep step;
        if (!KvxEncoder::EncodeLine(line->GetMnemonic(), operand, step))
            return -1 - static_cast<int>(i);
        line->SetMachineCode(0, step.first);
        line->SetMachineCode(1, step.second);
        line->SetNumberOfBytes(2);
    }
    return 0;
}
