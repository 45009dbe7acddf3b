// The ".LAB" label file beside a VELD ladder file: eleven type entries, each naming the range of
// its 26-byte label records, the operand's allocation text serving as tag. A Tamor system file
// brings no labels.
#include "families/kvx/kvx_series_plc.h"
#include "families/kvx/veld_format.h"
#include "ladder/label_file.h"
#include "ladder/ladder.h"

using namespace veld;

namespace {

// Entries 0 to 6 in order; the others name no operand type. A range before the file's start or
// running backwards names no records.
std::vector<TLabelGroup> LabelGroups(const uint8_t* header)
{
    static const unsigned char kTypes[] = {otInput, otOutput, otRelay, otTimer, otCounter, otShift, otData};
    std::vector<TLabelGroup> groups;
    for (int t = 0; t < 7; ++t) {
        const uint8_t* entry = header + t * kLabelEntryBytes;
        if ((entry[0] | entry[1]) == 0)
            continue;
        const int first = static_cast<int16_t>(entry[10] | (entry[11] << 8));
        const int last = static_cast<int16_t>(entry[12] | (entry[13] << 8));
        if (first >= 0 && last >= first)
            groups.push_back({kTypes[t], first, last - first + 1});
    }
    return groups;
}

} // namespace

int CKvxSeriesPlc::ReadLabelFile(int fileType, const std::string& fileName, CSymbolTable* symbols)
{
    m_labelWarning.clear();
    if (fileType != lftVeld || !symbols)
        return 0;
    const TLabelFileLayout layout{kLabelHeaderBytes, kLabelRecordBytes, 2, vtLabelFileCut, LabelGroups,
                                  [this](int type, unsigned number) {
                                      return SymbolicOperandToString(static_cast<unsigned char>(type),
                                                                     static_cast<int>(number));
                                  }};
    return ReadImportedLabelFile(fileName, layout, *symbols, m_labelWarning);
}
