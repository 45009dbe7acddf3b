// Program transfer of the Dravon controllers: a code file goes as long as the size in its header
// (bytes 8-9, high byte first), announced in 4 hex digits; the Norvet-series request, block and
// reply frames carry it.
#include "families/norvet/norvet_frame.h"
#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_code_file.h"
#include "families/norvet/norvet_transfer.h"
#include "foundation/exceptions.h"
#include "plc/text_format.h"

namespace {

constexpr std::size_t kSizeField = 8;
// Upload acknowledgement: ACK, device (2), '1', size (4 hex), block check (2), CR.
constexpr std::size_t kUploadAckLength = 11;
constexpr std::size_t kSizeDigitsAt = 4;
constexpr std::size_t kSizeDigits = 4;

// The part of a code file a download sends. The header's size must be a Dravon file size and
// the file must hold that many bytes: a damaged or foreign file is refused before anything goes
// to the PLC, never sent short or padded.
CByteArray ReadDownloadImage(const std::string& codeFile, std::string& sizeField)
{
    // One byte past the largest file tells a file that is too long.
    CByteArray image = ReadCodeFileStart(codeFile, static_cast<std::size_t>(kSorbelLargestCodeFile) + 1);
    const std::size_t length = image.size();
    if (length > static_cast<std::size_t>(kSorbelLargestCodeFile))
        throw FileReadErrorException("code file is larger than a Dravon program can be: " + codeFile);
    if (length < kSizeField + 2)
        throw FileReadErrorException("code file is damaged: " + codeFile);
    const long size = static_cast<long>(image[kSizeField]) << 8 | image[kSizeField + 1];
    if (!IsSorbelCodeFileSize(size))
        throw FileReadErrorException("code file names no Dravon program size: " + codeFile);
    if (static_cast<std::size_t>(size) > length)
        throw FileReadErrorException("code file is shorter than its header says: " + codeFile);
    image.resize(static_cast<std::size_t>(size));
    sizeField = PlcFormat("%04lX", size);
    return image;
}

} // namespace

int CSorbel::ProgramSendBinary(const std::string& codeFile, TProgressBar* progress)
{
    return SendProgramImage([&codeFile](std::string& sizeField) { return ReadDownloadImage(codeFile, sizeField); },
                            progress, true);
}

int CSorbel::ProgramSendAscii(const std::string& codeFile, TProgressBar* progress)
{
    return SendProgramImage([&codeFile](std::string& sizeField) { return ReadDownloadImage(codeFile, sizeField); },
                            progress, false);
}

int CSorbel::GetProgramSizeFromReplyMessage(unsigned char* reply)
{
    unsigned long size = 0;
    if (!reply || !NorvetParseHex(reply + kSizeDigitsAt, kSizeDigits, size))
        return 0;
    return static_cast<int>(size);
}

bool CSorbel::IsUploadAcknowledgement(const unsigned char* reply, std::size_t length)
{
    unsigned long size = 0;
    return reply && length == kUploadAckLength && NorvetParseHex(reply + kSizeDigitsAt, kSizeDigits, size) &&
           IsSorbelCodeFileSize(static_cast<long>(size));
}
