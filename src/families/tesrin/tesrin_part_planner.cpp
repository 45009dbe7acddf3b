// The download during run on a Lumivex PLC: whether the PLC runs the program of the code file,
// which rungs changed, the code area that is rewritten and the block of code behind it that
// moves, the new code file, and the "Program Download During Run" dialog that sends it.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>

#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_dialogs.h"
#include "families/tesrin/tesrin_encoder.h"
#include "families/tesrin/tesrin_models.h"
#include "families/tesrin/tesrin_part_write.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "foundation/write_failure.h"
#include "ladder/error_list.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/ladder_texts.h"
#include "ladder/rung.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "plc/link/line_plc.h"
#include "plc/link/line_worker.h"

namespace {

enum : int {
    sUserProgramDifferent = 2973,
    sAreaOver100Steps = 2974,
    sCommentsDownloaded = 2976,
    sExDataDownloaded = 2979,
};

// Code-file fields after the tables: the 16 check bytes, then the function area, whose bytes
// 0-1 are the sum, 3-5 the program size and 85-86 the offset of the section after the code.
constexpr long kCheckBytes = 16;
constexpr long kSumAt = 16;
constexpr long kProgramSizeAt = 19;
constexpr long kSectionOffsetAt = 101;
// The last two bytes of code that carries no comment blocks.
constexpr unsigned char kNoComments[2] = {0xEE, 0x12};

enum : int { ctTimFirst = 1019, ctTimLast = 1022, ctCnt = 1023, ctCntUd = 1033, ctCntR = 1034 };

// Bytes of the code file ahead of its 16 check bytes: the timer, counter and label tables.
long CodeTablesSize(const CPlc& plc)
{
    const TLumivexModel& model = LumivexModel(plc.GetPLCExtensionType());
    return 2L * model.timerCounterBytes + model.labelTableBytes;
}

CTesrin* LumivexOf(const CLadder& ladder) { return dynamic_cast<CTesrin*>(ladder.GetPlc()); }

// The highest SOTU or SOTD instance among the lines; -1 for none.
long HighestSotInstance(const CMnemonicList& list)
{
    long highest = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CMnemonic* line = list.At(i);
        if (line && (line->GetMnemonic() == "SOTU" || line->GetMnemonic() == "SOTD"))
            highest = std::max<long>(highest, line->GetMachineCode(1) | line->GetMachineCode(2) << 8);
    }
    return highest;
}

void ShowError(int text)
{
    MessageBox(LoadResString(text), LoadResString(ltErrorCaption), mbOK, miError);
}

// `count` bytes of the code at `at`; false when it is too short.
bool ReadAt(const CByteArray& code, long at, unsigned char* bytes, std::size_t count)
{
    if (at < 0 || static_cast<std::size_t>(at) + count > code.size())
        return false;
    std::copy_n(code.begin() + at, count, bytes);
    return true;
}

