// The data blocks of an OSTRA 2.00 ladder file, after its records: the transmit and receive data
// of its TXD and RXD instructions, and the data of its macros, whose rungs hold runs of MOVs that
// become one MACRO instruction each.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "elements/basic/comm_items.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_series_operand.h"
#include "families/norvet/norvet_series_plc.h"
#include "families/norvet/ostra_format.h"
#include "foundation/file_stream.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/file.h"
#include "plc/text_format.h"

using namespace ostra;

namespace {

// Reads the two groups of fixed-size blocks that follow the records and writes their contents into
// rung elements the record reader has already made. ProcessTxdRxdData has to run first, because
// both methods read on from the file's current position and the macro blocks lie behind the
// transmit and receive blocks. It finds an element's blocks by the number in operand 0.
// ConvertMoveToMacroInstruction finds them by the number in the rung comment, and takes the
// characters from the MOVs it replaces.
constexpr int kTxdCoil = 1090, kRxdCoil = 1091, kMacroCoil = 1050, kMoveCoil = 1052;

// Reads count blocks of the given size, all there or none: a count the file cannot hold is
// damage, and nothing is allocated before the count is believed.
std::vector<uint8_t> ReadBlocks(TFile& file, unsigned count, int blockBytes, int missingText)
{
    if (!CountFits(count, static_cast<uint64_t>(blockBytes), file))
        Refuse(file.Path(), FormatText(LoadResString(missingText), count,
                                       static_cast<unsigned>(file.Remaining() / blockBytes)));
    // Both factors are widened before multiplying, so the product is not formed in int: 2 blocks
    // of 1300 bytes give 2600. A count of 0 gives an empty vector, and the read below is then left
    // out.
    std::vector<uint8_t> bytes(static_cast<std::size_t>(count) * static_cast<std::size_t>(blockBytes));
    if (!bytes.empty() && file.Read(bytes.data(), bytes.size()) != bytes.size())
        Refuse(file.Path(), FormatText(LoadResString(missingText), count, 0u));
    return bytes;
}

// strtol leaves end at the start of the text when it finds no number, which tells "no number" from
// a real 0. Text after the digits is ignored: "12AB" gives 12, "AB" gives otherwise.
long DecimalValue(const std::string& text, long otherwise)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? otherwise : value;
}

// An item head is 4 bytes: 0xFF ends the list, byte 1 the kind, byte 3 the entry count.
struct TItemHead {
    int kind;
    int count;
};

// The texts of one TXD/RXD block's items, from offset 3 to the block's end. An item whose
// entries run past the block ends the list.
void TxdRxdItems(const uint8_t* block, char conversion, unsigned checkDigits, std::vector<std::string>& items)
{
    int at = 3;
    while (at + 4 <= kTxdRxdBlockBytes && block[at] != 0xFF) {
        const TItemHead head{block[at + 1], block[at + 3]};
        at += 4;
        const int entryBytes = head.kind == 3 ? 4 : 2;
        // For kind 3 the count goes up by two per 4-byte entry, rounded up: a count of 5 gives 3
        // entries, 12 bytes. The other kinds have 2 bytes per entry.
        const int entries = head.kind == 3 ? (head.count + 1) / 2 : head.count;
        const bool known = head.kind <= 3 || head.kind == 5;
        // A head of an unknown kind is passed over by its 4 bytes alone, its count unused; the
        // next head is read right behind it.
        if (!known)
            continue;
        if (at + entries * entryBytes > kTxdRxdBlockBytes)
            return;
        const uint8_t* e = block + at;
        at += entries * entryBytes;
        switch (head.kind) {
        case 0:
            for (int i = 0; i < entries; ++i) {
                const unsigned f = e[2 * i + 1];
                // With conversion 'X' and 2 check digits, byte 0x03 becomes "[BCC XA3 02]" and
                // 0x13 becomes "[BCC X-3 02]".
                items.push_back(PlcFormat("%cBCC %c%c%01u %02u]", '[', conversion, f < 16 ? 'A' : '-', f & 0xFu,
                                          checkDigits));
            }
            break;
        case 1: {
            std::string text = "\"";
            for (int i = 0; i < entries; ++i)
                text += static_cast<char>(e[2 * i + 1]);
            items.push_back(text + "\"");
            break;
        }
        case 2: {
            std::string text;
            for (int i = 0; i < entries; ++i)
                text += PlcFormat("'%02x'", static_cast<unsigned>(e[2 * i + 1]));
            items.push_back(text);
            break;
        }
        case 3:
            for (int i = 0; i < entries; ++i) {
                const uint8_t* r = e + 4 * i;
                // The operand is a 12-bit number, the upper half of r[0] being masked off. Bytes
                // 12 34 02 14 (hex) give operand 0x234, then "B4" from 0x14 and "02" from r[2].
                const CNorvetSeriesOperand operand(((r[0] & 0x0F) << 8) | r[1]);
                const char letter = r[3] < 16 ? 'A' : ((r[3] >> 4) == 1 ? 'B' : '-');
                items.push_back(PlcFormat("%c%s %c%u %02u>", '<', operand.GetFormattedText().c_str(), letter,
                                          r[3] & 0xFu, static_cast<unsigned>(r[2])));
            }
            break;
        case 5:
            // The last entry alone gives the value. Without the test, a count of 0 would read the
            // byte before the entries.
            if (entries > 0)
                items.push_back(PlcFormat("%cSKIP %02u%c", '#', static_cast<unsigned>(e[2 * entries - 1]), '#'));
            break;
        default:
            break;
        }
    }
}

