// Import of OSTRA 1.00 and 2.00 ladder files: the header, the records (one grid line each) and
// the rungs they make. The data blocks of version 2.00 are in ostra_blocks.cpp, the label file in
// ostra_labels.cpp.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_family.h"
#include "families/norvet/norvet_series_operand.h"
#include "families/norvet/norvet_series_plc.h"
#include "families/norvet/ostra_format.h"
#include "foundation/file_stream.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "plc/text_format.h"

namespace ostra {

// Turns an OSTRA ladder file into rungs. The two version methods share ReadOstraLadderFile, which
// sets the old rungs aside, reads the header and hands the records one by one to ReadOstraRecord.
// That method returns the same rung id while the rung goes on and the next id when it has ended;
// the loop then opens a new rung, unless m_mergeCount holds the old one open. m_importRung and
// m_importLine carry the current rung and grid line between the calls. Damage is reported by
// throwing, and the destructors of local objects put the earlier state back.
bool IsCommentRecord(int kind) { return kind == 4 || kind == 5 || kind == 6 || kind == 10; }

// The low 11 bits hold the kind in one of three forms, tried in order; the vertical-line bits 13
// and 15 lie outside the mask and do not disturb it.
int ElementKind(uint16_t code)
{
    const int low = code & 0x7FF;
    // Bit 11 marks the upper range: 0x802 gives 2 + 26 = 28, and 0x800 gives 26.
    if (code & 0x800)
        return low + 26;
    if (low <= 17)
        return low;
    // Here the low seven bits are the instruction's own number and the four above them the group:
    // 0x205 is group 4, number 5, so kind 21. Group 0 or a group above 8 is no kind.
    const int group = (code >> 7) & 0xF;
    return group >= 1 && group <= 8 ? 17 + group : 0;
}

// Inside a band the coil type rises with the kind: 28 is one past 27 and gives 1052. Kinds 26, 49
// to 56 and those above 75 lie in no band.
int KindCoilType(unsigned kind)
{
    // Bands of element kinds and the coil type of each band's first kind.
    static const struct { unsigned first, last; int firstCoilType; } kBands[] = {
        {0, 10, 1000}, {11, 20, 1012}, {21, 25, 1023}, {27, 48, 1051},
        {57, 72, 1073}, {73, 73, 1090}, {74, 74, 1091}, {75, 75, 1089},
    };
    for (const auto& band : kBands)
        if (kind >= band.first && kind <= band.last)
            return band.firstCoilType + static_cast<int>(kind - band.first);
    return 1049;
}

// From cell type 5 to 15 the symbolic type is one higher, so 5 becomes 6 and 15 becomes 16; from
// 17 on the two agree again. Callers pass six bits, up to 63, which is why the index is checked.
unsigned char SymbolicType(uint8_t cellType)
{
    // Cell types 1 to 19 in order; 16 has no symbolic type.
    static const unsigned char kTypes[20] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 17, 18, 19};
    return cellType < 20 ? kTypes[cellType] : 0;
}

// The keywords are compared with the text before the first digit, so "BCD4" is judged as "BCD". A
// plain number has an empty head, matches no keyword and goes on to the operand class.
short ClassifyText(const std::string& text)
{
    if (text.empty())
        return -1;
    std::size_t digit = 0;
    while (digit < text.size() && !std::isdigit(static_cast<unsigned char>(text[digit])))
        ++digit;
    const std::string head = text.substr(0, std::min<std::size_t>(digit, 20));
    if (head == "MODE")
        return 14;
    if (head == "BCD" || head == "BIN")
        return 13;
    if (head == "LOW" || head == "HIGH")
        return 18;
    if (head == "L   L" || head == "H   L" || head == "L   H" || head == "H   H")
        return 16;
    return static_cast<short>(CNorvetSeriesOperand(text).GetOperandType());
}

// Callers go on without a return of their own, relying on the throw: what they have checked is
// used unguarded on the next line.
void Refuse(const std::string& fileName, const std::string& why)
{
    throw OstraFileError(FormatText(LoadResString(otNotOpened), fileName, why));
}

} // namespace ostra

using namespace ostra;

