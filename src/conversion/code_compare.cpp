// The code comparison report, and the comparison every family but Lumivex makes with it.
#include "conversion/code_compare.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "conversion/converting_plc.h"
#include "elements/mnemonic.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/file.h"

namespace {

constexpr int kUnableToOpenFile = 81;
constexpr int kSummary = 556;
constexpr int kFilesMatch = 557;
constexpr int kFunctionAreaMismatches = 558;
constexpr int kProgramAreaMismatches = 559;
constexpr int kFilesDoNotMatch = 560;

bool ReadWholeFile(const std::string& path, CByteArray& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

uint8_t ByteAt(const CByteArray& bytes, std::size_t index)
{
    return index < bytes.size() ? bytes[index] : 0xFF;
}

// The listing lines of one instruction at `cursor`, which moves past it. An instruction the
// decoder does not know takes one step, so that the listing always moves on; `known` tells
// whether it decoded.
std::vector<std::string> DecodeInstruction(const TInstructionDecoder& decode, unsigned& address, unsigned& cursor,
                                           CByteArray& code, bool& known)
{
    const unsigned start = cursor;
    std::unique_ptr<CMnemonicList> lines;
    if (decode)
        lines = decode(address, cursor, code);
    std::vector<std::string> texts;
    auto line = [&](std::size_t k, const std::string& mnemonic, const std::string& operand) {
        const std::size_t at = start + 2 * k;
        texts.push_back(FormatText("%05d: %-7s %7s (%02xh %02xh)", static_cast<unsigned>(start / 2 + k), mnemonic,
                                   operand, ByteAt(code, at), ByteAt(code, at + 1)));
    };
    known = lines && !lines->empty() && cursor > start;
    if (known) {
        for (std::size_t k = 0; k < lines->size(); ++k)
            line(k, (*lines)[k]->GetMnemonic(), (*lines)[k]->GetOperand());
        return texts;
    }
    if (cursor <= start) {
        cursor = start + 2;
        address += 2;
    }
    for (std::size_t k = 0; start + 2 * k < cursor; ++k)
        line(k, "", "");
    return texts;
}

std::string Line(const std::string& text)
{
    return text + "\r\n";
}

} // namespace

int CompareCodeFiles(const std::string& reportFile, const std::string& codeFile, const std::string& uploadedFile,
                     int functionAreaSize, const TInstructionDecoder& decode, TUnknownInstruction unknown)
{
    TAtomicFile report(reportFile);
    if (!report.Open())
        return 0;
    auto finish = [&report](const std::string& text, int result) {
        const bool written = report.File().Write(text.data(), text.size()) == text.size();
        return report.Commit() && written ? result : 0;
    };

    CByteArray code, uploaded;
    if (!ReadWholeFile(codeFile, code))
        return finish(Line(FormatText(LoadResString(kUnableToOpenFile), codeFile)), 0);
    if (!ReadWholeFile(uploadedFile, uploaded))
        return finish(Line(FormatText(LoadResString(kUnableToOpenFile), uploadedFile)), 0);

    const std::size_t areaSize = static_cast<std::size_t>(std::max(functionAreaSize, 0));
    long functionMismatches = 0;
    for (std::size_t i = 0; i < areaSize; ++i)
        if (ByteAt(code, i) != ByteAt(uploaded, i))
            ++functionMismatches;

    // Program areas, padded with 0xFF to the longer one, their common 0xFF tail trimmed.
    CByteArray first(code.size() > areaSize ? code.begin() + static_cast<std::ptrdiff_t>(areaSize) : code.end(),
                     code.end());
    CByteArray second(uploaded.size() > areaSize ? uploaded.begin() + static_cast<std::ptrdiff_t>(areaSize)
                                                 : uploaded.end(),
                      uploaded.end());
    const std::size_t length = std::max(first.size(), second.size());
    first.resize(length, 0xFF);
    second.resize(length, 0xFF);
    for (std::size_t i = length; i-- > 1;) {
        if (first[i - 1] != 0xFF || first[i] != 0xFF || second[i - 1] != 0xFF || second[i] != 0xFF)
            break;
        first.pop_back();
        second.pop_back();
    }
    for (CByteArray* bytes : {&first, &second})
        bytes->insert(bytes->end(), 2, 0xFF);

    std::vector<std::string> codeListing, uploadedListing;
    bool identical = true;
    unsigned codeAddress = 0, codeCursor = 0, uploadedAddress = 0, uploadedCursor = 0;
    while (codeCursor < first.size() && uploadedCursor < second.size()) {
        const unsigned start = codeCursor;
        bool known = true;
        const std::vector<std::string> lines = DecodeInstruction(decode, codeAddress, codeCursor, first, known);
        if (!known && unknown == TUnknownInstruction::kEndsTheWalk) {
            codeCursor = start;
            break;
        }
        if (identical)
            for (unsigned i = start; i < codeCursor && i < first.size(); ++i)
                if (first[i] != ByteAt(second, i))
                    identical = false;
        codeListing.insert(codeListing.end(), lines.begin(), lines.end());
        if (identical) {
            uploadedListing.insert(uploadedListing.end(), lines.begin(), lines.end());
            uploadedCursor = codeCursor;
            uploadedAddress = codeAddress;
        } else {
            const std::vector<std::string> other =
                DecodeInstruction(decode, uploadedAddress, uploadedCursor, second, known);
            if (!known && unknown == TUnknownInstruction::kEndsTheWalk)
                break;
            uploadedListing.insert(uploadedListing.end(), other.begin(), other.end());
        }
    }

    long programMismatches = 0;
    const std::size_t common = std::min(codeListing.size(), uploadedListing.size());
    for (std::size_t i = 0; i < common; ++i)
        if (codeListing[i] != uploadedListing[i])
            ++programMismatches;
    // Lines only one program has differ too, and programs whose bytes differ never match.
    programMismatches += static_cast<long>(std::max(codeListing.size(), uploadedListing.size()) - common);
    if (programMismatches == 0 && first != second)
        programMismatches = 1;

    std::string text = Line("") + Line(LoadResString(kSummary));
    if (functionMismatches == 0 && programMismatches == 0)
        return finish(text + Line(FormatText(LoadResString(kFilesMatch), codeFile, uploadedFile)), 1);
    text += Line(FormatText(LoadResString(kFunctionAreaMismatches), functionMismatches));
    text += Line(FormatText(LoadResString(kProgramAreaMismatches), programMismatches));
    text += Line("");
    text += Line(FormatText(LoadResString(kFilesDoNotMatch), codeFile, uploadedFile));
    return finish(text, 0);
}

std::unique_ptr<CMnemonicList> CConvertingPlc::MachineCodeLineToMnemonicList(unsigned int&, unsigned int&,
                                                                             const CByteArray&, CLadder*)
{
    return nullptr;
}

int CConvertingPlc::CodeCompare(const std::string& reportFile, const std::string& codeFile,
                                const std::string& uploadedFile, CLadder* ladder)
{
    return CompareCodeFiles(reportFile, codeFile, uploadedFile, GetFunctionAreaSize(),
                            [this, ladder](unsigned& address, unsigned& position, CByteArray& code) {
                                return MachineCodeLineToMnemonicList(address, position, code, ladder);
                            });
}
