// Program transfer of the Lumivex family: a code file goes whole, its length as 8 hex digits
// beside the model character, replies carry two-digit error codes, and a running PLC takes a
// changed part of its program (the move of the code behind it, then the new bytes).
//
// Every transfer opens its port itself and closes it on every way out.
#include <cstdio>
#include <cstring>
#include <new>

#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_link.h"
#include "families/norvet/norvet_transfer.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_models.h"
#include "families/tesrin/tesrin_part_write.h"
#include "foundation/exceptions.h"
#include "plc/link/comm_errors.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"

namespace {

constexpr int kReplyLength = 80;
constexpr unsigned int kRequestBudget = 500;
constexpr unsigned int kPartDataBudget = 6000;

// Upload acknowledgement: ACK, device (2), '1', model character, 8 hex digits, check (2), CR.
constexpr std::size_t kUploadAckLength = 16;
constexpr std::size_t kModelByte = 4;
constexpr std::size_t kSizeDigits = 8;
constexpr std::size_t kReplyCodeByte = 4;

// The data frame of a download during run is 2g + 13 bytes long, a 16-bit number.
constexpr std::size_t kMaxPartData = (0xFFFF - 13) / 2;

char ModelCharacter(const CTesrin& plc) { return static_cast<char>(plc.GetPLCExtensionType() + 0x20); }

std::string Hex(unsigned long value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*lX", digits, value);
    return text;
}

// The size field of a transfer request: 8 characters.
std::string SizeField(const std::string& text)
{
    if (text.size() > kSizeDigits)
        return text.substr(text.size() - kSizeDigits);
    if (text.size() < kSizeDigits)
        return text == "FFFF" ? std::string(kSizeDigits, 'F') : std::string(kSizeDigits - text.size(), '0') + text;
    return text;
}

// The code, whole, with its length in the 8-digit size field; refused when it is empty or larger
// than the model's largest code file (so that nothing the PLC cannot hold goes out).
CByteArray DownloadImage(const CByteArray& code, long largest, std::string& sizeField)
{
    // One byte past the largest file tells code that is too long.
    CByteArray bytes = CodeToSendStart(code, static_cast<std::size_t>(largest) + 1);
    if (bytes.size() > static_cast<std::size_t>(largest))
        throw FileReadErrorException("the code is larger than the largest program of the PLC");
    sizeField = Hex(bytes.size(), static_cast<int>(kSizeDigits));
    return bytes;
}

// What ends the wait of a PLC for the data frame of a part download, or a data frame cut short:
// first a line that ends whatever the PLC holds (refused: a zero byte among its check characters),
// then a frame whose count field names more data than it carries, which the PLC refuses as the data
// frame, and as a command (no command is "00") when it took the line before as that frame.
std::string PartDataEnder(const std::string& device)
{
    return std::string("\0\r", 2) + NorvetFrame(kNorvetEnq, device, "0000100");
}

// Reads the final reply of a transfer and judges it; throws when it is missing or refused. A reply
// that says what the PLC did with what went to it ends the doubt of `network` (when given).
void ExpectAcceptedReply(CTesrin& plc, int port, unsigned int budget, const char* what, CPlcNetwork* network = nullptr)
{
    std::vector<unsigned char> reply;
    const int n = NorvetReadReply(port, NorvetHexByte(plc.NetGetDeviceNumber()), reply, kReplyLength, budget);
    if (n >= 0 && network && NorvetReplyIsConclusive(reply.data(), reply.size())) {
        network->SetProgramCut(TProgramCut::kNone);
        network->SetCommandInDoubt(false);
    }
    if (n < 0 || plc.VerifyReply(reply.data(), static_cast<unsigned int>(n)) != 1)
        throw CommunicationErrorException(what);
}

} // namespace

// --- Reply check -------------------------------------------------------------------------------------

int CTesrin::GenericNGCodeFromAckCode(unsigned int code)
{
    // Codes 0 to 9 as the Norvet series; 12 is this family's own.
    return code == 12 ? 35 : CNorvetSeriesPlc::GenericNGCodeFromAckCode(code);
}