namespace {

// The right-rail column and its process-wide copy, put back on every way out.
class TRailColumnKeeper {
public:
    // parameters is used at once and again in the destructor, so it must not be null and must
    // outlive the keeper.
    explicit TRailColumnKeeper(CRungParameters* parameters)
        : parameters_(parameters), column_(parameters->GetRprColumn()), globalFixed_(GetGlobalRprFixed()),
          globalColumn_(GetGlobalRprColumn())
    {
    }
    ~TRailColumnKeeper()
    {
        // The process-wide pair is written last, so the saved values stand whatever setting the
        // column does to them.
        parameters_->SetRprColumn(column_);
        SetGlobalRprSettings(globalFixed_, globalColumn_);
    }
    TRailColumnKeeper(const TRailColumnKeeper&) = delete;
    TRailColumnKeeper& operator=(const TRailColumnKeeper&) = delete;

private:
    CRungParameters* parameters_;
    int column_;
    bool globalFixed_;
    int globalColumn_;
};

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A cell is five bytes: type, code, number. 81 05 02 0A 00 (hex) gives type 0x81, code 0x0205 and
// number 10.
CoilTypeB DecodeCell(const uint8_t* p) { return CoilTypeB{p[0], U16(p + 1), U16(p + 3)}; }

// The decimal value at the front of a text (0 when there is none).
unsigned long LeadingValue(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 10); }

} // namespace

int CNorvetSeriesPlc::GetGenericCoilCode(unsigned short elementKind) { return KindCoilType(elementKind); }

// Returns 1 when the file was read and 0 when there is no importer, no ladder or the importer
// gives 0; a refused file leaves by exception.
int CNorvetSeriesPlc::ReadLadderFile(int fileType, const std::string& fileName, CLadder* ladder)
{
    // Clears the warning on a return and on an exception alike, so it cannot turn up with the next
    // file. It has to be passed to the ladder before this method ends.
    struct TForgetLabelWarning {
        std::string& warning;
        ~TForgetLabelWarning() { warning.clear(); }
    } forget{m_labelWarning};
    // The series reads these for every family derived from it.
    const TImporter* importer = LadderFileImporter(kNorvetFamily, fileType);
    if (!importer || !ladder || !importer->read(*this, fileName, *ladder))
        return 0;
    ladder->RelocateElements();
    // Told by the document once it keeps what was read: a file refused after this says one thing.
    if (!m_labelWarning.empty())
        ladder->NoteReadWarning(m_labelWarning);
    return 1;
}

int CNorvetSeriesPlc::ReadOstra100LadderFile(const std::string& fileName, CLadder* ladder)
{
    return ReadOstraLadderFile(fileName, ladder, false);
}

int CNorvetSeriesPlc::ReadOstra200LadderFile(const std::string& fileName, CLadder* ladder)
{
    return ReadOstraLadderFile(fileName, ladder, true);
}

// Called before a new rung is opened and once more after the last record. On the first record
// there is no rung yet, and nothing happens.
void CNorvetSeriesPlc::FinishOstraRung()
{
    if (!m_importRung)
        return;
    // Rungs are made with 0 comment lines; one that got no comment text is set to 1 here.
    if (m_importRung->GetRungComment().GetText().empty())
        m_importRung->SetCommentLines(1);
    // Never fewer lines than the elements already reach.
    if (m_importLine > m_importRung->GetLadderLines())
        m_importRung->SetLadderLines(static_cast<unsigned short>(m_importLine));
}

