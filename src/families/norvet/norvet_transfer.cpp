// Program transfer of the Norvet series: download of the code a window holds to the PLC or to a
// hand-held loader, upload from either into a code file, each in a binary form (the port switched to 8 data
// bits) and an ASCII form (two hexadecimal characters a byte).
//
// Every transfer closes its port on the way out. An upload writes its code file only once the
// whole block has come and passed every check, and writes it beside the old one before renaming
// it into place, so a failed upload leaves the previous file as it was.
#include <algorithm>
#include <memory>
#include <new>

#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_link.h"
#include "families/norvet/norvet_series_plc.h"
#include "families/norvet/norvet_transfer.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "foundation/resource_strings.h"
#include "foundation/write_failure.h"
#include "platform/serial/serial_port.h"
#include "platform/system/file.h"
#include "platform/ui/ext_controls.h"
#include "plc/link/comm_errors.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/transfer_failure.h"
#include "plc/transfer_texts.h"

namespace {

constexpr unsigned int kWriteWait = 510;
constexpr TNorvetReplyRead kDownloadRequestReply {80, 500, 4};
constexpr int kReplyLength = 80;
// The budget of ReadPortLineDefault, for the acknowledgement of an upload request.
constexpr unsigned int kDefaultReplyBudget = 500;
constexpr unsigned int kBinaryFinalBudget = 3000;
constexpr unsigned int kAsciiFinalBudget = 6000;
constexpr unsigned int kLoaderRequestBudget = 65535;
constexpr unsigned int kLoaderBlockRequestBudget = 3000;
constexpr int kUploadRequestSends = 4;

// Block reads: the largest piece asked of the port, and the idle time that ends the wait.
constexpr std::size_t kUploadPiece = 1000;
constexpr std::size_t kLoaderPiece = 2100;
constexpr int kUploadIdleLimit = 510;
constexpr int kLoaderIdleLimit = 500;
// A loader's block lands in a buffer of this size, whatever the loader sends.
constexpr std::size_t kLoaderBuffer = 3000;
// Pauses between reading and changing the line settings for a loader.
constexpr int kLoaderReceiveSwitchPause = 3;
constexpr int kLoaderSendSwitchPause = 5;

using namespace transfer_texts;

// A block that did not come whole, or a wait the user ended.
void ShowGarbled()
{
    if (LinkExchangeCancelled())
        ShowTransferFailure(kMessageBitmapWarning, sUploadProgram, sUploadFailed, LinkCancelledText(),
                            hcTransmissionGarbled);
    else
        ShowTransferFailure(kMessageBitmapWarning, sUploadProgram, sUploadFailed, sTransmissionGarbled,
                            hcTransmissionGarbled);
}

// Names the file and the reason the disk gave.
void ShowWriteFailed(int caption, const std::string& codeFile)
{
    const std::string text = WriteFailureText(codeFile);
    ShowTransferBox([=] { ShowTextMessage(kMessageBitmapWarning, caption, sUploadFailed, text, hcErrorWritingFile); });
}

void SetProgress(TProgressBar* progress, int value, bool maximum)
{
    if (!progress)
        return;
    if (maximum)
        progress->SetMax(value);
    else
        progress->SetPosition(value);
}

// Reads a block of `length` bytes into `block`, never asking for more than is still expected. It
// ends when the block is complete, after an idle read once the idle limit is reached, or on a
// failed read (its line errors are counted). True only for a complete block after which nothing
// more was waiting: a peer that sends more than it announced has garbled the transfer.
bool ReceiveBlock(int port, CByteArray& block, std::size_t length, std::size_t pieceMax, int idleLimit,
                  TProgressBar* progress, int progressDivisor, std::size_t& received)
{
    block.assign(length, 0);
    received = 0;
    int idle = 0;
    while (received < length && idle < idleLimit) {
        const std::size_t ask = std::min(pieceMax, length - received);
        const int n = ReadPort(port, reinterpret_cast<char*>(block.data() + received), static_cast<int>(ask));
        if (n < 0) {
            // The peer goes on sending what was not read: the next exchange lets it pass.
            IncomingBlockLeft(port, length - received);
            return false;
        }
        if (n == 0) {
            idle += 1000;
            continue;
        }
        received += static_cast<std::size_t>(n);
        idle = 0;
        SetProgress(progress, static_cast<int>(received) / progressDivisor, false);
    }
    if (received != length) {
        // The peer fell silent inside the block: no complete block within the time. Should it
        // send the rest after all, the next exchange lets it pass.
        ReportCommError(port, ceReplyTimeout);
        IncomingBlockLeft(port, length - received);
        return false;
    }
    char extra;
    TSerialPort* line = GetPortHandle(port);
    if (line && line->TakeAvailable(&extra, 1) > 0) {
        NorvetReplyNotAwaited(port, ceInvalidReplyCode);
        return false;
    }
    return true;
}

// The image of the code to send: at most the largest image is taken, and the code must hold the
// whole image its size code names.
CByteArray CodeImageToSend(const CByteArray& code, const TNorvetImageSize*& size)
{
    CByteArray image = CodeToSendStart(code, static_cast<std::size_t>(NorvetImageSizeFromCode(2)->imageSize));
    const std::size_t n = image.size();
    size = n > 3 ? NorvetImageSizeFromCode(image[3]) : nullptr;
    if (!size || n < static_cast<std::size_t>(size->imageSize))
        throw FileReadErrorException("the code names no whole Norvet image");
    image.resize(static_cast<std::size_t>(size->imageSize));
    return image;
}

std::string ImageBytes(const CByteArray& image)
{
    return std::string(image.begin(), image.end());
}

// The acknowledgement of an upload request: ACK, device field, '1', then the family's size fields.
// Anything else is counted (a refusal by its NG code) and gives no size (0).
// The image size the acknowledgement announces, or 0; `refused` tells a negative reply (counted by
// its code, which the upload dialog names) from a garbled one.
std::size_t CheckUploadAcknowledgement(CNorvetSeriesPlc& plc, std::vector<unsigned char>& ack, bool& refused)
{
    refused = false;
    const int port = plc.GetComPort();
    const std::size_t length = ack.size();
    // An earlier probe's answer, come late: the acknowledgement may still come.
    if (NorvetStaleStepAnswer(port, ack.data(), length))
        return 0;
    ack.push_back(0);
    const TNorvetFrameCheck check = NorvetCheckFrame(ack.data(), length);
    if (check == TNorvetFrameCheck::BlockMismatch) {
        NorvetReplyNotAwaited(port, ceSumCheckMismatch);
        return 0;
    }
    const bool refusal = ack[0] == kNorvetNak || (ack[0] == kNorvetAck && length > 3 && ack[3] == '2');
    if (check == TNorvetFrameCheck::Ok && length > 3 && ack[0] == kNorvetAck && ack[3] == '1') {
        if (plc.IsUploadAcknowledgement(ack.data(), length)) {
            const int size = plc.GetProgramSizeFromReplyMessage(ack.data());
            if (size > 0)
                return static_cast<std::size_t>(size);
        }
    } else if (check == TNorvetFrameCheck::Ok && refusal) {
        // A refusal: the reply check counts its NG code.
        plc.VerifyReply(ack.data(), static_cast<unsigned int>(length));
        refused = true;
        return 0;
    }
    NorvetReplyNotAwaited(port, ceInvalidReplyCode);
    return 0;
}

// Asks for the program block of an upload, `length` bytes. A request the PLC got whole though the
// user stopped its write is answered with the block, which the next exchange lets pass. What came
// before the request went (the acknowledgement sent twice) is no part of the block.
bool RequestBlock(int port, const std::string& device, std::size_t length)
{
    if (!NorvetDropStale(port, kDefaultReplyBudget))
        return false;
    if (NorvetWriteRequest(port, NorvetFrame(kNorvetEnq, device, "0R")))
        return true;
    if (CPlcNetwork* network = GetPortNetwork(port); network && network->ReplyOverdue())
        IncomingBlockLeft(port, length);
    return false;
}

} // namespace