void SetItems(CRungElement& element, const std::vector<std::string>& items)
{
    // An element keeps at most what its record can store.
    const std::size_t count = std::min<std::size_t>(items.size(), comm_items::kMaxItems);
    for (std::size_t i = 0; i < count; ++i)
        element.SetCommunicationData(static_cast<int>(i), items[i]);
}

// Splits a comment into its lines (each ended by CR LF in the comment).
std::vector<std::string> CommentLines(const std::string& text)
{
    // A closing CR LF adds no empty line: "a\r\nb\r\n" gives "a" and "b". The macro import relies
    // on this, as it looks for its number in the last line.
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

} // namespace

std::int64_t CNorvetSeriesPlc::ProcessTxdRxdData(CLadder* ladder, TFile& file, unsigned int blocks)
{
    // The blocks are read even when ladder is null, so the file position still moves past them for
    // the macro blocks.
    const std::vector<uint8_t> data = ReadBlocks(file, blocks, kTxdRxdBlockBytes, otTxdRxdBlocksMissing);
    for (int r = 0; ladder && r < ladder->GetItemsInContainer(); ++r) {
        CRung& rung = *ladder->GetRung(static_cast<unsigned short>(r));
        for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
            CRungElement& element = *rung[i];
            if (element.GetCoilType() != kTxdCoil && element.GetCoilType() != kRxdCoil)
                continue;
            // The number has to be taken before operand 0 is overwritten with "1". Text without a
            // number gives -1, which matches no block, since a block's number is 16 bits and not
            // negative.
            const long number = DecimalValue(element.GetOperand(0), -1);
            element.SetOperand(0, std::string("1"));
            // Operand 1 packs three values. 4610 is 0x1202: the top four bits are not zero, so the
            // conversion is 'A'; the next four give 2 check digits; the low byte leaves "2" as the
            // new operand.
            const unsigned long v = static_cast<unsigned long>(DecimalValue(element.GetOperand(1), 0));
            const unsigned checkDigits = (v >> 8) & 0xF;
            const char conversion = (v & 0xF000) ? 'A' : 'X';
            element.SetOperand(1, PlcFormat("%d", static_cast<int>(v & 0xFF)));
            std::vector<std::string> items;
            for (unsigned k = 0; k < blocks; ++k) {
                const uint8_t* block = data.data() + static_cast<std::size_t>(k) * kTxdRxdBlockBytes;
                // The search goes on after a match, so several blocks with the same number add
                // their items in file order.
                if ((block[0] | (block[1] << 8)) == number)
                    TxdRxdItems(block, conversion, checkDigits, items);
            }
            SetItems(element, items);
        }
    }
    return file.Tell();
}