// The document's code file, read once: what the PLC was last sent. Empty when it cannot be read.
CByteArray ReadCodeFile(const CLadder& ladder)
{
    std::ifstream in(ladder.GetFilenameCode(), std::ios::binary);
    return CByteArray{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a Lumivex code image carries comment blocks; true when it is too short to tell.
bool CodeHasComments(CTesrin& plc, const CByteArray& code)
{
    unsigned char offset[2] = {0, 0};
    if (LumivexModel(plc.GetPLCExtensionType()).HasExpansionOffset() &&
        !ReadAt(code, CodeTablesSize(plc) + kSectionOffsetAt, offset, sizeof offset))
        return true;
    long end = offset[0] | offset[1] << 8;
    if (end == 0)
        end = static_cast<long>(code.size());
    unsigned char last[2];
    if (end < 2 || !ReadAt(code, end - 2, last, sizeof last))
        return true;
    return last[0] != kNoComments[0] || last[1] != kNoComments[1];
}

// One download during run of the document's changed rungs.
class TPartPlan {
public:
    TPartPlan(CLadder& ladder, CTesrin& plc) : ladder_(ladder), plc_(plc) {}
    // Once the PLC has said that it runs the program of `previous` (the code file as read before
    // it was asked): true when the dialog sent the change; false on every refusal (told in a box)
    // and on conversion errors (in the rungs' lists).
    bool Run(const CByteArray& previous);

private:
    // Before the changed rungs are converted: instance numbers continue above every one of the
    // program being replaced (the document's and the code file's).
    void PrepareConversion(const CByteArray& file);
    // Opens the transfer dialog for the planned change; true when it sent it.
    bool RunTransfer(int kind, unsigned short areaStart, unsigned short areaSize, unsigned short moveSource,
                     unsigned short moveTarget, unsigned short moveLength, bool timers, bool counters, bool labels);
    bool Differs(const CByteArray* table, std::size_t offset, std::size_t bytes) const;

    CLadder& ladder_;
    CTesrin& plc_;
    CByteArray previousTables_;
};

void TPartPlan::PrepareConversion(const CByteArray& file)
{
    long highest = -1;
    for (int r = 0; r < ladder_.GetItemsInContainer(); ++r)
        if (const CMnemonicList* list = ladder_.ItemAt(r)->GetMnemonicList())
            highest = std::max(highest, HighestSotInstance(*list));
    // The PLC runs the program of the code file, whatever the document holds now (after it
    // was opened again, for one).
    const auto start = static_cast<std::size_t>(CodeTablesSize(plc_) + kLumivexSumTableBytes + plc_.GetFunctionAreaSize());
    if (file.size() > start) {
        const CByteArray program(file.begin() + static_cast<long>(start), file.end());
        unsigned address = 0, position = 0;
        while (position < program.size()) {
            const unsigned before = position;
            std::unique_ptr<CMnemonicList> lines =
                plc_.MachineCodeLineToMnemonicList(address, position, program, nullptr);
            if (!lines || position <= before)
                break;
            highest = std::max(highest, HighestSotInstance(*lines));
        }
    }
    plc_.ContinueSotInstancesFrom(static_cast<unsigned>(highest + 1));

    // The tables the PLC runs by are the code file's. The document's timers and counters are
    // those of the rungs that stay as they are, and of the changed ones as they are converted:
    // a rung deleted or commented out since leaves nothing behind in them.
    const auto tables = static_cast<std::size_t>(CodeTablesSize(plc_));
    previousTables_.assign(file.begin(), file.begin() + static_cast<long>(std::min(file.size(), tables)));
    const TLumivexModel& model = LumivexModel(plc_.GetPLCExtensionType());
    for (CByteArray* table : {ladder_.GetTimInfomationData(), ladder_.GetCntInfomationData()})
        if (table)
            table->assign(std::max(table->size(), static_cast<std::size_t>(model.timerCounterBytes)), 0);
    CTesrinEncoder encoder(plc_, &ladder_);
    for (int r = 0; r < ladder_.GetItemsInContainer(); ++r) {
        CRung* rung = ladder_.ItemAt(r);
        CMnemonicList* list = rung->GetMnemonicList();
        if (!list || rung->HasChanged() || rung->IsRungCommented())
            continue;
        for (int i = 0; i < list->GetItemsInContainer(); ++i)
            encoder.RecordTimerOrCounter(list, i, ladder_.GetSymbolTable());
    }
}

bool TPartPlan::RunTransfer(int kind, unsigned short areaStart, unsigned short areaSize, unsigned short moveSource,
                            unsigned short moveTarget, unsigned short moveLength, bool timers, bool counters,
                            bool labels)
{
    TPartWriteRequest request;
    request.mode = kind;
    request.offset = areaStart;
    request.size = areaSize;
    request.firstAddress = moveSource;
    request.secondAddress = moveTarget;
    request.length = moveLength;
    // A table that is no longer what the PLC has goes too, also when no changed rung uses it.
    const TLumivexModel& model = LumivexModel(plc_.GetPLCExtensionType());
    const auto tableBytes = static_cast<std::size_t>(model.timerCounterBytes);
    request.timerInformation = timers || Differs(ladder_.GetTimInfomationData(), 0, tableBytes);
    request.counterInformation = counters || Differs(ladder_.GetCntInfomationData(), tableBytes, tableBytes);
    request.labelTable = labels || Differs(ladder_.GetLabelAddressTable(), 2 * tableBytes,
                                           static_cast<std::size_t>(model.labelTableBytes));
    return GetTesrinDialogs().RunProgramPartWrite(nullptr, &ladder_, &plc_, request) == 1;
}

// Whether `bytes` of the table differ from the code file's at `offset` before this write.
bool TPartPlan::Differs(const CByteArray* table, std::size_t offset, std::size_t bytes) const
{
    if (!table || table->size() < bytes || previousTables_.size() < offset + bytes)
        return true;
    return !std::equal(table->begin(), table->begin() + static_cast<long>(bytes),
                       previousTables_.begin() + static_cast<long>(offset));
}

bool TPartPlan::Run(const CByteArray& previous)
{
    const auto previousSize = static_cast<unsigned short>(PartWriteProgramSize(ladder_, previous) & 0xFFFF);
    if (CodeHasComments(plc_, previous)) {
        ShowError(sCommentsDownloaded);
        return false;
    }
    ladder_.SetDirty(true);
    ladder_.ClearConversionErrors();
    PrepareConversion(previous);

    // All 16-bit, as the PLC takes them.
    unsigned short address = 0, areaStart = 0, areaSize = 0, moveSource = 0, moveTarget = 0, moveLength = 0;
    unsigned short lastDisplacement = 0;
    int kind = 1;
    bool leading = true, capacityReported = false, timers = false, counters = false;
    const long maximum = plc_.GetMaximumCodeFileSizeInByte();
    // The program's size for the capacity check, counted in full: the 16-bit address wraps at
    // 64 KiB and would let a program far too large pass.
    long programBytes = 0;
    CRung* lastWithList = nullptr;
    auto checkCapacity = [&](CRung* rung, int index) {
        if (capacityReported || !rung || plc_.GetFunctionAreaSize() + programBytes <= maximum)
            return;
        rung->GetErrorList()->AddError(static_cast<uint32_t>(index), TWinPoint(0, 0), -1, LoadResString(ltProgramTooLarge));
        capacityReported = true;
    };

    // Code that has stayed where it was but lies at `old` in the PLC: it moves to `address`.
    auto moved = [&](unsigned short old) {
        if (old < address) {
            kind = 0;
        } else {
            kind = leading ? 2 : 0;
            const auto displacement = static_cast<unsigned short>(old - address);
            if (lastDisplacement != 0 && displacement != lastDisplacement) {
                // A second displacement: the first block becomes part of the rewritten area.
                if (kind == 2) {
                    areaStart = moveTarget;
                    areaSize = moveLength;
                } else {
                    areaSize = static_cast<unsigned short>(areaSize + moveLength);
                }
                moveLength = 0;
                kind = 0;
            }
            lastDisplacement = displacement;
        }
    };

    const int total = ladder_.GetItemsInContainer();
    TFrameProgress progress;
    for (int i = 0; i < total; ++i) {
        CRung* rung = ladder_.ItemAt(i);
        if (rung->IsRungCommented())
            continue;
        if (rung->HasChanged()) {
            progress.Show(FormatText(LoadResString(ltConvertingRung), i + 1, total));
            if (leading) {
                if (rung->HasOnlyPowerRails())
                    kind = 2;
                else
                    areaStart = kind == 2 ? moveTarget : address;
                if (kind != 2)
                    leading = false;
            }
            // A rung that cannot be converted is an error of that rung: the write then stops
            // before anything reaches the running PLC.
            try {
                if (ladder_.ConvertChangedRung(*rung, static_cast<unsigned>(i)))
                    ladder_.EncodeRung(*rung);
            } catch (const std::exception& e) {
                rung->SetMnemonicList(nullptr);
                const std::string what = e.what();
                rung->GetErrorList()->AddError(static_cast<uint32_t>(i), TWinPoint(0, 0), -1,
                                               FormatText(LoadResString(ltConversionStopped),
                                                          what.empty() ? LoadResString(ltRungUnknownError) : what));
            }
            for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
                const int type = (*rung)[k]->GetCoilType();
                timers = timers || (type >= ctTimFirst && type <= ctTimLast);
                counters = counters || type == ctCnt || type == ctCntUd || type == ctCntR;
            }
            if (const CMnemonicList* list = rung->GetMnemonicList())
                areaSize = static_cast<unsigned short>(address - areaStart + list->GetTotalBytesOfMachineCode());
            moveSource = moveTarget = moveLength = 0;
            rung->SetChanged(false);
        } else if (const unsigned short old = rung->GetStartAddressByte(); old != address) {
            moved(old);
            if (moveLength == 0) {
                moveSource = old;
                moveTarget = address;
            }
            rung->SetStartAddressByte(address);
            if (const CMnemonicList* list = rung->GetMnemonicList())
                moveLength = static_cast<unsigned short>(moveLength + list->GetTotalBytesOfMachineCode());
        }
        rung->SetStartAddress(static_cast<unsigned short>(address / 2));
        rung->SetStartAddressByte(address);
        if (const CMnemonicList* list = rung->GetMnemonicList()) {
            address = static_cast<unsigned short>(address + list->GetTotalBytesOfMachineCode());
            programBytes += list->GetTotalBytesOfMachineCode();
            lastWithList = rung;
            checkCapacity(rung, i);
        }
    }
    progress.Done();

    // Room for the END the code file adds.
    bool lacksEnd = false;
    for (int i = total - 1; i >= 0; --i) {
        const CMnemonicList* list = ladder_.ItemAt(i)->GetMnemonicList();
        if (!list)
            continue;
        if (list->empty() || list->At(list->size() - 1)->GetMnemonic() != "END") {
            address = static_cast<unsigned short>(address + 2);
            programBytes += 2;
            lacksEnd = true;
        }
        break;
    }

    const bool exDataChanged = ladder_.GetExData() && ladder_.GetExData()->IsChanged();
    const unsigned short exDataSize = ladder_.ExistExData() ? static_cast<unsigned short>(ladder_.GetExDataSize()) : 0;
    if (ladder_.ExistExData()) {
        if (exDataChanged) {
            ShowError(sExDataDownloaded);
            return false;
        }
        address = static_cast<unsigned short>(address + exDataSize);
        programBytes += static_cast<long>(ladder_.GetExDataSize());
    }
    if (lastWithList)
        checkCapacity(lastWithList, static_cast<int>(lastWithList->GetIndex()));
    if (previousSize == address && exDataChanged) {
        ShowError(sExDataDownloaded);
        return false;
    }
    if (previousSize != address) {
        moved(previousSize);
        if (moveLength == 0) {
            const unsigned short less = static_cast<unsigned short>(exDataSize + (lacksEnd ? 2 : 0));
            moveSource = static_cast<unsigned short>(previousSize - less);
            moveTarget = static_cast<unsigned short>(address - less);
        }
        moveLength = static_cast<unsigned short>(moveLength + 2 + exDataSize);
    }
    const bool labels = plc_.ChkLabelAddress(&ladder_);
    if (kind == 1 && areaSize == 0)
        kind = 3;

    ladder_.CountErrorsAndWarnings();
    if (ladder_.GetErrorCount() != 0)
        return false;
    plc_.MnemonicCheck(&ladder_);
    ladder_.CountErrorsAndWarnings();

    const std::string codeName = ladder_.GetFilenameCode();
    auto writeFailed = [&] {
        if (ladder_.GetItemsInContainer() > 0)
            ladder_.ItemAt(0)->GetErrorList()->AddError(0u, TWinPoint(0, 0), -1,
                                                        FormatText(LoadResString(ltErrorWritingFile), codeName));
        ladder_.CountErrorsAndWarnings();
        return false;
    };
    if (!ladder_.CheckDiskStatus(codeName))
        return writeFailed();
    long size = 0;
    if (!ladder_.CreateCodeFile(size, false)) {
        MessageBox(WriteFailureText(codeName), LoadResString(ltErrorMessageCaption), mbOK, miError);
        return writeFailed();
    }
    ladder_.SetCodeFileSize(size / 2);
    ladder_.SetCodeFileSizeInByte(size);
    if (!ladder_.CheckFileSize(codeName, size))
        return writeFailed();

    if (static_cast<long>(plc_.BytesPerStep()) * 100 < static_cast<long>(areaSize)) {
        ShowError(sAreaOver100Steps);
        return false;
    }
    ladder_.RecalculateRungStartPixels();
    return RunTransfer(kind, areaStart, areaSize, moveSource, moveTarget, moveLength, timers, counters, labels);
}

} // namespace