// Everything that can throw after the rungs are detached has to stay between previous and the line
// that sets done. Returns 0 for a null ladder, otherwise 1 or an exception.
int CNorvetSeriesPlc::ReadOstraLadderFile(const std::string& fileName, CLadder* ladder, bool version200)
{
    if (!ladder)
        return 0;
    TFile file(fileName, fmOpenRead);
    if (!file.IsOpen())
        Refuse(fileName, FormatText(LoadResString(otCannotRead), file.LastError()));
    // The document's rungs and function area come back when the file is refused, so that a
    // failed import into an open document loses nothing.
    struct TKeepPrevious {
        CLadder& ladder;
        std::vector<std::unique_ptr<CRung>> rungs;
        CByteArray area;
        bool done = false;
        // Runs on an exception too. The half-read rungs are dropped first, then the old ones go
        // back in their order and are numbered again, and the function area is overwritten with
        // its copy.
        ~TKeepPrevious()
        {
            if (done)
                return;
            ladder.Empty();
            for (auto& rung : rungs)
                ladder.AppendRung(std::move(rung));
            ladder.ReIndex();
            *ladder.GetFunctionAreaSettingsData() = area;
        }
    } previous{*ladder, {}, *ladder->GetFunctionAreaSettingsData()};
    while (ladder->GetItemsInContainer() > 0)
        previous.rungs.push_back(ladder->DetachRung(static_cast<unsigned short>(ladder->GetItemsInContainer() - 1)));
    // The rungs were detached from the end, so three of them lie here as 3, 2, 1 and have to be
    // turned round before they can be put back.
    std::reverse(previous.rungs.begin(), previous.rungs.end());
    ladder->Empty();
    m_importRung = nullptr;
    m_importLine = 0;
    m_mergeCount = 0;
    // Declared after previous and so destroyed before it: m_importRung is null by the time the
    // rungs it could point to are removed.
    struct TEndImport {
        CRung*& rung;
        ~TEndImport() { rung = nullptr; }
    } endImport{m_importRung};
    const CRung::TQuietGrowth quiet;

    const int headerBytes = version200 ? kHeader200Bytes : kHeader100Bytes;
    uint8_t header[kHeader200Bytes];
    if (file.Read(header, static_cast<std::size_t>(headerBytes)) != static_cast<std::size_t>(headerBytes))
        Refuse(fileName, LoadResString(otHeaderCut));
    CByteArray& area = *ladder->GetFunctionAreaSettingsData();
    // A longer area keeps its length, and the bytes past the first 18 stay as they were.
    if (area.size() < static_cast<std::size_t>(kFunctionAreaBytes))
        area.resize(kFunctionAreaBytes, 0);
    std::copy(header + kFunctionAreaOffset, header + kFunctionAreaOffset + kFunctionAreaBytes, area.begin());

    const unsigned records = U16(header + 1);
    // Six bytes is the least a record can take, so 100 records need at least 600 bytes in the rest
    // of the file. A record with cells is longer, which is why the reads below are checked again.
    if (!CountFits(records, kRecordHeaderBytes, file))
        Refuse(fileName, FormatText(LoadResString(otTooManyRecords), records, static_cast<uint64_t>(file.Remaining())));

    CRungParameters* parameters = ladder->GetLadderParameters();
    // The ids start out different so that the first record opens a rung. From then on they differ
    // only after a record that ended its rung.
    int previousId = -1;
    int currentId = 0;
    for (unsigned r = 1; r <= records; ++r) {
        SetFrameStatusText(FormatText(LoadResString(otReadingRung), ladder->GetItemsInContainer() + 1));
        uint8_t head[kRecordHeaderBytes];
        if (file.Read(head, sizeof head) != sizeof head)
            Refuse(fileName, FormatText(LoadResString(otRecordCut), r, records));
        LDR_INFO info{static_cast<int8_t>(head[0]), static_cast<uint8_t>(head[1] & 0x0F)};

        if (currentId != previousId) {
            // A multi-line instruction needs the next lines in the same rung, so the end of the
            // rung is passed over and counted off. previousId stays as it is, and a line that did
            // not end the rung uses up nothing.
            if (m_mergeCount > 0) {
                --m_mergeCount;
            } else {
                FinishOstraRung();
                std::unique_ptr<CRung> rung;
                {
                    // OSTRA rungs are nine cells wide.
                    const TRailColumnKeeper keep(parameters);
                    parameters->SetRprColumn(9);
                    rung = std::make_unique<CRung>(parameters,
                                                   static_cast<unsigned short>(ladder->GetItemsInContainer()));
                }
                rung->SetCommentLines(0);
                // The plain pointer is taken before the rung moves into the ladder, which owns it
                // from then on.
                m_importRung = rung.get();
                ladder->AppendRung(std::move(rung));
                ladder->ReIndex();
                previousId = currentId;
                m_importLine = 0;
            }
        }
        if (info.kind == kCommentedLine)
            m_importRung->SetIsRungCommented(true);
        if (version200 && info.kind == kMacroLine)
            m_importRung->SetIsMacroRung(true);

        // The cells: none, entries of an index and a cell, or all nine in order.
        uint8_t raw[kCells * kCellBytes];
        // Cells that no entry names keep this filling: bit 7 set, no kind, no lines.
        // ReadOstraRecord passes over such a cell.
        for (int i = 0; i < kCells; ++i) {
            raw[i * kCellBytes] = 0x80;
            std::fill(raw + i * kCellBytes + 1, raw + (i + 1) * kCellBytes, 0);
        }
        const int n = info.entries;
        // The count is a signed byte, so 0xFF arrives as -1 and is refused along with 10 and
        // above.
        if (n < 0 || n > kCells)
            Refuse(fileName, FormatText(LoadResString(otRecordCells), r, n));
        if (n == kCells) {
            if (file.Read(raw, sizeof raw) != sizeof raw)
                Refuse(fileName, FormatText(LoadResString(otRecordCut), r, records));
        } else {
            for (int e = 0; e < n; ++e) {
                uint8_t entry[1 + kCellBytes];
                if (file.Read(entry, sizeof entry) != sizeof entry)
                    Refuse(fileName, FormatText(LoadResString(otRecordCut), r, records));
                const int index = static_cast<int8_t>(entry[0]);
                // An entry with an index outside 0 to 8 has been read, so the file position stays
                // right, but its cell is dropped.
                if (index >= 0 && index < kCells)
                    std::copy(entry + 1, entry + 1 + kCellBytes, raw + index * kCellBytes);
            }
        }
        CoilTypeB cells[kCells];
        for (int i = 0; i < kCells; ++i)
            cells[i] = DecodeCell(raw + i * kCellBytes);
        currentId = ReadOstraRecord(previousId, &info, ladder->GetSymbolTable(), cells);
    }
    // The last rung has no following record to finish it.
    FinishOstraRung();

    if (version200) {
        // The last four header bytes, which version 1.00 does not have, hold the two block counts.
        // The rungs must be complete by now, since both methods search them for their
        // instructions.
        uint16_t txdBlocks = U16(header + 248), macroBlocks = U16(header + 250);
        ProcessTxdRxdData(ladder, file, txdBlocks);
        ConvertMoveToMacroInstruction(ladder, file, macroBlocks);
    } else if (file.Remaining() > 0) {
        // Bytes that no record accounts for: the count or the file is not what it claims (a
        // file of another editor, or two files run together). Opening it would lose them.
        Refuse(fileName, FormatText(LoadResString(otBytesLeftOver), static_cast<unsigned long long>(file.Remaining()),
                                    records));
    }
    file.Close();

    if (!version200)
        SetFrameStatusText(LoadResString(otCleaningUp));
    ladder->FinalCleanup();
    ladder->RemoveContinuationLines();
    if (!version200)
        SetFrameStatusText(LoadResString(otRecalculating));
    ladder->RecalculateRungStartPixels();
    if (!version200)
        SetFrameStatusText(FormatText(LoadResString(otFinished), ladder->GetFilename()));
    // From here on the destructor of previous leaves the new rungs alone.
    previous.done = true;
    return 1;
}

