// The OSTRA label file beside a ladder file (".LAB"): an 80-byte header with the count of each
// group, then one 32-byte record per labelled operand, the groups one after the other.
#include "families/norvet/norvet_series_plc.h"
#include "families/norvet/ostra_format.h"
#include "ladder/label_file.h"
#include "plc/operand.h"
#include "plc/text_format.h"

using namespace ostra;

namespace {

uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Groups in file order with the header field of each count (counters and timers swapped).
std::vector<TLabelGroup> LabelGroups(const uint8_t* header)
{
    static const struct { int type, countOffset; } kGroups[] = {
        {OperandType::Input, 4}, {OperandType::Output, 8}, {OperandType::InternalRelay, 12},
        {OperandType::SpecialInternalRelay, 20}, {OperandType::Timer, 24}, {OperandType::Counter, 16},
        {OperandType::DataRegister, 28},
    };
    std::vector<TLabelGroup> groups;
    int64_t first = 0;
    for (const auto& group : kGroups) {
        const int64_t count = U32(header + group.countOffset);
        groups.push_back({group.type, first, count});
        first += count;
    }
    return groups;
}

// The operand text of a label: letter and number, inputs, outputs and internal relays with an
// octal last digit; type 5 has no letter of its own and is a blank and four digits.
std::string LabelOperand(int type, unsigned number)
{
    if (type == OperandType::Input || type == OperandType::Output || type == OperandType::InternalRelay)
        number = number % 8 + number / 8 * 10;
    if (type == OperandType::SpecialInternalRelay)
        return PlcFormat(" %04u", number);
    const char letter = COperand(type, 0).GetText()[0];
    const bool threeDigits = type == OperandType::Timer || type == OperandType::Counter;
    return PlcFormat(threeDigits ? "%c%03u" : "%c%04u", letter, number);
}

} // namespace

int CNorvetSeriesPlc::ReadLabelFile(int, const std::string& fileName, CSymbolTable* symbols)
{
    static const TLabelFileLayout kLayout{kLabelHeaderBytes, kLabelRecordBytes, 4, otLabelFileCut, LabelGroups,
                                          LabelOperand};
    m_labelWarning.clear();
    return symbols ? ReadImportedLabelFile(fileName, kLayout, *symbols, m_labelWarning) : 0;
}