bool LumivexWritesPartWhileRunning(const CPlc& plc)
{
    return dynamic_cast<const CTesrin*>(&plc) && plc.GetPLCExtensionType() != CTesrin::Lumivex10;
}

int PartWriteCheckSum(CTesrin& plc, const CByteArray& code)
{
    unsigned char check[kCheckBytes + 2];
    if (!ReadAt(code, CodeTablesSize(plc), check, sizeof check))
        return 1;
    char status[kNorvetStatusTextSize] = {};
    if (plc.ReadStatus(status) != 1)
        return 1;
    const std::string text = status;
    if (text.size() < 8 + 2 * kCheckBytes)
        return 1;
    char hex[8];
    for (long i = 0; i < kCheckBytes; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", check[i]);
        if (text.compare(static_cast<std::size_t>(8 + 2 * i), 2, hex) != 0)
            return 1;
    }
    std::snprintf(hex, sizeof hex, "%04X", check[kSumAt] | check[kSumAt + 1] << 8);
    return text.compare(4, 4, hex) == 0 ? 0 : 1;
}

long PartWriteProgramSize(CLadder& ladder, const CByteArray& code)
{
    CTesrin* plc = LumivexOf(ladder);
    unsigned char size[3];
    if (!plc || !ReadAt(code, CodeTablesSize(*plc) + kProgramSizeAt, size, sizeof size))
        return 0;
    return size[0] | size[1] << 8 | size[2] << 16;
}

