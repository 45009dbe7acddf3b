// The ".LAB" label file beside a VELD ladder file: eleven type entries, each naming the range of
// its 26-byte label records, the operand's allocation text serving as tag. A Tamor system file
// brings no labels.
#include <filesystem>

#include "families/kvx/kvx_series_plc.h"
#include "families/kvx/veld_format.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/paths.h"

namespace veld {

namespace {

// The first byte of a double-byte character.
bool IsLeadByte(uint8_t b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

} // namespace

std::string LabelComment(const uint8_t* label)
{
    std::string text;
    bool trail = false;   // the byte is the second one of a double-byte character
    for (int i = 0; i < kLabelTextBytes && label[i] != 0; ++i) {
        const bool lead = !trail && IsLeadByte(label[i]);
        if (i % 6 == 5 && lead) {
            // The character would be split at the line's end: the line ends before it.
            text += "\r\n";
            text += static_cast<char>(label[i]);
        } else {
            text += static_cast<char>(label[i]);
            if (i % 6 == 5)
                text += "\r\n";
        }
        trail = lead;
    }
    return text;
}

} // namespace veld

using namespace veld;

int CKvxSeriesPlc::ReadLabelFile(int fileType, const std::string& fileName, CSymbolTable* symbols)
{
    m_labelWarning.clear();
    if (fileType != lftVeld || !symbols)
        return 0;
    const std::string labelName =
        FindFileIgnoringCase(std::filesystem::path(fileName).replace_extension(".LAB").string());
    TFile file(labelName, fmOpenRead);
    if (!file.IsOpen())
        return 0;
    unsigned read = 0;
    auto cut = [&]() {
        m_labelWarning = FormatText(LoadResString(vtLabelFileCut), labelName, read);
        return 0;
    };
    uint8_t header[kLabelHeaderBytes];
    if (file.Read(header, sizeof header) != sizeof header)
        return cut();
    // Entries 0 to 6 in order; the others name no operand type.
    static const unsigned char kTypes[] = {otInput, otOutput, otRelay, otTimer, otCounter, otShift, otData};
    for (int t = 0; t < 7; ++t) {
        const uint8_t* entry = header + t * kLabelEntryBytes;
        if ((entry[0] | entry[1]) == 0)
            continue;
        const int first = static_cast<int16_t>(entry[10] | (entry[11] << 8));
        const int last = static_cast<int16_t>(entry[12] | (entry[13] << 8));
        // A range before the file's start or running backwards names no records.
        if (first < 0 || last < first)
            continue;
        file.Seek(kLabelHeaderBytes + static_cast<int64_t>(kLabelRecordBytes) * first);
        // The loop ends at the first short record, so a range beyond the file costs nothing.
        for (int i = first; i <= last; ++i) {
            uint8_t record[kLabelRecordBytes];
            if (file.Read(record, sizeof record) != sizeof record)
                return cut();
            const std::string operand = SymbolicOperandToString(kTypes[t], record[0] | (record[1] << 8));
            symbols->Add(operand, LabelComment(record + 2), operand);
            ++read;
        }
    }
    return 1;
}