CByteArray CodeToSendStart(const CByteArray& code, std::size_t limit)
{
    if (code.empty())
        throw FileReadErrorException("there is no code to send");
    return CByteArray(code.begin(), code.begin() + static_cast<long>(std::min(limit, code.size())));
}

TTransferPort::TTransferPort(CPlc& plc) : plc_(plc), port_(plc.GetComPort()) {}

TTransferPort::~TTransferPort() { Close(); }

bool TTransferPort::Open()
{
    StopMonitoringBeforeTransfer(port_);
    return plc_.TakePort() >= 0;
}

void TTransferPort::Close()
{
    if (CPlcNetwork* network = GetPortNetwork(port_))
        network->ClosePort();
}

bool NorvetSwitchToEightBits(int port, int pauseMs)
{
    if (GetPortHandle(port) && pauseMs > 0)
        WaitMilliseconds(pauseMs);
    if (SetPortDataLength(port, 8))
        return true;
    ReportCommError(port, ceCannotOpenPort);
    return false;
}

bool NorvetSendBlock(int port, const std::string& block, TProgressBar* progress, std::size_t* delivered)
{
    const auto length = static_cast<unsigned int>(block.size());
    SetProgress(progress, static_cast<int>(length), true);
    // The block is one frame: it goes to the driver whole and the bar follows what has left.
    return WritePortStream(port, block.data(), length, kWriteWait, NorvetBlockPieceSize(length),
                           [progress](std::size_t sent) { SetProgress(progress, static_cast<int>(sent), false); },
                           delivered) == length;
}

