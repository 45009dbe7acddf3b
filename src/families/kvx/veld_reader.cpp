// Import of VELD ladder files: the operand addresses, the conversion of a ladder line shared with
// the Tamor reader (tamor_reader.cpp), and the reader itself. The label file is in veld_labels.cpp.
#include <algorithm>

#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_series_plc.h"
#include "families/kvx/veld_format.h"
#include "families/kvx/veld_import.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "plc/plc_family.h"
#include "plc/text_format.h"

namespace veld {

namespace {

// Rows of operands by bank and address; I, Q and M count by eights with an octal last digit.
const struct {
    unsigned char type;
    // Both ends belong to a range, and the ranges of one bank do not overlap, so at most one row
    // fits an address.
    unsigned bank, first, last;
    // For I, Q and M this is the written number with its octal last digit. M address 544 in bank 3
    // lies 32 past 512, which is 40 in that count, so its row starts at 1280 + 40 = 1320.
    int firstNumber;
} kAddresses[] = {
    {otInput, 0, 0, 127, 0},         {otInput, 0, 128, 255, 160},     {otInput, 1, 0, 127, 320},
    {otInput, 1, 128, 255, 480},     {otOutput, 0, 256, 383, 0},      {otOutput, 0, 384, 511, 160},
    {otOutput, 1, 256, 383, 320},    {otOutput, 1, 384, 511, 480},    {otRelay, 0, 512, 639, 0},
    {otRelay, 0, 768, 879, 160},     {otRelay, 0, 992, 1007, 300},    {otRelay, 0, 640, 767, 320},
    {otRelay, 0, 880, 991, 480},     {otRelay, 0, 1008, 1023, 620},   {otRelay, 1, 512, 639, 640},
    {otRelay, 1, 640, 767, 800},     {otRelay, 2, 512, 639, 960},     {otRelay, 2, 640, 767, 1120},
    {otRelay, 3, 512, 543, 1280},    {otRelay, 3, 544, 639, 1320},    {otRelay, 3, 640, 767, 1440},
    {otRelay, 4, 512, 639, 1600},    {otRelay, 4, 640, 767, 1760},    {otRelay, 5, 512, 639, 1920},
    {otRelay, 5, 640, 767, 2080},    {otRelay, 6, 512, 639, 2240},    {otRelay, 6, 640, 767, 2400},
    {otTimer, 0, 1024, 1103, 0},     {otTimer, 1, 1024, 1103, 80},    {otTimer, 2, 1024, 1103, 160},
    {otTimer, 3, 1024, 1039, 240},   {otCounter, 0, 1105, 1151, 0},   {otCounter, 0, 1152, 1152, 47},
    {otCounter, 1, 1105, 1152, 48},  {otCounter, 2, 1105, 1111, 96},  {otCounter, 2, 1112, 1152, 103},
    {otCounter, 3, 1105, 1152, 144}, {otCounter, 4, 1105, 1152, 192}, {otCounter, 5, 1105, 1120, 240},
    {otShift, 0, 1154, 1281, 0},     {otShift, 1, 1154, 1249, 128},   {otData, 0, 1283, 1382, 0},
    {otData, 0, 1383, 1538, 100},    {otData, 0, 1539, 1682, 256},    {otData, 1, 1283, 1682, 400},
    {otData, 2, 1283, 1482, 800},    {otData, 2, 1483, 1682, 1000},   {otData, 3, 1283, 1682, 1200},
    {otData, 4, 1283, 1682, 1600},   {otData, 5, 1283, 1682, 2000},   {otData, 6, 1283, 1682, 2400},
    {otData, 7, 1283, 1482, 2800},   {otData, 7, 1483, 1554, 3000},
    // Two kinds of operand without a letter of their own: found, but shown as "???".
    {otNone, 0, 1683, 1762, 0},      {otNone, 0, 1763, 1764, 0},
};

constexpr int kBlankCoil = 1000;
constexpr int kNoCoil = 1049;
constexpr int kVerticalLine = 1035;

} // namespace

// Finds the row that holds the address in its bank and counts on from the row's first number. An
// address in no row, such as 1104 in bank 0, clears the operand and gives -1; the otNone rows
// count as found and give otNone.
int LookupVeldAddress(unsigned address, unsigned bank, TOperand& operand)
{
    for (const auto& row : kAddresses) {
        if (row.bank != bank || address < row.first || address > row.last)
            continue;
        const int k = static_cast<int>(address - row.first);
        const bool octal = row.type == otInput || row.type == otOutput || row.type == otRelay;
        operand.type = row.type;
        // Input address 127 in bank 0 gives 15 * 10 + 7 = 157, and address 128 starts the next row
        // at 160. Timers count plainly: address 1030 in bank 1 gives 80 + 6 = 86.
        operand.number = row.firstNumber + (octal ? k / 8 * 10 + k % 8 : k);
        return row.type;
    }
    operand = TOperand{};
    return -1;
}

int DecodeVeldOperand(const TCell& cell, TOperand& operand)
{
    // The low eleven bits of W0 are the address and the flag bits from 4 up the bank. The lower
    // flag bits must stay out of it, as Line reads the vertical links from them.
    return LookupVeldAddress(cell.w0 & 0x7FFu, cell.flags >> 4, operand);
}

// Packs 49 + 49 + 18 = 116 header bytes without gaps, leaving out bytes 100 and 150. The header
// must hold at least 169 bytes; a block longer than 116 keeps its tail.
void CopyHeaderToBlock(const uint8_t* header, CByteArray& block)
{
    if (block.size() < 116)
        block.resize(116, 0);
    std::copy(header + 51, header + 100, block.begin());
    std::copy(header + 101, header + 150, block.begin() + 49);
    std::copy(header + 151, header + 169, block.begin() + 98);
}

bool ReadFunctionAreaFromVeldFile(CKvxSeriesPlc& plc, const std::string& fileName, CByteArray& block)
{
    // The initial settings go in first, so that a file that cannot be opened or has a short header
    // leaves them in the block along with the answer false.
    plc.InitializeFunctionAreaSettings(&block);
    TFile file(fileName, fmOpenRead);
    uint8_t header[kHeaderBytes];
    if (!file.IsOpen() || file.Read(header, sizeof header) != sizeof header)
        return false;
    CopyHeaderToBlock(header, block);
    return true;
}

// Does not return, so callers go on without a test of their own. Once a TImport exists, the
// exception also runs its destructor, which puts the document back.
void Refuse(bool tamor, const std::string& fileName, const std::string& why)
{
    throw VeldFileError(FormatText(LoadResString(tamor ? vtTamorNotOpened : vtVeldNotOpened), fileName, why));
}

// ---- the import state ------------------------------------------------------------------------

// Rungs grow without the warning box of a tall rung while a file is read.
struct TImport::TQuiet {
    // Being a member of TImport, this outlives the destructor's body, so putting the old rungs
    // back is quiet too.
    CRung::TQuietGrowth quiet;
};

// Must run before the caller changes the function area, since the copy taken here is what a
// refusal restores.
TImport::TImport(CKvxSeriesPlc& plc, CLadder& ladder, bool tamor)
    : plc_(plc), ladder_(ladder), tamor_(tamor), quiet_(std::make_unique<TQuiet>())
{
    // The document's rungs and function area come back when the file is refused.
    if (const CByteArray* area = ladder.GetFunctionAreaSettingsData())
        area_ = *area;
    // Taking the last rung each time collects them backwards: rungs 0, 1, 2 arrive as 2, 1, 0 and
    // are then reversed.
    while (ladder.GetItemsInContainer() > 0)
        before_.push_back(ladder.DetachRung(static_cast<unsigned short>(ladder.GetItemsInContainer() - 1)));
    std::reverse(before_.begin(), before_.end());
    ladder.Empty();
}

TImport::~TImport()
{
    // After Keep the old rungs are freed together with before_. Otherwise whatever was read so far
    // is dropped first, and the old rungs go back in their old order.
    if (keep_)
        return;
    ladder_.Empty();
    for (auto& rung : before_)
        ladder_.AppendRung(std::move(rung));
    ladder_.ReIndex();
    if (CByteArray* area = ladder_.GetFunctionAreaSettingsData())
        *area = area_;
}

void TImport::BeforeRecord(int key)
{
    key_ = key;
    // An unchanged key means the record belongs to the open rung. The start values -1 and 0
    // differ, so the first record opens one.
    if (previous_ == key_)
        return;
    // Each changed key uses up one join, and previous_ stays as it is, so the next finished line
    // changes the key again. With join_ at 2, two such records enter this rung and the third opens
    // a new one.
    if (join_ > 0) {
        --join_;
        return;
    }
    CloseRung();
    CRungParameters* parameters = ladder_.GetLadderParameters();
    std::unique_ptr<CRung> rung;
    {
        // The older editors' rungs are nine cells wide; the column and its process-wide copy come
        // back on every way out.
        struct TRailColumnKeeper {
            CRungParameters* parameters;
            int column = parameters->GetRprColumn();
            bool globalFixed = GetGlobalRprFixed();
            int globalColumn = GetGlobalRprColumn();
            ~TRailColumnKeeper()
            {
                parameters->SetRprColumn(column);
                SetGlobalRprSettings(globalFixed, globalColumn);
            }
        } keep{parameters};
        parameters->SetRprColumn(9);
        // The rung has to be built while the column stands at 9. Its number is the count of rungs
        // before it is appended.
        rung = std::make_unique<CRung>(parameters, static_cast<unsigned short>(ladder_.GetItemsInContainer()));
    }
    rung->SetCommentLines(0);
    // The ladder owns the rung once it is appended; rung_ only points to it until CloseRung lets
    // it go.
    rung_ = rung.get();
    commentLines_ = 0;
    ladder_.AppendRung(std::move(rung));
    ladder_.ReIndex();
    previous_ = key_;
    line_ = 0;
}

void TImport::Comment(const std::string& text)
{
    if (!rung_)
        return;
    rung_->AppendRungComment(text + "\r\n");
    rung_->SetCommentLines(static_cast<unsigned short>(++commentLines_));
}

void TImport::CloseRung()
{
    // With no rung open there is nothing to finish, as before the very first record.
    if (!rung_)
        return;
    // A rung without comment text still gets one comment line.
    if (commentLines_ == 0)
        rung_->SetCommentLines(1);
    rung_->SetLadderLines(static_cast<unsigned short>(std::max(line_, 0)));
    rung_ = nullptr;
}

// Places the cells as elements on line line_, then decides from their kinds and link bits whether
// the next record stays in this rung (previous_) or starts another (previous_ + 1).
int TImport::Line(TCell* cells)
{
    if (!rung_)
        return previous_;
    CSymbolTable* symbols = ladder_.GetSymbolTable();
    // Without a symbol table the operand text itself is used.
    auto tagged = [&](const std::string& text) { return symbols ? symbols->GetTagName(text) : text; };
    // For I, Q and M this undoes the octal count of LookupVeldAddress: 157 becomes 15 * 8 + 7 =
    // 127.
    auto text = [&](unsigned char type, int number) {
        // I, Q and M go over octal-coded; the text turns them back.
        if (type == otInput || type == otOutput || type == otRelay)
            number = number / 10 * 8 + number % 10;
        return plc_.SymbolicOperandToString(type, number);
    };
    // W1 is a signed word as the cell stores it.
    auto value = [](const TCell& c) { return PlcFormat("%d", static_cast<int>(c.w1)); };
    int kinds[kCells] = {};
    for (int c = 0; c < kCells; ++c) {
        const TCell& cell = cells[c];
        int kind = tamor_ ? GetTamorCellKind(cell.w0) : cell.w0 >> 11;
        TOperand operand;
        if (tamor_)
            LookupVeldAddress(GetTamorAddress(cell.w0, static_cast<uint16_t>(cell.w1)), 0, operand);
        else
            DecodeVeldOperand(cell, operand);
        int coilType = plc_.GetGenericCoilCode(static_cast<unsigned short>(kind));
        // A kind without a coil is recorded as 0, so it cannot make the line count as used in the
        // test at the end.
        if (coilType == kNoCoil)
            kind = 0;
        kinds[c] = kind;
        // In a VELD file the column alone chooses between these two codes: 1017 in column 0, 1018
        // further right.
        if (!tamor_ && (coilType == 1017 || coilType == 1018))
            coilType = c == 0 ? 1017 : 1018;
        const bool makes = coilType != kNoCoil && (tamor_ || coilType != kBlankCoil);
        std::unique_ptr<CRungElement> element;
        if (makes)
            element = MakeRungElement(coilType, TWinPoint(c, line_));
        // For VELD this is the low part of W0 taken directly as a number, whereas operand.number
        // has gone through the address table.
        const int counter = tamor_ ? GetTamorCounterNumber(cell.w0) : (cell.w0 & 0x7FF);
        auto replace = [&](int newType) {
            element = MakeRungElement(newType, TWinPoint(c, line_));
        };
        if (element) {
            switch (kind) {
            case 13: case 14: case 21: case 22: case 23: case 24: case 25:
                element->SetOperand(0, tagged(text(operand.type, operand.number)));
                break;
            case 11: case 12:
                if (counter == 47) {
                    // The function cells of the older editors.
                    const uint16_t w1 = static_cast<uint16_t>(cell.w1);
                    replace(kind == 11 ? 1030 : 1031);
                    // Kind 12 with W1 from 0x4046 to 0x4055 reads F0070 to F0085, since 0x4046 -
                    // 0x4000 is 70. Other values are shown as signed numbers.
                    if (element)
                        element->SetOperand(0, kind == 12 && w1 >= 0x4046 && w1 <= 0x4055
                                                   ? PlcFormat("F%04u", static_cast<unsigned>(w1 - 0x4000))
                                                   : value(cell));
                } else {
                    element->SetOperand(0, tagged(text(otCounter, counter)));
                    element->SetOperand(1, tagged(value(cell)));
                }
                break;
            case 15:
                element->SetOperand(0, tagged(text(otTimer, operand.number)));
                element->SetOperand(1, tagged(value(cell)));
                break;
            case 16:
                // In bank 0 the addresses 1150 and 1151 give 45 and 46 (1150 - 1105 = 45). These
                // two let the rung absorb two key changes; other numbers ask for one, and only
                // when no join is pending, so that a longer one is not cut short.
                if (operand.number == 45 || operand.number == 46) {
                    replace(operand.number == 45 ? 1033 : 1034);
                    join_ = 2;
                } else {
                    replace(1023);
                    if (join_ == 0)
                        join_ = 1;
                }
                if (element) {
                    element->SetOperand(0, tagged(text(otCounter, operand.number)));
                    element->SetOperand(1, tagged(value(cell)));
                }
                break;
            case 17: case 18:
                join_ = 2;
                element->SetOperand(0, tagged(text(otShift, operand.number)));
                element->SetOperand(1, tagged(value(cell)));
                break;
            case 3:
                // On a true answer the cell gets no element of its own, but its kind stays 3 in
                // kinds, so the line still counts as used.
                if (rung_->AdjustMultiInputCoil(c, line_, join_))
                    element.reset();
                break;
            case 26: case 27: case 28: case 29: case 30:
                // No element is placed for these kinds, yet they stay in kinds and can still end
                // the rung.
                element.reset();
                break;
            default:
                break;
            }
        }
        if (element)
            rung_->AddRungElement(std::move(element));
        // Vertical lines run on the right of the cell; there is none right of column 8, nor above
        // the first line.
        if (c < kCells - 1) {
            if ((cell.flags & 0x02) && line_ > 0)
                rung_->AddRungElement(
                    MakeRungElement(kVerticalLine, TWinPoint(c + 1, line_ - 1)));
            if (cell.flags & 0x08)
                rung_->AddRungElement(
                    MakeRungElement(kVerticalLine, TWinPoint(c + 1, line_)));
        }
    }
    if (tamor_ || line_ > 0 || rung_->GetItemsInContainer() > 2)
        ++line_;
    // A line that links downwards or continues on the next line keeps the next record in this rung.
    for (int c = 0; c < kCells; ++c) {
        if (c < kCells - 1 && (cells[c].flags & 0x08))
            return previous_;
        if (c >= 1 && kinds[c] == 2)
            return previous_;
    }
    // A line whose kinds are all 0 does not end the rung; any other kind makes the next record
    // start a new one.
    return std::any_of(kinds, kinds + kCells, [](int k) { return k != 0; }) ? previous_ + 1 : previous_;
}

// ---- the VELD file ---------------------------------------------------------------------------

namespace {

// Sorts a record by the upper half of its first byte. Comments ignore bit 7, so 0x90 counts as
// 0x10, while a ladder line needs exactly 0x40 there. Other records add nothing and keep the key.
void ConvertVeldRecord(TImport& import, const uint8_t* record)
{
    const uint8_t b = record[0];
    const uint8_t group = b & 0x70;
    if (group == 0x10 || group == 0x20 || group == 0x30) {
        // The low six bits give a length of up to 63, capped at kCommentBytes; a zero byte ends
        // the text sooner.
        const int n = std::min(record[1] & 0x3F, kCommentBytes);
        std::string text;
        for (int i = 0; i < n && record[2 + i] != 0; ++i)
            text += static_cast<char>(record[2 + i]);
        import.Comment(text);
        import.SetKey(import.Previous());
        // With the key set back to the open rung's, the ladder line after a comment lands in the
        // same rung as the comment.
        return;
    }
    if ((b & 0xF0) != 0x40) {
        import.SetKey(import.Previous());
        return;
    }
    TCell cells[kCells];
    for (int c = 0; c < kCells; ++c)
        cells[c] = CellAt(record + 5 + c * kCellBytes);
    import.SetKey(import.Line(cells));
}

} // namespace

bool ReadVeldLadderFile(CKvxSeriesPlc& plc, const std::string& fileName, CLadder& ladder)
{
    TFile file(fileName, fmOpenRead);
    if (!file.IsOpen())
        Refuse(false, fileName, FormatText(LoadResString(vtCannotRead), file.LastError()));
    CByteArray* area = ladder.GetFunctionAreaSettingsData();
    // Up to here the document is untouched, so a refusal has nothing to restore.
    if (!area)
        Refuse(false, fileName, LoadResString(vtNoFunctionArea));
    // From here on an exception puts the document back. The import has to exist before the area is
    // reset below, because it copies the settings as they were.
    TImport import(plc, ladder, false);
    plc.InitializeFunctionAreaSettings(area);
    uint8_t header[kHeaderBytes];
    if (file.Read(header, sizeof header) != sizeof header)
        Refuse(false, fileName, LoadResString(vtHeaderCut));
    CopyHeaderToBlock(header, *area);

    const int64_t rest = file.Remaining();
    const unsigned records = static_cast<unsigned>(rest / kRecordBytes);
    // The length is checked before any record is converted. With two full records and a remainder,
    // the message names record 3.
    if (rest % kRecordBytes != 0)
        Refuse(false, fileName, FormatText(LoadResString(vtRecordCut), records + 1));
    for (unsigned r = 1; r <= records; ++r) {
        SetFrameStatusText(FormatText(LoadResString(vtReadingRung), ladder.GetItemsInContainer() + 1));
        uint8_t record[kRecordBytes];
        if (file.Read(record, sizeof record) != sizeof record)
            Refuse(false, fileName, FormatText(LoadResString(vtRecordCut), r));
        import.BeforeRecord(import.Key());
        // BeforeRecord has already chosen the rung; the key set in here decides the rung of the
        // next record.
        ConvertVeldRecord(import, record);
    }
    import.CloseRung();
    file.Close();

    SetFrameStatusText(LoadResString(vtCleaningUp));
    // The last rung must be closed by now, so that its line counts are set. An exception in these
    // steps still restores the old document, because Keep comes after them.
    ladder.FinalCleanup();
    ladder.RemoveContinuationLines();
    plc.ConvertFun147ToAdvancedInstruction(&ladder);
    ladder.RelocateElements();
    ladder.RecalculateRungSize();
    SetFrameStatusText(LoadResString(vtRecalculating));
    ladder.RecalculateRungStartPixels();
    SetFrameStatusText(FormatText(LoadResString(vtFinished), ladder.GetFilename()));
    import.Keep();
    return true;
}

} // namespace veld

// Gives 1 for a file that was read, 0 without a ladder or when the importer reports failure, and
// -1 when there is no importer for the file type. Exceptions from the importer pass through.
int CKvxSeriesPlc::ReadLadderFile(int fileType, const std::string& fileName, CLadder* ladder)
{
    // Clears the label warning on every way out, exceptions included, so that it cannot turn up
    // with a later file.
    struct TForgetLabelWarning {
        std::string& warning;
        ~TForgetLabelWarning() { warning.clear(); }
    } forget{m_labelWarning};
    if (!ladder)
        return 0;
    const TImporter* importer = LadderFileImporter(Family(), fileType);
    if (!importer)
        return -1;
    if (importer->read(*this, fileName, *ladder) != 1)
        return 0;
    // Told by the document once it keeps what was read: a file refused after this says one thing.
    if (!m_labelWarning.empty())
        ladder->NoteReadWarning(m_labelWarning);
    return 1;
}
