// The code file: the image downloaded to the PLC, built from the function area, every rung's
// machine code and, for some families, code tables, comments and expansion data.
#include <algorithm>
#include <exception>

#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/mnemonic.h"
#include "ladder/rung.h"
#include "platform/system/file.h"
#include "platform/system/paths.h"
#include "plc/plc.h"

namespace {

std::function<void(CLadder&)>& LabelTableFiller()
{
    static std::function<void(CLadder&)> filler;
    return filler;
}

void AppendTable(CByteArray& image, const CByteArray* table, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        image.push_back(table && i < table->size() ? (*table)[i] : 0);
}

} // namespace

void SetLabelAddressTableFiller(std::function<void(CLadder&)> filler) { LabelTableFiller() = std::move(filler); }

bool CLadder::BuildCodeImage(CByteArray& main, CByteArray& second, long& size, bool withComments)
{
    main.clear();
    second.clear();
    if (!plc_ || !functionArea_)
        return false;
    std::size_t functionSize = static_cast<std::size_t>(std::max(0, plc_->GetFunctionAreaSize()));
    if (functionArea_->size() < functionSize)
        return false;
    bool tesrin = plc_->IsTesrin();
    bool small = plc_->GetPLCExtensionType() == 16;
    // The expansion block's size goes to image bytes 959-960, which the smallest model uses for code.
    if (tesrin && small && ExistExData())
        return false;
    if (plc_->IsDravonController())
        StorePartProtectIntoFunctionArea(false);
    if (tesrin) {
        if (LabelTableFiller())
            LabelTableFiller()(*this);
        AppendTable(main, timerInfo_.get(), small ? 96 : 300);
        AppendTable(main, counterInfo_.get(), small ? 96 : 300);
        AppendTable(main, labelTable_.get(), small ? 130 : 258);
        AppendTable(main, sumCheck_.get(), 16);
    }
    main.insert(main.end(), functionArea_->begin(), functionArea_->begin() + static_cast<long>(functionSize));
    const CRung* lastWithList = nullptr;
    for (const auto& rung : rungs_) {
        if (rung->IsRungCommented())
            continue;
        if (withComments)
            plc_->AddRungCommentToMachineCode(&main, rung.get());
        const CMnemonicList* list = rung->GetMnemonicList();
        if (!list)
            continue;
        lastWithList = rung.get();
        for (std::size_t i = 0; i < list->size(); ++i) {
            const CMnemonic* line = (*list)[i];
            for (int b = 0; b < line->GetNumberOfBytes(); ++b)
                main.push_back(line->GetMachineCode(b));
        }
    }
    long total = static_cast<long>(main.size() + second.size());
    bool endMissing = true;
    if (lastWithList) {
        const CMnemonicList* list = lastWithList->GetMnemonicList();
        endMissing = list->empty() || list->At(list->size() - 1)->GetMnemonic() != "END";
    }
    if (endMissing && (lastWithList || tesrin)) {
        total += 2;
        if (tesrin) {
            main.push_back(0xEE);
            main.push_back(0x12);
        }
    }
    if (withComments)
        total += plc_->AddTagCommentToMachineCode(&main, this);
    size = plc_->GetCodeFileSizeInByte(total);
    long familySize = size;
    if (tesrin && ExistExData()) {
        if (main.size() < 961)
            main.resize(961, 0);
        main[959] = static_cast<uint8_t>(size & 0xFF);
        main[960] = static_cast<uint8_t>((size >> 8) & 0xFF);
        exData_->AppendCodeBlock(main);
        size += static_cast<long>(exData_->BlockSize());
    }
    plc_->SetCodeFileSize(main, size);
    plc_->SetCrccOrSumcheckCode(main, second, familySize);
    // A frame smaller than its own images cannot be written as the family lays it out.
    return static_cast<long>(main.size() + second.size()) <= size;
}

bool CLadder::CreateCodeFile(long& size, bool withComments)
{
    CByteArray main, second;
    long built = 0;
    try {
        if (!BuildCodeImage(main, second, built, withComments))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    TAtomicFile file(FindFileIgnoringCase(GetFilenameCode()));
    if (!file.Open())
        return false;
    TFile& f = file.File();
    bool ok = f.Write(main.data(), main.size()) == main.size() && f.Write(second.data(), second.size()) == second.size();
    long filler = built - static_cast<long>(main.size() + second.size());
    static const CByteArray block(1000, 0xFF);
    while (ok && filler > 0) {
        std::size_t n = static_cast<std::size_t>(std::min<long>(filler, 1000));
        ok = f.Write(block.data(), n) == n;
        filler -= static_cast<long>(n);
    }
    if (!ok || !file.Commit())
        return false;
    size = built;
    return true;
}

int CLadder::CodeCompare(const std::string& otherCodeFile)
{
    ConvertLadderToMnemonics(false);
    if (!plc_)
        return 0;
    return plc_->CodeCompare(GetFilenameWithExtension(".CMP"), GetFilenameCode(), otherCodeFile, this);
}
