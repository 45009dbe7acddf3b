// The code file: the image downloaded to the PLC, built from the function area, every rung's
// machine code and, for some families, code tables, comments and expansion data.
#include <algorithm>
#include <exception>

#include "elements/mnemonic.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/file.h"
#include "plc/plc.h"
#include "plc/plc_family.h"

bool CLadder::BuildCodeImage(CByteArray& main, CByteArray& second, long& size, bool withComments)
{
    main.clear();
    second.clear();
    if (!plc_ || !functionArea_)
        return false;
    std::size_t functionSize = static_cast<std::size_t>(std::max(0, plc_->GetFunctionAreaSize()));
    if (functionArea_->size() < functionSize)
        return false;
    const TCodeImageLayout& layout = plc_->Family().codeImage;
    const long expansionSizeAt = layout.expansionSizeAt ? layout.expansionSizeAt(*plc_) : 0;
    if (expansionSizeAt < 0 && ExistExData())
        return false;
    if (plc_->Features().partProtection)
        StorePartProtectIntoFunctionArea(false);
    if (layout.writeTables)
        layout.writeTables(*this, main);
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
    // A family whose image carries the END it adds writes one even for a program without code.
    if (endMissing && (lastWithList || !layout.endCode.empty())) {
        total += 2;
        main.insert(main.end(), layout.endCode.begin(), layout.endCode.end());
    }
    if (withComments)
        total += plc_->AddTagCommentToMachineCode(&main, this);
    size = plc_->GetCodeFileSizeInByte(total);
    long familySize = size;
    if (expansionSizeAt > 0 && ExistExData()) {
        const auto at = static_cast<std::size_t>(expansionSizeAt);
        if (main.size() < at + 2)
            main.resize(at + 2, 0);
        main[at] = static_cast<uint8_t>(size & 0xFF);
        main[at + 1] = static_cast<uint8_t>((size >> 8) & 0xFF);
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
    // The code as the file holds it: the images, then the family's filler up to its size.
    CByteArray bytes;
    bytes.reserve(static_cast<std::size_t>(std::max<long>(built, 0)));
    bytes.insert(bytes.end(), main.begin(), main.end());
    bytes.insert(bytes.end(), second.begin(), second.end());
    if (built > static_cast<long>(bytes.size()))
        bytes.resize(static_cast<std::size_t>(built), 0xFF);
    const std::string path = GetFilenameCode();
    TAtomicFile file(path);
    if (!file.Open())
        return false;
    if (file.File().Write(bytes.data(), bytes.size()) != bytes.size() || !file.Commit())
        return false;
    code_ = TCode{path, std::move(bytes), true};
    size = built;
    FileWritten(path);
    return true;
}

void CLadder::SetCodeRead(const std::string& path, CByteArray image)
{
    code_ = TCode{path, std::move(image), false};
}

bool CLadder::CodeFileHoldsCode() const
{
    if (code_.path.empty() || code_.bytes.empty())
        return false;
    TFile file(code_.path, fmOpenRead);
    if (!file.IsOpen() || file.Size() != static_cast<std::int64_t>(code_.bytes.size()))
        return false;
    CByteArray now(code_.bytes.size());
    return file.Read(now.data(), now.size()) == now.size() && now == code_.bytes;
}

int CLadder::CodeCompare(const std::string& reportFile, const std::string& uploadedFile, const CByteArray& uploaded)
{
    // The bytes compared are those the document holds, never a file found by its name; the
    // report names the file they came from.
    if (!plc_ || code_.bytes.empty())
        return 0;
    const std::string codeFile = code_.path.empty() ? GetFilenameCode() : code_.path;
    return plc_->CodeCompare(reportFile, codeFile, code_.bytes, uploadedFile, uploaded, this);
}

void CLadder::ProgramPartWrite(std::function<void(bool sent)> done)
{
    const TPartDownload* part = plc_ ? &plc_->Family().partDownload : nullptr;
    if (!part || !part->run) {
        done(false);
        return;
    }
    part->run(*this, std::move(done));
}

bool CLadder::IsDownloadedWithComment()
{
    bool (*hasComments)(CLadder&) = plc_ ? plc_->Family().codeImage.codeFileHasComments : nullptr;
    return hasComments && hasComments(*this);
}
