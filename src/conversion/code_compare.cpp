// The code comparison report, and the comparison every family but Lumivex makes with it.
#include "conversion/code_compare.h"

#include <algorithm>
#include <vector>

#include "conversion/converting_plc.h"
#include "elements/mnemonic.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/file.h"

namespace {

constexpr int kSummary = 556;
constexpr int kFilesMatch = 557;
constexpr int kFunctionAreaMismatches = 558;
constexpr int kProgramAreaMismatches = 559;
constexpr int kFilesDoNotMatch = 560;

uint8_t ByteAt(const CByteArray& bytes, std::size_t index)
{
    return index < bytes.size() ? bytes[index] : 0xFF;
}

// The listing lines of the one instruction at `cursor`, which moves past it. A block the decoder
// steps over lists nothing. Bytes that are no instruction give false, the cursor unchanged, when
// they end the walk; else they take one step, listed without a mnemonic, so that the listing
// always moves on.
bool DecodeInstruction(const TInstructionDecoder& decode, TUnknownInstruction unknown, unsigned& address,
                       unsigned& cursor, const CByteArray& code, std::vector<std::string>& texts)
{
    const unsigned start = cursor;
    std::unique_ptr<CMnemonicList> lines;
    if (decode)
        lines = decode(address, cursor, code);
    auto line = [&](std::size_t k, const std::string& mnemonic, const std::string& operand) {
        const std::size_t at = start + 2 * k;
        texts.push_back(FormatText("%05d: %-7s %7s (%02xh %02xh)", static_cast<unsigned>(start / 2 + k), mnemonic,
                                   operand, ByteAt(code, at), ByteAt(code, at + 1)));
    };
    if (cursor > start) {
        if (lines)
            for (std::size_t k = 0; k < lines->size(); ++k)
                line(k, (*lines)[k]->GetMnemonic(), (*lines)[k]->GetOperand());
        return true;
    }
    cursor = start;
    if (unknown == TUnknownInstruction::kEndsTheWalk)
        return false;
    cursor = start + 2;
    address += 2;
    line(0, "", "");
    return true;
}

std::string Line(const std::string& text)
{
    return text + "\r\n";
}

// The program area of an image: the bytes behind its header (none when it is shorter).
CByteArray ProgramArea(const CByteArray& image, std::size_t header)
{
    return image.size() > header ? CByteArray(image.begin() + static_cast<std::ptrdiff_t>(header), image.end())
                                 : CByteArray();
}

} // namespace

int CompareCodeImages(const std::string& reportFile, const TComparedCode& code, const TComparedCode& uploaded,
                      int headerSize, TUnknownInstruction unknown)
{
    TAtomicFile report(reportFile);
    if (!report.Open())
        return 0;

    // The header byte by byte: a byte one image lacks counts as 0xFF.
    const std::size_t header = static_cast<std::size_t>(std::max(headerSize, 0));
    long headerMismatches = 0;
    for (std::size_t i = 0; i < header; ++i)
        if (ByteAt(code.bytes, i) != ByteAt(uploaded.bytes, i))
            ++headerMismatches;

    // Program areas, padded with 0xFF to the longer one, their common 0xFF tail trimmed.
    CByteArray first = ProgramArea(code.bytes, header), second = ProgramArea(uploaded.bytes, header);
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

    // Both programs are listed in step while their bytes agree; from the first instruction whose
    // bytes differ, each is decoded on its own and the lines are compared by position.
    std::vector<std::string> codeListing, uploadedListing;
    bool inStep = true;
    unsigned codeAddress = 0, codeCursor = 0, uploadedAddress = 0, uploadedCursor = 0;
    while (codeCursor < first.size() && uploadedCursor < second.size()) {
        const unsigned start = codeCursor;
        std::vector<std::string> lines;
        if (!DecodeInstruction(code.decode, unknown, codeAddress, codeCursor, first, lines))
            break;
        for (unsigned i = start; inStep && i < codeCursor && i < first.size(); ++i)
            inStep = first[i] == second[i];
        codeListing.insert(codeListing.end(), lines.begin(), lines.end());
        if (inStep) {
            uploadedListing.insert(uploadedListing.end(), lines.begin(), lines.end());
            uploadedCursor = codeCursor;
            uploadedAddress = codeAddress;
        } else if (!DecodeInstruction(uploaded.decode, unknown, uploadedAddress, uploadedCursor, second,
                                      uploadedListing)) {
            break;
        }
    }

    // Lines beyond the shorter listing are not counted; but programs whose bytes differ never
    // match, whatever the listings gathered before the walk ended.
    long programMismatches = 0;
    const std::size_t common = std::min(codeListing.size(), uploadedListing.size());
    for (std::size_t i = 0; i < common; ++i)
        if (codeListing[i] != uploadedListing[i])
            ++programMismatches;
    if (programMismatches == 0 && first != second)
        programMismatches = 1;

    std::string text = Line("") + Line(LoadResString(kSummary));
    const bool match = headerMismatches == 0 && programMismatches == 0;
    if (match) {
        text += Line(FormatText(LoadResString(kFilesMatch), code.name, uploaded.name));
    } else {
        text += Line(FormatText(LoadResString(kFunctionAreaMismatches), headerMismatches));
        text += Line(FormatText(LoadResString(kProgramAreaMismatches), programMismatches));
        text += Line("");
        text += Line(FormatText(LoadResString(kFilesDoNotMatch), code.name, uploaded.name));
    }
    // A report cut short is never put in place of the previous one.
    if (report.File().Write(text.data(), text.size()) != text.size()) {
        report.Discard();
        return 0;
    }
    return report.Commit() && match ? 1 : 0;
}

int CConvertingPlc::CodeCompare(const std::string& reportFile, const std::string& codeFile, const CByteArray& code,
                                const std::string& uploadedFile, const CByteArray& uploaded, CLadder* ladder)
{
    const TInstructionDecoder decode = [this, ladder](unsigned& address, unsigned& position, const CByteArray& image) {
        return MachineCodeLineToMnemonicList(address, position, image, ladder);
    };
    return CompareCodeImages(reportFile, {codeFile, code, decode}, {uploadedFile, uploaded, decode},
                             GetFunctionAreaSize());
}
