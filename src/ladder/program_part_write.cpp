// The download during run (Lumivex PLCs), the document's side: whether the PLC runs the program
// of the code file, which rungs changed, the code area that is rewritten and the block of code
// behind it that moves, the new code file; the family sends it (IProgramPartFamily).
#include <cstdio>
#include <exception>

#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/ladder_texts.h"
#include "ladder/mnemonic.h"
#include "ladder/rung.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "plc/plc.h"
#include "plc/plc_family.h"

namespace {

enum : int {
    sUserProgramDifferent = 2973,
    sAreaOver100Steps = 2974,
    sCommentsDownloaded = 2976,
    sExDataDownloaded = 2979,
};

// Code-file fields after the tables (B): the 16 check bytes, then the function area, whose
// bytes 0-1 are the sum, 3-5 the program size and 85-86 the offset of the section after the code.
constexpr long kCheckBytes = 16;
// Each offset is the 16 check bytes plus the place in the function area (16 + 0, 16 + 3, 16 + 85).
// They count from the end of the tables, so CodeTablesSize has to be added before reading.
constexpr long kSumAt = 16;
constexpr long kProgramSizeAt = 19;
constexpr long kSectionOffsetAt = 101;
// The last two bytes of code that carries no comment blocks.
constexpr unsigned char kNoComments[2] = {0xEE, 0x12};

enum : int { ctTimFirst = 1019, ctTimLast = 1022, ctCnt = 1023, ctCntUd = 1033, ctCntR = 1034 };

// The download during run of the PLC's family; null when it has none.
IProgramPartFamily* PartFamilyOf(CPlc* plc)
{
    // partFamily is a function that may be absent, may return null, or may return a family that
    // does not serve this very PLC. All three end as null here, so callers need one test.
    IProgramPartFamily* (*family)() = plc ? plc->Family().partFamily : nullptr;
    IProgramPartFamily* served = family ? family() : nullptr;
    return served && served->Serves(*plc) ? served : nullptr;
}

void ShowError(int text)
{
    MessageBox(LoadResString(text), LoadResString(ltErrorCaption), mbOK, miError);
}

// `count` bytes of the file at `at`; false when the file cannot be opened or is too short.
bool ReadAt(const std::string& name, long at, unsigned char* bytes, std::size_t count)
{
    TFile file(FindFileIgnoringCase(name), fmOpenRead);
    return file.IsOpen() && at >= 0 && file.Seek(at) == at && file.Read(bytes, count) == count;
}

} // namespace

// Compares the code file on disk with the status the PLC reports: 0 when they agree, 1 when they
// differ or when either cannot be read. A failed read therefore stops ProgramPartWrite just as a
// different program does.
int CLadder::CheckSum()
{
    IProgramPartFamily* family = PartFamilyOf(plc_.get());
    if (!family)
        return 1;
    const long tables = family->CodeTablesSize(*plc_);
    unsigned char check[kCheckBytes + 2];
    if (!ReadAt(GetFilenameCode(), tables, check, sizeof check))
        return 1;
    // In the status text the sum takes characters 4 to 7 and the 16 check bytes follow from 8 as
    // two hex digits each, so fewer than 40 characters cannot be compared.
    std::string status;
    if (!family->ReadStatus(*plc_, status) || status.size() < 8 + 2 * kCheckBytes)
        return 1;
    char text[8];
    for (long i = 0; i < kCheckBytes; ++i) {
        std::snprintf(text, sizeof text, "%02X", check[i]);
        if (status.compare(static_cast<std::size_t>(8 + 2 * i), 2, text) != 0)
            return 1;
    }
    // The file holds the sum low byte first, the status as a plain number: bytes 34 12 become
    // "1234". The comparison is of text, so digits must be upper case.
    std::snprintf(text, sizeof text, "%04X", check[kSumAt] | check[kSumAt + 1] << 8);
    return status.compare(4, 4, text) == 0 ? 0 : 1;
}

long CLadder::GetProgramSizeFromCodeFile()
{
    IProgramPartFamily* family = PartFamilyOf(plc_.get());
    if (!family)
        return 0;
    unsigned char size[3];
    if (!ReadAt(GetFilenameCode(), family->CodeTablesSize(*plc_) + kProgramSizeAt, size, sizeof size))
        return 0;
    // Three bytes, low one first: 10 27 00 gives 0x2710, that is 10000 bytes. Zero also stands for
    // a file that could not be read.
    return size[0] | size[1] << 8 | size[2] << 16;
}

// Looks at the two bytes just before the end of the code for the mark of code without comments.
// When the file cannot be read it answers true, so that ProgramPartWrite refuses rather than goes
// on with a layout it does not know.
bool CLadder::IsDownloadedWithComment()
{
    IProgramPartFamily* family = PartFamilyOf(plc_.get());
    if (!family)
        return false;
    const std::string name = GetFilenameCode();
    unsigned char offset[2];
    if (!ReadAt(name, family->CodeTablesSize(*plc_) + kSectionOffsetAt, offset, sizeof offset))
        return true;
    long end = offset[0] | offset[1] << 8;
    // An offset of 0 means no section follows the code, so the code ends where the file ends.
    if (end == 0)
        end = static_cast<long>(FileSizeOf(FindFileIgnoringCase(name)));
    unsigned char last[2];
    if (end < 2 || !ReadAt(name, end - 2, last, sizeof last))
        return true;
    return last[0] != kNoComments[0] || last[1] != kNoComments[1];
}