bool NorvetBlockWent(int port, std::size_t length, std::size_t delivered, bool stopped, int bits,
                     const std::string& deviceField)
{
    NorvetBlockAwaited(port, NorvetBlockEnder(length, delivered, deviceField), bits);
    if (delivered < length)
        return false;
    CPlcNetwork* network = GetPortNetwork(port);
    if (stopped && network)
        network->SetReplyOverdue(true);
    return true;
}

std::size_t NorvetBlockPieceSize(std::size_t blockLength)
{
    return std::max<std::size_t>(1, std::min<std::size_t>(blockLength / 20, 500));
}

// --- Requests and replies of the transfers ---------------------------------------------------------

bool CNorvetSeriesPlc::IsUploadAcknowledgement(const unsigned char* reply, std::size_t length)
{
    return reply && length == 11 && NorvetImageSizeFromFieldChar(reply[5]) != nullptr;
}

int CNorvetSeriesPlc::GetProgramSizeFromReplyMessage(unsigned char* reply)
{
    if (!reply)
        return 0;
    const TNorvetImageSize* size = NorvetImageSizeFromFieldChar(reply[5]);
    return size ? static_cast<int>(size->imageSize) : 0;
}

int CNorvetSeriesPlc::SendRequestProgramTransfer(char kind, char form, char* a, char* b)
{
    const int port = GetComPort();
    const std::string text = std::string(1, kind == 'W' ? '1' : '0') + kind + form + std::string(b ? b : "", 0, 4);
    const std::string request = NorvetFrame(kNorvetEnq, std::string(a ? a : "", 0, 2), text);
    // An upload's request is sent again while no acknowledgement comes: its caller brings the line
    // into step once, before the first.
    if (kind != 'W')
        return NorvetWriteRequest(port, request) ? 1 : 0;
    std::vector<unsigned char> reply;
    const int n = NorvetSendAndRead(port, request, reply, kDownloadRequestReply);
    if (n < 0)
        return 0;
    return VerifyReply(reply.data(), static_cast<unsigned int>(n)) == 1 ? 1 : 0;
}

int CNorvetSeriesPlc::SendReplyToLoader(char, char* a, char*, char* c)
{
    const std::string reply = NorvetFrame(kNorvetAck, std::string(a ? a : "", 0, 2), "1" + std::string(c ? c : "", 0, 4));
    const auto size = static_cast<unsigned int>(reply.size());
    return WritePort(GetComPort(), reply.data(), size, kWriteWait) == size ? 1 : 0;
}

int CNorvetSeriesPlc::SendReplyToLoaderUpload(char code, char* a, char* b)
{
    const std::string text = code == '0' ? std::string("0") : "2" + std::string(b ? b : "", 0, 2);
    const std::string reply = NorvetFrame(kNorvetAck, std::string(a ? a : "", 0, 2), text);
    const auto size = static_cast<unsigned int>(reply.size());
    return WritePort(GetComPort(), reply.data(), size, kWriteWait) == size ? 1 : 0;
}

// --- Download ---------------------------------------------------------------------------------------

int CNorvetSeriesPlc::ProgramDownload(int target, int form, const CByteArray& code, TProgressBar* progress)
{
    if (target == 0)
        return ProgramSendToLoader(code, progress);
    return form == 1 ? ProgramSendBinary(code, progress) : ProgramSendAscii(code, progress);
}

// A download straight to the PLC: the request, the program block in binary (after switching
// the line to 8 data bits) or in hexadecimal text, and the PLC's final reply.
int CNorvetSeriesPlc::ProgramSendDirect(const CByteArray& code, TProgressBar* progress, bool binary)
{
    return SendProgramImage(
        [&code](std::string& sizeField) {
            const TNorvetImageSize* size = nullptr;
            CByteArray image = CodeImageToSend(code, size);
            sizeField = size->sizeField;
            return image;
        },
        progress, binary);
}