void CNorvetSeriesPlc::ConvertMoveToMacroInstruction(CLadder* ladder, TFile& file, unsigned int blocks)
{
    const std::vector<uint8_t> data = ReadBlocks(file, blocks, kMacroBlockBytes, otMacroBlocksMissing);
    for (int r = 0; ladder && r < ladder->GetItemsInContainer(); ++r) {
        CRung& rung = *ladder->GetRung(static_cast<unsigned short>(r));
        if (!rung.IsMacroRung())
            continue;
        // The macro number is the front of the comment's last line.
        std::vector<std::string> lines = CommentLines(rung.GetRungComment().GetText());
        long macroNumber = -1;
        if (!lines.empty() && lines.back().size() >= 4) {
            macroNumber = DecimalValue(lines.back().substr(0, 4), -1);
            lines.back().erase(0, 4);
        }
        rung.SetRungComment(std::string());
        rung.SetCommentLines(0);
        for (const std::string& line : lines)
            rung.AppendRungComment(line + "\r\n");

        CRungElement* macro = nullptr;
        std::string hex;
        int moves = 0;
        // The index moves on by hand: after Destroy the next element has slid into place i, and
        // counting up would skip it.
        for (int i = 0; i < rung.GetItemsInContainer();) {
            CRungElement& element = *rung[i];
            if (element.GetCoilType() != kMoveCoil) {
                ++i;
                continue;
            }
            const unsigned value = static_cast<unsigned>(DecimalValue(element.GetOperand(1), 0)) & 0xFFFFu;
            // The high byte comes first: 16706 is 0x4142 and adds "4142", the characters A and B.
            hex += PlcFormat("%02x%02x", value >> 8, value & 0xFFu);
            ++moves;
            if (!macro) {
                std::unique_ptr<CRungElement> made = MakeRungElement(kMacroCoil, element.GetInPos(0));
                if (!made)
                    return;
                // Operand 2 keeps the first MOV's operand 2, while operand 3 is rewritten by each
                // later MOV and ends with the last one's. They are copied before Destroy, because
                // element refers to the object it removes.
                made->SetOperand(2, element.GetOperand(2));
                made->SetOperand(3, element.GetOperand(2));
                macro = made.get();
                rung.Destroy(i);
                rung.AddAt(std::move(made), i);
                ++i;
            } else {
                macro->SetOperand(3, element.GetOperand(2));
                rung.Destroy(i);
            }
        }
        if (!macro)
            continue;
        rung.RemoveVerticalLinesInColumn(macro->GetInPos(0).x, moves);

        // Each matching block's items, in order; the characters come from the MOVs' data.
        std::size_t taken = 0;
        auto nextDigits = [&]() {
            // Capping the start at the length keeps substr from throwing once the digits are used
            // up; the result is then empty and the item gets no more characters. The place reached
            // carries over from item to item and from block to block.
            const std::string two = hex.substr(std::min(taken, hex.size()), 2);
            taken += two.size();
            return two;
        };
        int index = 0;
        unsigned sum = 0;
        for (unsigned b = 0; b < blocks; ++b) {
            const uint8_t* block = data.data() + static_cast<std::size_t>(b) * kMacroBlockBytes;
            if (static_cast<long>(block[0]) != macroNumber)
                continue;
            int at = 2;
            // Item heads start at offset 2, so a full list of 200 ends at 2 + 200 * 4 = 802,
            // within the 803 bytes.
            for (int item = 0; item < kMacroItemsPerBlock && at + 4 <= kMacroBlockBytes && block[at] != 0xFF;
                 ++item, at += 4) {
                const int kind = block[at + 1];
                const int count = block[at + 3];
                // With the digits "4142" and a count of 2, kind 0 gives "AB" in quotes and kind 1
                // gives '41''42'. Another kind takes no digits and is stored as an empty text.
                std::string text;
                if (kind == 0) {
                    text = "\"";
                    for (int c = 0; c < count; ++c) {
                        const std::string two = nextDigits();
                        if (two.size() == 2)
                            text += static_cast<char>(std::strtoul(two.c_str(), nullptr, 16));
                    }
                    text += "\"";
                } else if (kind == 1) {
                    for (int c = 0; c < count; ++c) {
                        const std::string two = nextDigits();
                        if (two.size() == 2)
                            text += "'" + two + "'";
                    }
                }
                // The total includes items beyond kMaxItems, which are not stored. Counts of 2 and
                // 5 put "007" into operand 1.
                sum += static_cast<unsigned>(count);
                if (index < comm_items::kMaxItems)
                    macro->SetCommunicationData(index++, text);
            }
        }
        macro->SetOperand(1, PlcFormat("%03u", sum));
    }
}