int CTesrin::VerifyReply(unsigned char* reply, unsigned int length)
{
    const int port = GetComPort();
    if (reply && length == 0)
        length = static_cast<unsigned int>(std::strlen(reinterpret_cast<const char*>(reply)));
    // Lead byte, block check and CR at the least.
    if (!reply || length < 3) {
        NorvetReplyNotAwaited(port, ceInvalidReplyCode);
        return 0;
    }
    // A block check that does not match fails the reply: a correct PLC never sends one. A reply
    // that cannot be judged may not be the one awaited, which may still come.
    const std::size_t text = length - 3;
    if (NorvetBlockCheck(reply, text) != std::string(reinterpret_cast<const char*>(reply) + text, 2)) {
        NorvetReplyNotAwaited(port, ceSumCheckMismatch);
        return 0;
    }
    unsigned long code = 0;
    const bool hasCode = text >= kReplyCodeByte + 2 && NorvetParseDecimal(reply + kReplyCodeByte, 2, code);
    if (reply[0] == kNorvetAck && text > 3) {
        if (reply[3] == '0')
            return 1;
        if (reply[3] == '2' && hasCode) {
            ReportProtocolError(static_cast<unsigned char>(port),
                                static_cast<unsigned int>(GenericNGCodeFromAckCode(static_cast<unsigned>(code))));
            return 0;
        }
    } else if (reply[0] == kNorvetNak && hasCode) {
        ReportProtocolError(static_cast<unsigned char>(port),
                            static_cast<unsigned int>(GenericNGCodeFromNackCode(static_cast<unsigned>(code))));
        return 0;
    }
    NorvetReplyNotAwaited(port, ceInvalidReplyCode);
    return 0;
}

// --- Requests ----------------------------------------------------------------------------------------

int CTesrin::SendRequestProgramTransfer(char direction, char subCommand, char* device, char* size)
{
    const int port = GetComPort();
    const std::string text = std::string(1, direction == 'W' ? '1' : '0') + direction + subCommand +
                             ModelCharacter(*this) + SizeField(size ? size : "");
    const std::string request = NorvetFrame(kNorvetEnq, std::string(device ? device : "", 0, 2), text);
    // An upload's request: its caller brings the line into step before the first send.
    if (direction != 'W')
        return NorvetWriteRequest(port, request) ? 1 : 0;
    // Sent once; what the line still owes is let pass first, as before every command.
    std::vector<unsigned char> reply;
    const int n = NorvetSendAndRead(port, request, reply, TNorvetReplyRead {kReplyLength, kRequestBudget, 1});
    if (n < 0)
        return 0;
    return VerifyReply(reply.data(), static_cast<unsigned int>(n)) == 1 ? 1 : 0;
}

bool CTesrin::IsUploadAcknowledgement(const unsigned char* reply, std::size_t length)
{
    if (!reply || length != kUploadAckLength)
        return false;
    const auto type = static_cast<unsigned char>(reply[kModelByte] - 0x20);
    unsigned long programBytes = 0;
    return IsLumivexModelByte(type) && NorvetParseHex(reply + kModelByte + 1, kSizeDigits, programBytes) &&
           programBytes <= static_cast<unsigned long>(LumivexModel(type).programBytes);
}

int CTesrin::GetProgramSizeFromReplyMessage(unsigned char* reply)
{
    if (!reply)
        return 0;
    unsigned long programBytes = 0;
    if (!NorvetParseHex(reply + kModelByte + 1, kSizeDigits, programBytes))
        return 0;
    SetPLCExtensionType(static_cast<unsigned char>(reply[kModelByte] - 0x20));
    return static_cast<int>(GetTotalCodeSize(static_cast<long>(programBytes)));
}

// --- Whole-program download ------------------------------------------------------------------------

// The Norvet-series download, with this family's request (SendRequestProgramTransfer), reply
// check (VerifyReply) and code file bound.
int CTesrin::ProgramSendBinary(const CByteArray& code, TProgressBar* progress)
{
    const long largest = GetMaximumCodeFileSizeInByte();
    return SendProgramImage([&](std::string& sizeField) { return DownloadImage(code, largest, sizeField); },
                            progress, true);
}

int CTesrin::ProgramSendAscii(const CByteArray& code, TProgressBar* progress)
{
    const long largest = GetMaximumCodeFileSizeInByte();
    return SendProgramImage([&](std::string& sizeField) { return DownloadImage(code, largest, sizeField); },
                            progress, false);
}