int CNorvetSeriesPlc::SendProgramImage(const TDownloadImageReader& readImage, TProgressBar* progress, bool binary)
{
    try {
        const int port = GetComPort();
        TTransferPort link(*this);
        if (!link.Open())
            throw CommunicationErrorException("the COM port cannot be opened");
        CPlcNetwork* network = GetPortNetwork(port);
        if (network)
            network->SetProgramCut(TProgramCut::kNone);
        std::string sizeField;
        const CByteArray image = readImage(sizeField);
        std::string device = NorvetHexByte(NetGetDeviceNumber());
        const std::string data =
            binary ? ImageBytes(image) : NorvetHexEncode(image.data(), image.size());
        const std::string block = NorvetFrame(kNorvetEnq, device, "0" + data);
        const int bits = binary ? 8 : 0;
        {
            // Once the request has gone, the PLC may wait for the block until it refuses it.
            const TNorvetAnnouncedBlock announced(port, NorvetBlockEnder(block.size(), 0, device), bits);
            if (SendRequestProgramTransfer('W', binary ? 'p' : 'P', device.data(), sizeField.data()) != 1)
                throw CommunicationErrorException("the PLC refused or did not answer the download request");
        }
        if (binary && !NorvetSwitchToEightBits(port, 0))
            throw CommunicationErrorException("the line cannot take 8 data bits");
        std::size_t delivered = 0;
        const bool sent = NorvetSendBlock(port, block, progress, &delivered);
        // A block that went whole reaches the PLC, which may store it whatever becomes of its
        // answer: only an answer the link can read says that it did not.
        if (NorvetBlockWent(port, block.size(), delivered, !sent, bits, device) && network)
            network->SetProgramCut(TProgramCut::kWholeSent);
        if (!sent)
            throw CommunicationErrorException("the program block could not be sent");
        GetPortErrors(port);
        std::vector<unsigned char> reply;
        const int n =
            NorvetReadReply(port, device, reply, kReplyLength, binary ? kBinaryFinalBudget : kAsciiFinalBudget);
        if (n >= 0 && network && NorvetReplyIsConclusive(reply.data(), reply.size()))
            network->SetProgramCut(TProgramCut::kNone);
        if (n < 0 || VerifyReply(reply.data(), static_cast<unsigned int>(n)) != 1)
            throw CommunicationErrorException("the PLC did not accept the program");
        return 1;
    } catch (const std::bad_alloc&) {
        throw MemoryAllocationErrorException();
    }
}

int CNorvetSeriesPlc::ProgramSendBinary(const CByteArray& code, TProgressBar* progress)
{
    return ProgramSendDirect(code, progress, true);
}

int CNorvetSeriesPlc::ProgramSendAscii(const CByteArray& code, TProgressBar* progress)
{
    return ProgramSendDirect(code, progress, false);
}

int CNorvetSeriesPlc::ProgramSendToLoader(const CByteArray& code, TProgressBar* progress)
{
    try {
        const int port = GetComPort();
        TTransferPort link(*this);
        if (!link.Open())
            throw CommunicationErrorException("the COM port cannot be opened");
        const TNorvetImageSize* size = nullptr;
        const CByteArray image = CodeImageToSend(code, size);
        std::string anyDevice = NorvetHexByte(kNorvetAnyDevice);
        std::string sizeField = size->sizeField;
        std::string none;

        // The loader asks first; what it asks is not examined.
        std::vector<unsigned char> line;
        if (ReadPortLine(port, line, kReplyLength, kLoaderRequestBudget) < 0)
            throw CommunicationErrorException("the loader sent no request");
        if (SendReplyToLoader('0', anyDevice.data(), none.data(), sizeField.data()) != 1)
            throw CommunicationErrorException("the reply to the loader could not be sent");
        if (!NorvetSwitchToEightBits(port, kLoaderSendSwitchPause))
            throw CommunicationErrorException("the line cannot take 8 data bits");
        if (ReadPortLine(port, line, kReplyLength, kLoaderBlockRequestBudget) < 0)
            throw CommunicationErrorException("the loader did not ask for the program");
        if (!NorvetSendBlock(port, NorvetFrame(kNorvetAck, anyDevice, "0" + ImageBytes(image)), progress))
            throw CommunicationErrorException("the program block could not be sent");
        return 1;
    } catch (const std::bad_alloc&) {
        throw MemoryAllocationErrorException();
    }
}

