#include "ladder/label_file.h"

#include <filesystem>

#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/paths.h"

namespace {

constexpr int kCommentBytes = 24;

// The first byte of a double-byte character.
bool IsLeadByte(uint8_t b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

} // namespace

std::string LabelComment(const uint8_t* bytes)
{
    std::string text;
    bool trail = false;   // the byte is the second one of a double-byte character
    for (int i = 0; i < kCommentBytes && bytes[i] != 0; ++i) {
        const bool lead = !trail && IsLeadByte(bytes[i]);
        if (i % 6 == 5 && lead) {
            text += "\r\n";
            text += static_cast<char>(bytes[i]);
        } else {
            text += static_cast<char>(bytes[i]);
            if (i % 6 == 5)
                text += "\r\n";
        }
        trail = lead;
    }
    return text;
}

int ReadImportedLabelFile(const std::string& ladderFileName, const TLabelFileLayout& layout, CSymbolTable& symbols,
                          std::string& warning)
{
    // The label file of the imported file's own exact name, beside it.
    const std::string labelName = CompanionFile(ladderFileName, ".LAB");
    TFile file(labelName, fmOpenRead);
    if (!file.IsOpen())
        return 0;
    unsigned read = 0;
    auto cut = [&]() {
        warning = FormatText(LoadResString(layout.cutMessage), labelName, read);
        return 0;
    };
    std::vector<uint8_t> header(static_cast<std::size_t>(layout.headerBytes));
    if (file.Read(header.data(), header.size()) != header.size())
        return cut();
    std::vector<uint8_t> record(static_cast<std::size_t>(layout.recordBytes));
    for (const TLabelGroup& group : layout.groups(header.data())) {
        file.Seek(layout.headerBytes + int64_t{layout.recordBytes} * group.firstRecord);
        // The loop ends at the first short record, so a count beyond the file costs nothing.
        for (int64_t i = 0; i < group.count; ++i) {
            if (file.Read(record.data(), record.size()) != record.size())
                return cut();
            const std::string operand = layout.operand(group.operandType, record[0] | (record[1] << 8));
            symbols.Add(operand, LabelComment(record.data() + layout.commentOffset), operand);
            ++read;
        }
    }
    return 1;
}
