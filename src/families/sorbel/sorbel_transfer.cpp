// Program transfer of the Dravon controllers: the code goes as long as the size in its header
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

// The part of the code a download sends. The header's size must be a Dravon file size and the
// code must hold that many bytes: damaged or foreign code is refused before anything goes to the
// PLC, never sent short or padded.
CByteArray DownloadImage(const CByteArray& code, std::string& sizeField)
{
    // One byte past the largest file tells code that is too long.
    CByteArray image = CodeToSendStart(code, static_cast<std::size_t>(kSorbelLargestCodeFile) + 1);
    const std::size_t length = image.size();
    if (length > static_cast<std::size_t>(kSorbelLargestCodeFile))
        throw FileReadErrorException("the code is larger than a Dravon program can be");
    if (length < kSizeField + 2)
        throw FileReadErrorException("the code is damaged");
    const long size = static_cast<long>(image[kSizeField]) << 8 | image[kSizeField + 1];
    if (!IsSorbelCodeFileSize(size))
        throw FileReadErrorException("the code names no Dravon program size");
    if (static_cast<std::size_t>(size) > length)
        throw FileReadErrorException("the code is shorter than its header says");
    image.resize(static_cast<std::size_t>(size));
    sizeField = PlcFormat("%04lX", size);
    return image;
}

} // namespace

int CSorbel::ProgramSendBinary(const CByteArray& code, TProgressBar* progress)
{
    return SendProgramImage([&code](std::string& sizeField) { return DownloadImage(code, sizeField); }, progress,
                            true);
}

int CSorbel::ProgramSendAscii(const CByteArray& code, TProgressBar* progress)
{
    return SendProgramImage([&code](std::string& sizeField) { return DownloadImage(code, sizeField); }, progress,
                            false);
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