// --- Upload -----------------------------------------------------------------------------------------

std::unique_ptr<CByteArray> CNorvetSeriesPlc::ProgramUpload(int source, int form, const std::string& codeFile, TProgressBar* progress)
{
    if (source == 1)
        return form == 1 ? ProgramReceiveBinary(codeFile, progress) : ProgramReceiveAscii(codeFile, progress);
    return ProgramReceiveFromLoader(codeFile, progress);
}

std::unique_ptr<CByteArray> CNorvetSeriesPlc::ProgramReceiveBinary(const std::string& codeFile, TProgressBar* progress)
{
    const int port = GetComPort();
    TTransferPort link(*this);
    if (!link.Open())
        return nullptr;
    std::string device = NorvetHexByte(NetGetDeviceNumber());
    std::string anySize = kNorvetAnySizeField;

    std::vector<unsigned char> ack;
    bool answered = false;
    // The first acknowledgement of any send is the upload's: the sends are one request's.
    if (!NorvetBeginExchange(port, device))
        return nullptr;
    for (int send = 0; send < kUploadRequestSends && !answered && !LinkExchangeCancelled(); ++send) {
        const TLinkAttempt attempt(send + 1, kUploadRequestSends);
        if (SendRequestProgramTransfer('R', 'p', device.data(), anySize.data()) != 1)
            return nullptr;
        answered = NorvetReadReply(port, device, ack, kReplyLength, kDefaultReplyBudget) >= 0;
    }
    if (!answered)
        return nullptr;
    bool refused = false;
    const std::size_t imageSize = CheckUploadAcknowledgement(*this, ack, refused);
    if (imageSize == 0) {
        // A refusal is no garbled transmission: the upload's own box names its reason.
        if (!refused)
            ShowGarbled();
        return nullptr;
    }

    const std::size_t length = imageSize + 7;
    CByteArray block;
    try {
        block.reserve(length);
    } catch (const std::bad_alloc&) {
        ShowTransferFailure(kMessageBitmapQuestion, sUploadProgram, sUploadFailed, sNotEnoughMemory, hcNotEnoughMemory);
        return nullptr;
    }
    if (!NorvetSwitchToEightBits(port, 0))
        return nullptr;
    if (!RequestBlock(port, device, length))
        return nullptr;
    GetPortErrors(port);
    SetProgress(progress, static_cast<int>(length), true);
    std::size_t received = 0;
    const bool whole = ReceiveBlock(port, block, length, kUploadPiece, kUploadIdleLimit, progress, 1, received);
    link.Close();
    if (!whole || VerifyReply(block.data(), static_cast<unsigned int>(received)) != 1) {
        ShowGarbled();
        return nullptr;
    }

    auto image = std::make_unique<CByteArray>(block.begin() + 4, block.begin() + 4 + static_cast<long>(imageSize));
    if (!WriteCodeFile(codeFile, reinterpret_cast<const char*>(image->data()), static_cast<unsigned int>(imageSize)))
        ShowWriteFailed(sUploadProgram, codeFile);
    return image;
}