bool CodeFileHasComments(CLadder& ladder)
{
    CTesrin* plc = LumivexOf(ladder);
    if (!plc)
        return false;
    // The image the document was made from (an upload, a decoded code file: the file of its
    // name may be another program's); else its own code file, what the PLC was last sent.
    const CByteArray& held = ladder.Code().bytes;
    return CodeHasComments(*plc, ladder.Code().written || held.empty() ? ReadCodeFile(ladder) : held);
}

void LumivexProgramPartWrite(CLadder& ladder, std::function<void(bool sent)> done)
{
    CTesrin* plc = LumivexOf(ladder);
    // One write at a time: one asked for while the PLC is still asked about the last is nothing.
    static bool asking = false;
    if (!plc || asking) {
        done(false);
        return;
    }
    // The code file stands for what the PLC runs; it is read once, so that what the PLC's check
    // value is compared with is what the change is planned from.
    auto previous = std::make_shared<const CByteArray>(ReadCodeFile(ladder));
    const std::shared_ptr<TLinePlc> line = TLinePlc::Of(*plc);
    asking = true;
    RunOnLine<int>(
        TLineJobKind::Command,
        [line, previous] {
            auto* tesrin = dynamic_cast<CTesrin*>(line->Get());
            return tesrin ? PartWriteCheckSum(*tesrin, *previous) : 1;
        },
        [alive = ladder.Alive(), document = &ladder, previous, done = std::move(done)](int& differs) {
            asking = false;
            // The document went while the PLC was asked: nothing is left to write.
            if (alive.expired())
                return;
            CTesrin* own = LumivexOf(*document);
            if (!own) {
                done(false);
                return;
            }
            if (differs != 0) {
                ShowError(sUserProgramDifferent);
                done(false);
                return;
            }
            done(TPartPlan(*document, *own).Run(*previous));
        });
}