// --- Download during run ---------------------------------------------------------------------------

bool CTesrin::ProgramPartDownload(const TPartWriteRequest& request, unsigned char blockFlags, CByteArray* data,
                                  TProgressBar* progress)
{
    return ProgramPartDownload(request.mode, request.offset, request.size, request.firstAddress, request.secondAddress,
                               request.length, blockFlags, data, progress);
}

bool CTesrin::ProgramPartDownload(int mode, unsigned short writeOffset, unsigned short writeLength,
                                  unsigned short moveSource, unsigned short moveTarget, unsigned short moveLength,
                                  unsigned short flags, CByteArray* data, TProgressBar* progress)
{
    // Refused before anything is sent: a data frame must fit its 16-bit length.
    if (!data || data->size() > kMaxPartData)
        throw CommunicationErrorException("the data of the part download do not fit one frame");
    if (mode < 0 || mode > 3)
        throw CommunicationErrorException("unknown part download mode");
    const int port = GetComPort();
    TTransferPort link(port);
    if (!link.Open())
        throw CommunicationErrorException("the COM port cannot be opened");
    CPlcNetwork* network = GetPortNetwork(port);
    if (network)
        network->SetProgramCut(TProgramCut::kNone);

    const unsigned base = LumivexModel(GetPLCExtensionType()).programBase;
    const std::string device = NorvetHexByte(NetGetDeviceNumber());
    std::string text = std::string("1Wz") + ModelCharacter(*this) + static_cast<char>('0' + mode);
    text += moveLength == 0 ? std::string(16, '0')
                            : Hex(base + moveSource, 6) + Hex(base + moveTarget, 6) + Hex(moveLength, 4);
    text += writeLength == 0 ? std::string(10, '0') : Hex(base + writeOffset, 6) + Hex(writeLength, 4);
    const std::string request = NorvetFrame(kNorvetEnq, device, text);
    // The data frame that the request announces is taken up to its CR: once the request has gone,
    // the PLC may take the next frame for it, until it refuses the request.
    const std::string ender = PartDataEnder(device);
    {
        const TNorvetAnnouncedBlock announced(port, ender, 0);
        std::vector<unsigned char> reply;
        const int n = NorvetSendAndRead(port, request, reply, TNorvetReplyRead {kReplyLength, kRequestBudget, 1});
        if (n == noWriteFailed)
            throw CommunicationErrorException("the part download request could not be sent");
        if (n < 0 || VerifyReply(reply.data(), static_cast<unsigned int>(n)) != 1)
            throw CommunicationErrorException("the PLC refused the part download");
    }

    std::string frame;
    try {
        frame = NorvetFrame(kNorvetEnq, device,
                            "0" + Hex(data->size(), 4) + Hex(flags & 0xFF, 2) + NorvetHexEncode(data->data(), data->size()));
    } catch (const std::bad_alloc&) {
        throw MemoryAllocationErrorException();
    }
    std::size_t delivered = 0;
    const bool sent = NorvetSendBlock(port, frame, progress, &delivered);
    if (delivered >= frame.size()) {
        NorvetBlockWent(port, frame.size(), delivered, !sent, 0, device);
        // The running PLC may take the change whatever becomes of its answer: only an answer the
        // link can read says that it did not.
        if (network) {
            network->SetProgramCut(TProgramCut::kWholeSent);
            network->SetCommandInDoubt(true);
        }
    }
    if (!sent)
        throw CommunicationErrorException("the part download data could not be sent");
    GetPortErrors(port);
    ExpectAcceptedReply(*this, port, kPartDataBudget, "the PLC did not accept the part download", network);
    return true;
}

bool CTesrin::ConfirmTCPresetValue()
{
    // The port is the status window's: it is used as it is, not opened here.
    std::vector<unsigned char> reply;
    const int n = NorvetSendAndRead(GetComPort(), NorvetRequest(NetGetDeviceNumber(), "0WQ00000200"), reply,
                                    TNorvetReplyRead {kReplyLength, kRequestBudget, 1});
    return n >= 0 && VerifyReply(reply.data(), static_cast<unsigned int>(n)) == 1;
}