std::unique_ptr<CByteArray> CNorvetSeriesPlc::ProgramReceiveAscii(const std::string& codeFile, TProgressBar* progress)
{
    const int port = GetComPort();
    TTransferPort link(*this);
    if (!link.Open())
        return nullptr;
    std::string device = NorvetHexByte(NetGetDeviceNumber());
    std::string anySize = kNorvetAnySizeField;

    std::vector<unsigned char> ack;
    if (!NorvetBeginExchange(port, device) ||
        SendRequestProgramTransfer('R', 'P', device.data(), anySize.data()) != 1 ||
        NorvetReadReply(port, device, ack, kReplyLength, kDefaultReplyBudget) < 0)
        return nullptr;
    bool refused = false;
    const std::size_t imageSize = CheckUploadAcknowledgement(*this, ack, refused);
    if (imageSize == 0) {
        // A refusal is no garbled transmission: the upload's own box names its reason.
        if (!refused)
            ShowGarbled();
        return nullptr;
    }

    const std::size_t length = 2 * imageSize + 7;
    CByteArray block;
    auto image = std::make_unique<CByteArray>();
    try {
        block.reserve(length);
        image->reserve(imageSize);
    } catch (const std::bad_alloc&) {
        ShowTransferFailure(kMessageBitmapQuestion, sEmptyCaption, sDownloadFailed, sNotEnoughMemory, hcNotEnoughMemory);
        return nullptr;
    }
    if (!RequestBlock(port, device, length))
        return nullptr;
    SetProgress(progress, static_cast<int>(length / 2), true);
    std::size_t received = 0;
    const bool whole = ReceiveBlock(port, block, length, kUploadPiece, kUploadIdleLimit, progress, 2, received);
    link.Close();
    if (!whole || VerifyReply(block.data(), static_cast<unsigned int>(received)) != 1) {
        ShowGarbled();
        return nullptr;
    }
    // Every character of the image must be hexadecimal before anything is written or reported.
    if (!NorvetHexDecode(block.data() + 4, imageSize, *image)) {
        ReportCommError(port, ceInvalidReplyCode);
        ShowGarbled();
        return nullptr;
    }
    block.clear();
    if (!WriteCodeFile(codeFile, reinterpret_cast<const char*>(image->data()), static_cast<unsigned int>(imageSize)))
        ShowWriteFailed(sUpload, codeFile);
    else
        ShowTransferBox([] {
            ShowResMessage(kMessageBitmapSuccess, sUploadProgram, sUploadSucceeded, sUploadedSuccessfully,
                           hcUploadSucceeded);
        });
    return image;
}

std::unique_ptr<CByteArray> CNorvetSeriesPlc::ProgramReceiveFromLoader(const std::string& codeFile, TProgressBar* progress)
{
    const int port = GetComPort();
    TTransferPort link(*this);
    if (!link.Open())
        return nullptr;
    CByteArray block;
    try {
        block.reserve(kLoaderBuffer);
    } catch (const std::bad_alloc&) {
        ShowTransferFailure(kMessageBitmapQuestion, sEmptyCaption, sDownloadFailed, sNotEnoughMemory, hcNotEnoughMemory);
        return nullptr;
    }
    std::string anyDevice = NorvetHexByte(kNorvetAnyDevice);
    std::string none;

    // The loader's download request: ENQ, device field, '1', 'W', form, size field.
    std::vector<unsigned char> request;
    const int n = ReadPortLine(port, request, kReplyLength, kLoaderRequestBudget);
    if (n < 0)
        return nullptr;
    const TNorvetFrameCheck check = NorvetCheckFrame(request.data(), request.size());
    if (check == TNorvetFrameCheck::BlockMismatch)
        ReportCommError(port, ceSumCheckMismatch);
    const TNorvetImageSize* size = nullptr;
    if (check == TNorvetFrameCheck::Ok && request.size() >= 13 && request[0] == kNorvetEnq && request[3] == '1')
        size = NorvetImageSizeFromFieldChar(request[7]);
    if (!size) {
        ShowTransferFailure(kMessageBitmapQuestion, sUploadProgram, sCommunicationError,
                            WithArgument(LoadResString(sUnableToOpenCom), "%d", std::to_string(port + 1)),
                            hcNotADownloadRequest);
        return nullptr;
    }

    const auto imageSize = static_cast<std::size_t>(size->imageSize);
    const std::size_t length = imageSize + 7;
    if (SendReplyToLoaderUpload('0', anyDevice.data(), none.data()) != 1)
        return nullptr;
    if (!NorvetSwitchToEightBits(port, kLoaderReceiveSwitchPause))
        return nullptr;
    SetProgress(progress, static_cast<int>(length), true);
    std::size_t received = 0;
    const bool whole = ReceiveBlock(port, block, length, kLoaderPiece, kLoaderIdleLimit, progress, 1, received);
    if (!whole || NorvetVerifyProgramData(port, block.data(), static_cast<unsigned>(received),
                                          static_cast<unsigned>(length)) != 1) {
        // The loader is told that its block was bad.
        std::string refused = "04";
        SendReplyToLoaderUpload('2', anyDevice.data(), refused.data());
        if (!whole)
            ShowGarbled();
        return nullptr;
    }
    SendReplyToLoaderUpload('0', anyDevice.data(), none.data());
    link.Close();

    auto image = std::make_unique<CByteArray>(block.begin() + 4, block.begin() + 4 + static_cast<long>(imageSize));
    if (!WriteCodeFile(codeFile, reinterpret_cast<const char*>(image->data()), static_cast<unsigned int>(imageSize)))
        ShowWriteFailed(sUpload, codeFile);
    return image;
}