// Adds one record to the current rung. A comment or an unknown kind returns rungId and leaves the
// grid line as it is; an element line may return rungId + 1, which ends the rung.
int CNorvetSeriesPlc::ReadOstraRecord(int rungId, LDR_INFO* header, CSymbolTable* symbols, CoilTypeB* cells)
{
    CRung* rung = m_importRung;
    if (!rung || !header || !cells)
        return rungId;
    const int kind = header->kind & 0x0F;
    if (IsCommentRecord(kind)) {
        // The 45 cell bytes are the text, ended by a zero byte.
        std::string text;
        // The inner break leaves one cell only; the length test ends the outer loop. A zero in the
        // seventh byte leaves 6 characters, and 6 is not the 10 needed to go on with the third
        // cell.
        for (int i = 0; i < kCells && text.size() == static_cast<std::size_t>(i * kCellBytes); ++i) {
            const uint8_t bytes[kCellBytes] = {cells[i].type, static_cast<uint8_t>(cells[i].code),
                                               static_cast<uint8_t>(cells[i].code >> 8),
                                               static_cast<uint8_t>(cells[i].number),
                                               static_cast<uint8_t>(cells[i].number >> 8)};
            for (uint8_t b : bytes) {
                if (b == 0)
                    break;
                text += static_cast<char>(b);
            }
        }
        rung->AppendRungComment(text + "\r\n");
        return rungId;
    }
    if (kind != kElementLine && kind != kCommentedLine && kind != kMacroLine)
        return rungId;

    const int line = m_importLine;
    static const CoilTypeB kEmptyCell;
    // Cells past the ninth count as empty.
    auto cell = [&](int i) -> const CoilTypeB& { return i < kCells ? cells[i] : kEmptyCell; };
    auto tagged = [&](const std::string& text) { return symbols ? symbols->GetTagName(text) : text; };
    auto symbolic = [&](const CoilTypeB& c) { return SymbolicOperandToString(SymbolicType(c.type & 0x3F), c.number); };
    auto numbered = [&](unsigned char type, uint16_t code) {
        const int number = code & kNoNumber;
        return number == kNoNumber ? std::string("???") : tagged(SymbolicOperandToString(type, number));
    };
    auto preset = [&](const CoilTypeB& c) {
        const std::string text = symbolic(c);
        // A text that starts with a digit is a constant and is not looked up as a tag. The test
        // for empty comes first because text[0] is read after it.
        return text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) ? text : tagged(text);
    };

    for (int i = 0; i < kCells; ++i) {
        const CoilTypeB& c = cells[i];
        if (!(c.type & 0x80))
            continue;
        const int k = ElementKind(c.code);
        int at = i;
        // A blank cell that carries a vertical line goes on, so that the line is drawn at the end
        // of the pass.
        if (k == 0 && !(c.code & (kLineUpBit | kLineDownBit)))
            continue;
        const bool noElement = k == 0 || k == 26 || (k >= 49 && k <= 56);
        if (!noElement) {
            int coilType = GetGenericCoilCode(static_cast<unsigned short>(k));
            // The column decides between the two continuation elements, whichever of kinds 16 and
            // 17 the file gives: 1017 in the first column, 1018 elsewhere.
            if (coilType == 1017 || coilType == 1018)
                coilType = i == 0 ? 1017 : 1018;
            if (k == 21) {
                // Counters: number 0 the dual-pulse counter, 1 the up/down counter, others up.
                const int number = c.code & kNoNumber;
                if (number == 0) {
                    coilType = 1033;
                    m_mergeCount = 2;
                } else if (number == 1) {
                    coilType = 1034;
                    m_mergeCount = 2;
                } else {
                    coilType = 1023;
                    // Set only from 0, so an up counter does not shorten a count that a larger
                    // instruction has already started.
                    if (m_mergeCount == 0)
                        m_mergeCount = 1;
                }
            }
            std::unique_ptr<CRungElement> element = MakeRungElement(coilType, TWinPoint(i, line));
            if (!element)
                continue;
            bool add = true;
            const std::string defaultOperand = tagged(symbolic(c));
            if ((k >= 1 && k <= 4) || k == 7 || k == 8) {
                element->SetOperand(0, defaultOperand);
            } else if (k == 14) {
                // The further input of a multi-line instruction above takes this cell.
                if (rung->AdjustMultiInputCoil(i, line, m_mergeCount))
                    add = false;
            } else if (k >= 18 && k <= 20) {
                element->SetOperand(0, numbered(6, c.code));
                element->SetOperand(1, preset(c));
            } else if (k == 21) {
                element->SetOperand(0, numbered(7, c.code));
                element->SetOperand(1, preset(c));
            } else if (k == 22 || k == 23) {
                m_mergeCount = 2;
                element->SetOperand(0, numbered(9, c.code));
                // Cell type 1 gives -1 whatever its number; otherwise the number goes in as it is,
                // not as operand text.
                element->SetOperand(1, (c.type & 0x3F) == 1 ? -1 : static_cast<int>(c.number));
            } else if (k == 24 || k == 25) {
                element->SetOperand(0, numbered(7, c.code));
                element->SetOperand(1, symbolic(c));
            } else if (k == 69 || k == 71) {
                element->SetOperand(0, defaultOperand);
                const std::string a = tagged(symbolic(cell(i + 1)));
                const std::string b = tagged(symbolic(cell(i + 2)));
                const std::string d = tagged(symbolic(cell(i + 3)));
                // Two numeric constants are the high and low halves of one 32-bit value: 1 and 2
                // give 65536 + 2, written "0000065538". Otherwise the second cell alone becomes
                // operand 1.
                if (ClassifyText(a) == 20 && ClassifyText(b) == 20) {
                    const unsigned long value = ((LeadingValue(a) & 0xFFFFul) << 16) | (LeadingValue(b) & 0xFFFFul);
                    element->SetOperand(1, PlcFormat("%010lu", value));
                } else {
                    element->SetOperand(1, b);
                }
                element->SetOperand(2, d);
                at = i + 3;
            } else if ((k >= 28 && k <= 48) || (k >= 57 && k <= 75 && k != 61)) {
                const bool noFirst = (k >= 28 && k <= 48) || k == 75;
                // Written as a decimal because ProcessTxdRxdData later reads this operand back to
                // find the data blocks with the same number.
                if (k == 73 || k == 74)
                    element->SetOperand(0, tagged(PlcFormat("%d", static_cast<int>(c.number))));
                else if (!noFirst)
                    element->SetOperand(0, defaultOperand);
                // At least 1, so that at cannot fall behind i. With width 4 at column 2, cells 3
                // to 5 give operands 1 to 3, and their bit 6 gives repeat flags 0 to 2.
                const int width = std::max(1, static_cast<int>(element->Size().width));
                for (int j = 1; j < width; ++j) {
                    const CoilTypeB& next = cell(i + j);
                    element->SetOperand(j, tagged(symbolic(next)));
                    element->SetRepeatFlag(static_cast<uint8_t>(j - 1), (next.type & 0x40) != 0);
                }
                if (noFirst && width > 1) {
                    const std::string last = element->GetOperand(width - 1);
                    // A last operand of zero, or one that starts with '*', is stored as empty.
                    if (last.empty() || last == "0" || last == "00" || last[0] == '*')
                        element->SetOperand(width - 1, std::string());
                }
                at = i + width - 1;
            }
            if (add)
                rung->AddRungElement(std::move(element));
        }
        // Vertical lines on the right of the cell reached; the instruction may have taken cells.
        at = std::min(at, kCells - 1);
        i = at;
        if (at < kCells - 1) {
            const uint16_t code = cells[at].code;
            if ((code & kLineUpBit) && line > 0)
                rung->AddRungElement(MakeRungElement(1035, TWinPoint(at + 1, line - 1)));
            if (code & kLineDownBit)
                rung->AddRungElement(
                    MakeRungElement(1035, TWinPoint(at + 1, line)));
        }
    }
    // The first line counts only once the rung holds more than two elements; after that each
    // element record moves on by one.
    if (m_importLine > 0 || rung->GetItemsInContainer() > 2)
        ++m_importLine;

    // The rung goes on below a vertical line down or a continuation to the next line.
    for (int i = 0; i < kCells; ++i) {
        // These tests come before the one for elements, because a line that goes on below holds
        // elements too and would otherwise end the rung.
        if (i < kCells - 1 && (cells[i].code & kLineDownBit))
            return rungId;
        if (i >= 1 && (cells[i].type & 0x80) && ElementKind(cells[i].code) == 17)
            return rungId;
    }
    // A line with an element and no way down ends the rung: id 4 returns 5. A line without
    // elements leaves it open.
    for (int i = 0; i < kCells; ++i)
        if ((cells[i].type & 0x80) && ElementKind(cells[i].code) != 0)
            return rungId + 1;
    return rungId;
}