bool CLadder::InvokeProgramPartWrite(int kind, unsigned short areaStart, unsigned short areaSize,
                                     unsigned short moveSource, unsigned short moveTarget, unsigned short moveLength,
                                     bool timers, bool counters, bool labels)
{
    IProgramPartFamily* family = PartFamilyOf(plc_.get());
    if (!family)
        return false;
    return family->RunTransfer(*plc_, *this, kind, areaStart, areaSize, moveSource, moveTarget, moveLength, timers,
                               counters, labels);
}

// Works in one pass over the rungs: changed ones are converted again and widen the area to
// rewrite, unchanged ones at a new address form the block to move. The old code file is compared
// with the PLC first, since the new file replaces it later; the transfer comes last, after each
// check has passed.
bool CLadder::ProgramPartWrite()
{
    IProgramPartFamily* family = PartFamilyOf(plc_.get());
    if (!family)
        return false;
    if (CheckSum() != 0) {
        ShowError(sUserProgramDifferent);
        return false;
    }
    // Has to be read before CreateCodeFile writes the new file under the same name. The low 16
    // bits are kept because the addresses it is compared with are 16-bit.
    const auto previousSize = static_cast<unsigned short>(GetProgramSizeFromCodeFile() & 0xFFFF);
    if (IsDownloadedWithComment()) {
        ShowError(sCommentsDownloaded);
        return false;
    }
    SetDirty(true);
    ClearConversionErrors();
    family->PrepareConversion(*plc_, *this);

    // All 16-bit, as the PLC takes them.
    unsigned short address = 0, areaStart = 0, areaSize = 0, moveSource = 0, moveTarget = 0, moveLength = 0;
    unsigned short lastDisplacement = 0;
    // kind ends as 1 for a rewritten area with no move, 0 for an area together with a move, 2 for
    // a move met while still leading, and 3 when nothing is rewritten or moved.
    int kind = 1;
    bool leading = true, capacityReported = false, timers = false, counters = false;
    const long maximum = plc_->GetMaximumCodeFileSizeInByte();

    // Code that has stayed where it was but lies at `old` in the PLC: it moves to `address`.
    auto moved = [&](unsigned short old) {
        if (old < address) {
            kind = 0;
        } else {
            kind = leading ? 2 : 0;
            // How far the code slides down. If 20 bytes went before address 100, the rung that lay
            // at 120 gives 20, and unchanged rungs behind it give 20 too, so they all fit one
            // block.
            const auto displacement = static_cast<unsigned short>(old - address);
            if (lastDisplacement != 0 && displacement != lastDisplacement) {
                // A second displacement: the first block becomes part of the rewritten area.
                if (kind == 2) {
                    areaStart = moveTarget;
                    areaSize = moveLength;
                } else {
                    areaSize = static_cast<unsigned short>(areaSize + moveLength);
                }
                // Only one block can be handed to the transfer. If rungs slid by 20 and the next
                // slides by 50, the first block is rewritten instead, and length 0 makes the
                // caller start a new block at this rung.
                moveLength = 0;
                kind = 0;
            }
            lastDisplacement = displacement;
        }
    };

    const int total = GetItemsInContainer();
    for (int i = 0; i < total; ++i) {
        CRung* rung = ItemAt(i);
        // Commented rungs take no address and add no bytes, so the rungs after them close up.
        if (rung->IsRungCommented())
            continue;
        if (rung->HasChanged()) {
            SetFrameStatusText(FormatText(LoadResString(ltConvertingRung), i + 1, total));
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
                if (ConvertChangedRung(*rung, static_cast<unsigned>(i)))
                    EncodeRung(*rung);
            } catch (const std::exception& e) {
                // Without a mnemonic list the rung adds nothing to the addresses below. The error
                // added here is counted after the loop and ends the write there.
                rung->SetMnemonicList(nullptr);
                const std::string what = e.what();
                rung->GetErrorList()->AddError(static_cast<uint32_t>(i), TWinPoint(0, 0), -1,
                                               FormatText(LoadResString(ltConversionStopped),
                                                          what.empty() ? LoadResString(ltRungUnknownError) : what));
            }
            // Only changed rungs are looked at, so the two flags tell whether rewritten code holds
            // timers or counters, not whether the program does.
            for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
                const int type = (*rung)[k]->GetCoilType();
                timers = timers || (type >= ctTimFirst && type <= ctTimLast);
                counters = counters || type == ctCnt || type == ctCntUd || type == ctCntR;
            }
            // The area runs from areaStart to the end of this rung, unchanged rungs between
            // included: with areaStart 100 and a changed rung of 30 bytes at 160 it is 160 - 100 +
            // 30 = 90. Those rungs are rewritten anyway, so the block collected so far is dropped
            // next.
            if (const CMnemonicList* list = rung->GetMnemonicList())
                areaSize = static_cast<unsigned short>(address - areaStart + list->GetTotalBytesOfMachineCode());
            moveSource = moveTarget = moveLength = 0;
            rung->SetChanged(false);
        } else if (const unsigned short old = rung->GetStartAddressByte(); old != address) {
            moved(old);
            // A block's source and target are set by its first rung only; later rungs just add to
            // its length.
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
            // Each address rests on the sizes of all rungs before it, so rungs must be handled in
            // document order. The capacity error is given once, at the first rung that passes the
            // limit.
            address = static_cast<unsigned short>(address + list->GetTotalBytesOfMachineCode());
            if (plc_->GetFunctionAreaSize() + static_cast<long>(address) > maximum && !capacityReported) {
                rung->GetErrorList()->AddError(static_cast<uint32_t>(i), TWinPoint(0, 0), -1,
                                               LoadResString(ltProgramTooLarge));
                capacityReported = true;
            }
        }
    }

    // Room for the END the code file adds.
    bool lacksEnd = false;
    // Only the last rung that has a mnemonic list counts; those without one are passed over. If
    // its code does not close with END, two bytes are added to the size.
    for (int i = total - 1; i >= 0; --i) {
        const CMnemonicList* list = ItemAt(i)->GetMnemonicList();
        if (!list)
            continue;
        if (list->empty() || list->At(list->size() - 1)->GetMnemonic() != "END") {
            address = static_cast<unsigned short>(address + 2);
            lacksEnd = true;
        }
        break;
    }

    const bool exDataChanged = exData_ && exData_->IsChanged();
    const unsigned short exDataSize = ExistExData() ? static_cast<unsigned short>(GetExDataSize()) : 0;
    if (ExistExData()) {
        if (exDataChanged) {
            ShowError(sExDataDownloaded);
            return false;
        }
        // The extra data lies behind the code, so it counts in the total compared with
        // previousSize, which covers it as well.
        address = static_cast<unsigned short>(address + exDataSize);
    }
    if (previousSize == address && exDataChanged) {
        ShowError(sExDataDownloaded);
        return false;
    }
    if (previousSize != address) {
        // A changed total means that the tail, END and extra data, moves too, and it goes through
        // the same displacement rule as a rung.
        moved(previousSize);
        if (moveLength == 0) {
            // With no block open, the tail is a block of its own. For old size 500, new size 480,
            // 10 bytes of extra data and an added END, less is 12: 12 bytes move from 488 to 468.
            const unsigned short less = static_cast<unsigned short>(exDataSize + (lacksEnd ? 2 : 0));
            moveSource = static_cast<unsigned short>(previousSize - less);
            moveTarget = static_cast<unsigned short>(address - less);
        }
        moveLength = static_cast<unsigned short>(moveLength + 2 + exDataSize);
    }
    // Asked after the loop, when the uncommented rungs have their new addresses.
    const bool labels = family->LabelAddressesChanged(*plc_, *this);
    if (kind == 1 && areaSize == 0)
        kind = 3;

    CountErrorsAndWarnings();
    // Conversion and capacity errors end the write here, while the old code file is still in place
    // and nothing has been sent.
    if (errorCount_ != 0)
        return false;
    plc_->MnemonicCheck(this);
    CountErrorsAndWarnings();

    const std::string codeName = GetFilenameCode();
    // Hangs the failure on the first rung, as errors belong to rungs, and returns false so that
    // each caller can return its result directly.
    auto writeFailed = [&] {
        if (GetItemsInContainer() > 0)
            ItemAt(0)->GetErrorList()->AddError(0u, TWinPoint(0, 0), -1,
                                                 FormatText(LoadResString(ltErrorWritingFile), codeName));
        CountErrorsAndWarnings();
        return false;
    };
    if (!CheckDiskStatus(codeName))
        return writeFailed();
    long size = 0;
    if (!CreateCodeFile(size, false)) {
        MessageBox(FormatText(LoadResString(ltErrorWritingFile), codeName), LoadResString(ltErrorMessageCaption), mbOK,
                   miError);
        return writeFailed();
    }
    // The size is kept twice, in 16-bit words and in bytes.
    SetCodeFileSize(size / 2);
    SetCodeFileSizeInByte(size);
    if (!CheckFileSize(codeName, size))
        return writeFailed();

    // The limit concerns the rewritten area only, not the moved block. With 2 bytes a step, 200
    // bytes still pass and 201 do not.
    if (static_cast<long>(plc_->BytesPerStep()) * 100 < static_cast<long>(areaSize)) {
        ShowError(sAreaOver100Steps);
        return false;
    }
    RecalculateRungStartPixels();
    return InvokeProgramPartWrite(kind, areaStart, areaSize, moveSource, moveTarget, moveLength, timers, counters,
                                  labels);
}
