// Import of Tamor system files: the header becomes a VELD header of a Pellic program, the records
// follow the chain of their links, and each ladder line is decoded into VELD cells first.
#include <algorithm>
#include <vector>

#include "families/kvx/kvx_series_plc.h"
#include "families/kvx/veld_format.h"
#include "families/kvx/veld_import.h"
#include "foundation/file_stream.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/file.h"

namespace veld {

namespace {

constexpr uint16_t kHorizontal = 0x400;   // a horizontal line cell
constexpr uint16_t kF147Cell = 0x2C93;
constexpr uint16_t kF247Cell = 0x3093;
constexpr int kLastUnit = 10;             // the unit that ends the record chain

} // namespace

int GetTamorCellKind(uint16_t w0)
{
    const int k = w0 >> 10;
    if (k >= 13 && k <= 18)
        return k - 1;
    if (k >= 19 && k <= 26)
        return k - 2;
    return k;
}

unsigned GetTamorAddress(uint16_t w0, uint16_t w1)
{
    const unsigned a = w0 & 0xFFu;
    switch ((w0 >> 8) & 3u) {
    case 0:
        return a + (a >= 0x80 ? 0x80u : 0u) + (w1 == 0xFFFF ? 0x80u : 0u);
    case 1:
        if (w1 == 0xFFFF)
            return a + (a < 0x80 ? 0x280u : a < 0xF0 ? 0x2F0u : 0x300u);
        return a + (a < 0x80 ? 0x200u : a < 0xF0 ? 0x280u : 0x2F0u);
    case 2:
        return a + (a < 0x50 ? 0x400u : a < 0x80 ? 0x401u : 0x402u);
    default:
        return a;
    }
}

int GetTamorCounterNumber(uint16_t w0)
{
    const int m = w0 & 0x3FF;
    return m < 200 ? m - 100 : m - 200;
}

void ConvertTamorHeader(const uint8_t* t, uint8_t* h)
{
    std::fill(h, h + kHeaderBytes, uint8_t{0});
    h[0] = 0xFF;
    h[1] = t[10];
    h[2] = t[11];
    const unsigned capacity = (t[10] + 999u) / 1000u * 1000u;
    h[3] = static_cast<uint8_t>(capacity);
    h[4] = static_cast<uint8_t>(capacity >> 8);
    h[50] = 0xFF;
    std::copy(t + 65, t + 80, h + 51);
    // A Pellic program.
    h[66] = 0x80;
    h[67] = 4;
    std::copy(t + 82, t + 105, h + 68);
    std::copy(t + 122, t + 131, h + 91);
    h[100] = 0xFF;
    std::copy(t + 131, t + 162, h + 101);
    std::copy(t + 179, t + 187, h + 142);
    h[150] = 0xFF;
    std::copy(t + 197, t + 215, h + 151);
}

namespace {

// The function cells of a line: cell 8 above 0x7002 carries a function number that goes to an
// F147 cell in column 7; false when the line has no room for it and is dropped.
bool MoveFunctionCells(TCell* cells)
{
    if (cells[8].w0 > 0x7002) {
        if (cells[7].w0 != kHorizontal && cells[7].w0 != 0) {
            int j = 6;
            while (j >= 0 && cells[j].w0 != kHorizontal)
                --j;
            if (j < 0)
                return false;
            for (int c = j; c < 7; ++c)
                cells[c] = cells[c + 1];
        }
        if (cells[6].w0 == 0) {
            cells[6] = cells[7];
            cells[7].flags = 5;
        }
        cells[7].w1 = static_cast<int16_t>(cells[8].w0 & 0xFF);
        cells[7].w0 = kF147Cell;
        cells[8].w0 = ((cells[8].w0 >> 8) & 0xF) == 2 ? kF247Cell : kF147Cell;
    }
    for (int c = 0; c < kCells; ++c) {
        if (cells[c].w0 >= 0x7000 && cells[c].w0 <= 0x7002) {
            cells[c].w1 = static_cast<int16_t>(cells[c].w0 & 0xFF);
            cells[c].w0 = kF147Cell;
        }
    }
    return true;
}

void ConvertTamorRecord(TImport& import, const uint8_t* record)
{
    const int kind = (U16(record + 6) >> 4) & 0xFF;
    if (kind == 0x10) {
        const int n = record[8];
        std::string text;
        if (n < 49)
            text.assign(reinterpret_cast<const char*>(record + 9), static_cast<std::size_t>(n));
        // As in a VELD comment, a zero byte ends the text: the rung comment keeps no zero byte
        // (a save would cut it there and lose what follows).
        text.resize(std::min(text.size(), text.find('\0')));
        import.Comment(text);
        import.SetKey(import.Previous());
        return;
    }
    if (kind != 0x40) {
        import.SetKey(import.Previous());
        return;
    }
    TCell cells[kCells];
    for (int c = 0; c < kCells; ++c)
        cells[c] = CellAt(record + 12 + c * kCellBytes);
    if (!MoveFunctionCells(cells)) {
        import.SetKey(0);
        return;
    }
    import.SetKey(import.Line(cells));
}

} // namespace

bool ReadTamorSystemFile(CKvxSeriesPlc& plc, const std::string& fileName, CLadder& ladder)
{
    TFile file(fileName, fmOpenRead);
    if (!file.IsOpen())
        Refuse(true, fileName, FormatText(LoadResString(vtCannotRead), file.LastError()));
    CByteArray* area = ladder.GetFunctionAreaSettingsData();
    if (!area)
        Refuse(true, fileName, LoadResString(vtNoFunctionArea));
    TImport import(plc, ladder, true);
    uint8_t tamor[kTamorHeaderBytes];
    if (file.Read(tamor, sizeof tamor) != sizeof tamor)
        Refuse(true, fileName, LoadResString(vtHeaderCut));
    uint8_t header[kHeaderBytes];
    ConvertTamorHeader(tamor, header);
    plc.InitializeFunctionAreaSettings(area);
    CopyHeaderToBlock(header, *area);
    ladder.SetOriginalFileFormat(lftTamorSys);

    // N + 1 records follow the header; the count is believed only when they are there.
    const unsigned n = U16(tamor + 10);
    if (!CountFits(n + 1u, kTamorRecordBytes, file))
        Refuse(true, fileName,
               FormatText(LoadResString(vtTooManyRecords), n + 1u, static_cast<uint64_t>(file.Remaining())));
    std::vector<uint16_t> links(n + 1u);
    for (unsigned i = 0; i <= n; ++i) {
        uint8_t link[2];
        file.Seek((static_cast<int64_t>(i) + 4) * kTamorRecordBytes + 2);
        if (file.Read(link, 2) != 2)
            Refuse(true, fileName, FormatText(LoadResString(vtRecordCut), i + 1));
        links[i] = U16(link);
    }
    // The record order follows the links; a link outside the records or to a record already met
    // ends it, so only records that exist are read, each once.
    std::vector<uint16_t> order;
    std::vector<bool> met(n + 1u, false);
    int broken = 0;   // the text of a link that ends the order before its end
    for (unsigned unit = links[0]; order.size() <= n;) {
        if (unit < 4 || unit > n + 4 || met[unit - 4]) {
            broken = unit >= 4 && unit <= n + 4 ? vtLinkBack : vtLinkOutside;
            break;
        }
        met[unit - 4] = true;
        order.push_back(static_cast<uint16_t>(unit));
        if (unit == kLastUnit)
            break;
        unit = links[unit - 4];
    }
    const std::size_t wanted = n >= 1 ? n - 1 : 0;
    const std::size_t count = std::min<std::size_t>(order.size(), wanted);
    // A damaged link leaves records unread: the document shows what came before it and says so,
    // and a save of it asks first. (One that leaves nothing read is refused as giving nothing.)
    if (broken != 0 && count < wanted && count > 0)
        ladder.NoteReadWarning(FormatText(LoadResString(vtChainBroken), fileName, static_cast<unsigned>(count),
                                          LoadResString(broken), static_cast<unsigned>(wanted),
                                          static_cast<unsigned>(count)),
                               true);
    for (std::size_t k = 0; k < count; ++k) {
        uint8_t record[kTamorRecordBytes];
        file.Seek(static_cast<int64_t>(order[k]) * kTamorRecordBytes);
        if (file.Read(record, sizeof record) != sizeof record)
            Refuse(true, fileName, FormatText(LoadResString(vtRecordCut), order[k] - 3u));
        SetFrameStatusText(FormatText(LoadResString(vtReadingRung), ladder.GetItemsInContainer() + 1));
        import.BeforeRecord(import.Key());
        ConvertTamorRecord(import, record);
    }
    file.Close();
    import.CloseRung();
    SetFrameStatusText(LoadResString(vtCleaningUp));
    ladder.FinalCleanup();
    ladder.RemoveContinuationLines();
    SetFrameStatusText(LoadResString(vtRecalculating));
    ladder.RecalculateRungStartPixels();
    SetFrameStatusText(FormatText(LoadResString(vtFinished), fileName));
    import.Keep();
    return true;
}

} // namespace veld
