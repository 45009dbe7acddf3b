// The OSTRA label file beside a ladder file (".LAB"): one record per labelled operand with a
// comment of up to 24 bytes, in groups by operand type.
#include <cstddef>
#include <filesystem>

#include "families/norvet/norvet_series_plc.h"
#include "families/norvet/ostra_format.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/paths.h"
#include "plc/operand.h"
#include "plc/text_format.h"

using namespace ostra;

namespace {

uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The first byte of a double-byte character.
bool IsLeadByte(uint8_t b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

// Lines of six bytes, each followed by CR LF; a double-byte character is not split: when its
// first byte would end a line, the line ends before it.
std::string LabelComment(const uint8_t* bytes)
{
    std::string text;
    for (int i = 0; i < kLabelCommentBytes && bytes[i] != 0; ++i) {
        if (i % 6 == 5 && IsLeadByte(bytes[i]) && !IsLeadByte(bytes[i - 1])) {
            text += "\r\n";
            text += static_cast<char>(bytes[i]);
        } else {
            text += static_cast<char>(bytes[i]);
            if (i % 6 == 5)
                text += "\r\n";
        }
    }
    return text;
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
    m_labelWarning.clear();
    if (!symbols)
        return 0;
    const std::string labelName =
        FindFileIgnoringCase(std::filesystem::path(fileName).replace_extension(".LAB").string());
    TFile file(labelName, fmOpenRead);
    if (!file.IsOpen())
        return 0;
    unsigned read = 0;
    auto cut = [&]() {
        m_labelWarning = FormatText(LoadResString(otLabelFileCut), labelName, read);
        return 0;
    };
    uint8_t header[kLabelHeaderBytes];
    if (file.Read(header, sizeof header) != sizeof header)
        return cut();
    // Groups in file order with the header field of each count (counters and timers swapped).
    static const struct { int type, countOffset; } kGroups[] = {
        {OperandType::Input, 4}, {OperandType::Output, 8}, {OperandType::InternalRelay, 12},
        {OperandType::SpecialInternalRelay, 20}, {OperandType::Timer, 24}, {OperandType::Counter, 16},
        {OperandType::DataRegister, 28},
    };
    for (const auto& group : kGroups) {
        const uint32_t count = U32(header + group.countOffset);
        // The loop ends at the first short record, so a count beyond the file costs nothing.
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t record[kLabelRecordBytes];
            if (file.Read(record, sizeof record) != sizeof record)
                return cut();
            const std::string operand = LabelOperand(group.type, static_cast<unsigned>(record[0] | (record[1] << 8)));
            symbols->Add(operand, LabelComment(record + 4), operand);
            ++read;
        }
    }
    return 1;
}
