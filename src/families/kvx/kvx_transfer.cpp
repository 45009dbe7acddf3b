// Program transfer of the Kvx line: the code file's check value and sizes, download and upload
// between the computer and the PLC (raw bytes on a one-to-one line, nibble characters with echo
// on a one-to-N line) and between the computer and a program loader that starts the exchange.
//
// Every transfer stops monitoring on its port first and closes the port on every way out. An
// upload writes its code file only once the whole program has come, beside the old file and
// renamed into place, so a failed upload leaves the previous file whole.
#include <algorithm>
#include <memory>
#include <new>

#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_link.h"
#include "families/kvx/kvx_models.h"
#include "families/kvx/kvx_series_plc.h"
#include "families/kvx/kvx_transfer.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "foundation/resource_strings.h"
#include "foundation/write_failure.h"
#include "platform/serial/serial_port.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/ui/ext_controls.h"
#include "plc/link/comm_errors.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/text_format.h"
#include "plc/transfer_failure.h"
#include "plc/transfer_texts.h"

namespace {

// The capacity marks (byte 2 of an image) of the codes 0..7.
constexpr unsigned char kCapacityMarks[] = {0x07, 0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F};
constexpr long kCapacitySizes[] = {2048, 8192, 12288, 16384, 20480, 24576, 28672, 32768};

// A code file is read into a buffer of this size at most.
constexpr std::size_t kReadBuffer = 65535;
constexpr unsigned int kWriteWait = 510;
constexpr unsigned int kBinaryFinalBudget = 15100;
constexpr unsigned int kAsciiFinalBudget = 16000;
constexpr unsigned int kLoaderCharacterBudget = 9000;
constexpr int kHeadBytes = 10;
constexpr int kReadPiece = 512;
// A loader's request line is kept up to this many characters; the rest of a longer line is read
// and dropped up to CR.
constexpr std::size_t kLoaderRequestKept = 19;
// A loader that stops sending ends the upload: a fixed allowance plus the time its bytes take at
// the slowest rate, counted in the reads that found the line silent (on the link's clock), so a
// loader that is still sending, however slow its line, is never cut off.
constexpr int kLoaderAllowanceMs = 15000;
constexpr int kLoaderMsPerByte = 2;

using namespace transfer_texts;

// Names the file and the reason the disk gave.
void ShowWriteFailed(const std::string& codeFile)
{
    const std::string text = WriteFailureText(codeFile);
    ShowTransferBox(
        [=] { ShowTextMessage(kMessageBitmapWarning, sUploadProgram, sUploadFailed, text, hcErrorWritingFile); });
}

// A PLC or loader that fell silent, or a wait the user ended.
void ShowNotResponding()
{
    if (LinkExchangeCancelled())
        ShowTransferFailure(kMessageBitmapQuestion, sUploadProgram, sUploadFailed, LinkCancelledText(), hcNotResponding);
    else
        ShowTransferFailure(kMessageBitmapQuestion, sUploadProgram, sUploadFailed, sNotResponding, hcNotResponding);
}

void ShowNotEnoughMemory()
{
    ShowTransferFailure(kMessageBitmapQuestion, sUploadProgram, sUploadFailed, sNotEnoughMemory, hcNotEnoughMemory);
}

// The open port of one transfer: monitoring on it is stopped first, the PLC takes it
// (CPlc::TakePort), and every way out closes it.
class TKvxTransferPort {
public:
    explicit TKvxTransferPort(CPlc& plc) : plc_(plc), port_(plc.GetComPort()) {}
    ~TKvxTransferPort() { Close(); }
    TKvxTransferPort(const TKvxTransferPort&) = delete;
    TKvxTransferPort& operator=(const TKvxTransferPort&) = delete;

    bool Open()
    {
        StopMonitoringBeforeTransfer(port_);
        return plc_.TakePort() >= 0;
    }
    void Close()
    {
        if (CPlcNetwork* network = GetPortNetwork(port_))
            network->ClosePort();
    }

private:
    CPlc& plc_;
    int port_;
};

void SetProgress(TProgressBar* progress, int value, bool maximum)
{
    if (!progress)
        return;
    if (maximum)
        progress->SetMax(value);
    else
        progress->SetPosition(value);
}

// Raw program bytes as one stream, the progress bar following in pieces of a twentieth (at most
// 500, at least 1). When the stream stops short, the PLC is left taking the rest as program
// data: `delivered` says how much of it had gone.
bool SendRaw(int port, const unsigned char* bytes, std::size_t count, TProgressBar* progress, std::size_t& delivered)
{
    SetProgress(progress, static_cast<int>(count), true);
    const auto n = static_cast<unsigned int>(count);
    return WritePortStream(port, bytes, n, kWriteWait, KvxTransferPieceSize(count),
                           [progress](std::size_t sent) { SetProgress(progress, static_cast<int>(sent), false); },
                           &delivered) == n;
}

// A program download cut short leaves the PLC in its data phase: it is ended with blank program
// bytes (the code file's own fill) before the port's next command.
constexpr unsigned char kBlankProgramByte = kKvxBlankProgramByte;

// The image of the code to send: exactly the size its capacity mark names. Empty or short code,
// or code without a capacity mark, is refused: sending zeros or a cut program in its place would
// leave the PLC with a program that is not the user's.
CByteArray CodeImageToSend(const CByteArray& code)
{
    if (code.empty())
        throw FileReadErrorException("there is no code to send");
    CByteArray image;
    try {
        image.assign(code.begin(), code.begin() + static_cast<long>(std::min(code.size(), kReadBuffer)));
    } catch (const std::bad_alloc&) {
        throw MemoryAllocationErrorException();
    }
    if (!CKvxSeriesPlc::HasCapacityMark(image))
        throw FileReadErrorException("the code has no capacity mark");
    const auto size = static_cast<std::size_t>(CKvxSeriesPlc::GetCapacityBytes(CKvxSeriesPlc::GetCapacityCode(image)));
    if (image.size() < size)
        throw FileReadErrorException("the code is shorter than its capacity");
    image.resize(size);
    return image;
}

// The count of a request or command: four nibble characters after its letter.
unsigned RequestCount(const std::string& line)
{
    return KvxNibbleValue(reinterpret_cast<const unsigned char*>(line.data()) + 1, 4);
}

bool WriteUploadedFile(CPlc& plc, const std::string& codeFile, const CByteArray& bytes)
{
    return plc.WriteCodeFile(codeFile, reinterpret_cast<const char*>(bytes.data()),
                             static_cast<unsigned int>(bytes.size()));
}

} // namespace

std::size_t KvxTransferPieceSize(std::size_t count)
{
    return std::max<std::size_t>(1, std::min<std::size_t>(count / 20, 500));
}

// --- Check value and sizes ------------------------------------------------------------------------

unsigned int CKvxSeriesPlc::CalculateCRCC(unsigned int start, unsigned int end, CByteArray& code, CByteArray& second)
{
    uint32_t r = 0;
    for (unsigned long i = start; i <= end; ++i) {
        unsigned char d = 0xFF;
        if (i < code.size())
            d = code[i];
        else if (i < code.size() + second.size())
            d = second[i - code.size()];
        for (int bit = 0; bit < 8; ++bit) {
            const uint32_t b = (d >> bit) & 1u;
            const uint32_t n = b ^ ((r >> 15) & 1u) ^ ((r >> 11) & 1u) ^ ((r >> 8) & 1u) ^ ((r >> 6) & 1u);
            r = (r << 1) | n;
        }
    }
    return r & 0xFFFF;
}

long CKvxSeriesPlc::GetCodeFileSizeInByte(long total)
{
    const long f = GetFunctionAreaSize();
    const struct {
        long limit;
        long size;
    } rows[] = {
        {f + 1930, 2048},   {f + 8074, 8192},   {f + 12110, 12288}, {f + 16146, 16384},
        {f + 20480, 20480}, {f + 24576, 24576}, {f + 28672, 28672},
    };
    for (const auto& row : rows)
        if (total <= row.limit)
            return row.size;
    return 32768;
}

void CKvxSeriesPlc::SetCodeFileSize(CByteArray& code, long size)
{
    if (code.size() < 4)
        code.resize(4, 0);
    const auto field = static_cast<unsigned long>(size - 2);
    code[2] = static_cast<unsigned char>((field >> 8) & 0xFF);
    code[3] = static_cast<unsigned char>(field & 0xFF);
}

void CKvxSeriesPlc::SetCrccOrSumcheckCode(CByteArray& code, CByteArray& second, long size)
{
    if (code.size() < 2)
        code.resize(2, 0);
    const unsigned int value = CalculateCRCC(2, static_cast<unsigned int>(size - 1), code, second);
    code[0] = static_cast<unsigned char>((value >> 8) & 0xFF);
    code[1] = static_cast<unsigned char>(value & 0xFF);
}

int CKvxSeriesPlc::GetCapacityCode(const CByteArray& image)
{
    if (image.size() < 3)
        return 0;
    for (int code = 0; code < 8; ++code)
        if (image[2] == kCapacityMarks[code])
            return code;
    return 0;
}

bool CKvxSeriesPlc::HasCapacityMark(const CByteArray& image)
{
    return image.size() >= 3 &&
           std::find(std::begin(kCapacityMarks), std::end(kCapacityMarks), image[2]) != std::end(kCapacityMarks);
}

long CKvxSeriesPlc::GetCapacityBytes(int code)
{
    return code >= 0 && code <= 7 ? kCapacitySizes[code] : kCapacitySizes[0];
}

TCodeImageProbe ProbeKvxCodeImage(const CByteArray& image)
{
    enum : int { sKvxSizeDiffers = 24599, sKvxCheckValue = 24600 };
    // Bytes 2-3 hold the file size less 2, and byte 2 alone is the capacity mark.
    if (image.size() < 4 || image[3] != 0xFE)
        return TCodeImageProbe::NotMine();
    const auto mark = std::find(std::begin(kCapacityMarks), std::end(kCapacityMarks), image[2]);
    if (mark == std::end(kCapacityMarks))
        return TCodeImageProbe::NotMine();
    const long capacity = kCapacitySizes[mark - std::begin(kCapacityMarks)];
    const long size = static_cast<long>(image.size());
    // Bytes 2-3 are a capacity less 2: a length field of eight possible values, which says
    // everything a length field says only when the file has that length.
    constexpr int kFieldMarks = code_image_marks::kLengthField - 3;
    const std::unique_ptr<CKvxSeriesPlc> plc = NewJorvanC();
    if (size != capacity) {
        // Only a file whose size is no capacity at all can be a cut or lengthened Kvx file;
        // another family's file of some capacity's size merely happens to hold these bytes.
        if (std::find(std::begin(kCapacitySizes), std::end(kCapacitySizes), size) != std::end(kCapacitySizes))
            return TCodeImageProbe::NotMine();
        return TCodeImageProbe::Damaged(PlcFormat(LoadResString(sKvxSizeDiffers).c_str(),
                                                  static_cast<unsigned long>(size),
                                                  static_cast<unsigned long>(capacity)),
                                        kFieldMarks);
    }
    CByteArray head(image), none;
    const unsigned value = plc->CalculateCRCC(2, static_cast<unsigned>(size - 1), head, none) & 0xFFFF;
    if (image[0] != (value >> 8) || image[1] != (value & 0xFF))
        return TCodeImageProbe::Damaged(LoadResString(sKvxCheckValue), code_image_marks::kLengthField);
    return TCodeImageProbe::Whole(plc->GetPlcType(&head),
                                  code_image_marks::kLengthField + code_image_marks::kCheckValue);
}

std::string CKvxSeriesPlc::BuildDownloadCommand(unsigned count, int networkType)
{
    return KvxCommandFrame('@', KvxNibbles(count & 0xFFFF, 4), networkType == 0 ? kKvxOneToOne : kKvxOneToN);
}

std::string CKvxSeriesPlc::BuildUploadCommand(unsigned count, int networkType)
{
    return KvxCommandFrame('A', KvxNibbles(count & 0xFFFF, 4), networkType == 0 ? kKvxOneToOne : kKvxOneToN);
}

// --- Transfers ----------------------------------------------------------------------------------

int CKvxSeriesPlc::ProgramDownload(int target, int, const CByteArray& code, TProgressBar* progress)
{
    return (target == 0 ? DownloadProgramOnRequest(code, progress) : DownloadProgram(code, progress)) ? 1 : 0;
}

std::unique_ptr<CByteArray> CKvxSeriesPlc::ProgramUpload(int source, int, const std::string& codeFile, TProgressBar* progress)
{
    return source == 0 ? UploadProgramOnRequest(codeFile, progress) : UploadProgram(codeFile, progress);
}

bool CKvxSeriesPlc::DownloadProgram(const CByteArray& code, TProgressBar* progress)
{
    const int port = GetComPort();
    TKvxTransferPort link(*this);
    if (!link.Open())
        throw CommunicationErrorException("the COM port cannot be opened");
    const CByteArray image = CodeImageToSend(code);
    const auto size = static_cast<unsigned>(image.size());
    const int mode = KvxLinkMode(*this);
    std::vector<unsigned char> reply;
    if (CPlcNetwork* network = GetPortNetwork(port))
        network->SetProgramCut(TProgramCut::kNone);
    if (mode == kKvxOneToOne) {
        const TKvxDataPhase phase {std::string(size, static_cast<char>(kBlankProgramByte)), TKvxPhaseData::kProgram};
        if (SendDataPhaseCommand(*this, BuildDownloadCommand(size, 0), 2, phase, reply) != 0)
            throw CommunicationErrorException("the PLC refused or did not answer the download command");
        // The whole program went out and no answer says what became of it: the PLC may wait for
        // bytes it lost on the line (raw bytes have no check), and would take the next command for
        // them, so its phase is ended first. Where the user stopped the wait, or the driver had
        // taken the whole program when the user stopped it, the PLC most likely received it all:
        // it may hold the new program whole, which Verify tells. Only a PLC that stayed silent for
        // the whole wait is taken to be short of bytes.
        auto wentWholeUnanswered = [&](bool cutShort) {
            KvxDataPhaseLeftOpen(port, image.size(), TKvxPhaseData::kProgram);
            CPlcNetwork* network = GetPortNetwork(port);
            if (network && (cutShort || LinkExchangeCancelled()))
                network->SetProgramCut(TProgramCut::kWholeSent);
        };
        std::size_t delivered = 0;
        if (!SendRaw(port, image.data(), image.size(), progress, delivered)) {
            if (delivered >= image.size())
                wentWholeUnanswered(true);
            else
                KvxDataPhaseCut(port, std::string(image.size() - delivered, static_cast<char>(kBlankProgramByte)),
                                TKvxPhaseData::kProgram);
            throw CommunicationErrorException("the program could not be sent");
        }
        GetPortErrors(port);
        if (const int accepted = ReadCommandReply(*this, kBinaryFinalBudget, 'c', 3, reply); accepted != 0) {
            if (accepted < 0)
                wentWholeUnanswered(false);
            throw CommunicationErrorException("the PLC did not accept the program");
        }
        return true;
    }
    const TKvxDataPhase phase {std::string(2 * std::size_t {size}, KvxNibbleChar(kBlankProgramByte & 0x0F)),
                               TKvxPhaseData::kProgram};
    if (SendDataPhaseCommand(*this, BuildDownloadCommand(size, 1), 4, phase, reply) != 0)
        throw CommunicationErrorException("the PLC refused or did not answer the download command");
    SetProgress(progress, static_cast<int>(size), true);
    const unsigned step = std::max(1u, size / 20);
    for (unsigned k = 0; k < size; ++k) {
        const std::string chars = KvxNibbles(image[k], 2);
        for (std::size_t j = 0; j < chars.size(); ++j) {
            const auto ch = static_cast<unsigned char>(chars[j]);
            if (!SendEchoedCharacter(*this, ch)) {
                KvxDataPhaseCut(port, std::string(2 * (size - k) - j, KvxNibbleChar(kBlankProgramByte & 0x0F)),
                                TKvxPhaseData::kProgram);
                throw CommunicationErrorException("the program could not be sent");
            }
        }
        if ((k + 1) % step == 0)
            SetProgress(progress, static_cast<int>(k + 1), false);
    }
    SetProgress(progress, static_cast<int>(size), false);
    GetPortErrors(port);
    if (ReadCommandReply(*this, kAsciiFinalBudget, 'c', 4, reply) != 0)
        throw CommunicationErrorException("the PLC did not accept the program");
    return true;
}

bool CKvxSeriesPlc::DownloadProgramOnRequest(const CByteArray& code, TProgressBar* progress)
{
    const int port = GetComPort();
    TKvxTransferPort link(*this);
    if (!link.Open())
        throw CommunicationErrorException("the COM port cannot be opened");
    const CByteArray image = CodeImageToSend(code);
    std::string request;
    if (ReadLoaderRequest(request) != 0)
        throw CommunicationErrorException("the loader sent no request");
    if (request[0] != 'A') {
        ReportCommError(port, ceInvalidRequest);
        throw CommunicationErrorException("the loader did not ask for a program");
    }
    // The loader names the count; what lies beyond the image goes as the fill of a code file.
    const std::size_t count = RequestCount(request);
    CByteArray data(image);
    data.resize(count, kBlankProgramByte);
    std::size_t delivered = 0;
    if (!SendRaw(port, data.data(), data.size(), progress, delivered))
        throw CommunicationErrorException("the program could not be sent");
    GetPortErrors(port);
    return true;
}

int CKvxSeriesPlc::ReadLoaderRequest(std::string& line)
{
    const int port = GetComPort();
    line.clear();
    for (;;) {
        unsigned char c = 0;
        if (ReadPortByte(port, &c, kLoaderCharacterBudget) != 0)
            return -1;
        // A failed echo is counted as a transmit time-out by WritePort.
        WritePort(port, &c, 1, kWriteWait);
        if (c == static_cast<unsigned char>(kKvxCr))
            break;
        if (line.size() < kLoaderRequestKept)
            line += static_cast<char>(c);
    }
    // A line too short for a letter and its count is no request.
    if (line.size() < 5) {
        ReportCommError(port, ceInvalidRequest);
        return -1;
    }
    return SendWithoutEcho(*this, std::string("c") + kKvxCr) == 0 ? 0 : -1;
}

int CKvxSeriesPlc::ReceiveProgramData(TProgressBar* progress, CByteArray& buffer, std::size_t& received,
                                      std::size_t count)
{
    const int port = GetComPort();
    const int mode = KvxLinkMode(*this);
    std::vector<unsigned char> reply;
    // The program's characters follow the "c": should the link not see it, they come all the same.
    const std::size_t characters = mode == kKvxOneToOne ? count : 2 * count;
    const int answer = SendDataPhaseCommand(*this, BuildUploadCommand(static_cast<unsigned>(count), mode),
                                            mode == kKvxOneToOne ? 2 : 4, {{}, TKvxPhaseData::kProgram, characters},
                                            reply);
    if (answer != 0)
        return answer;
    received = 0;
    buffer.resize(std::max(buffer.size(), count), 0);
    SetProgress(progress, static_cast<int>(count), true);
    char work[kReadPiece];
    int pendingHigh = -1;   // a character left over to pair with the next one
    while (received < count) {
        const std::size_t still = count - received;
        const std::size_t ask = mode == kKvxOneToOne ? std::min<std::size_t>(kReadPiece, still)
                                                     : std::min<std::size_t>(kReadPiece, 2 * still - (pendingHigh >= 0 ? 1 : 0));
        const int n = ReadPort(port, work, static_cast<int>(ask));
        // What was not read the PLC goes on sending: the next exchange lets it pass.
        const std::size_t left = mode == kKvxOneToOne ? count - received
                                                      : 2 * (count - received) - (pendingHigh >= 0 ? 1 : 0);
        if (n < 0) {
            if (!LinkExchangeCancelled())
                ReportLineErrors(port, GetPortErrors(port));
            IncomingBlockLeft(port, left);
            return -1;
        }
        if (n == 0) {
            IncomingBlockLeft(port, left);
            break;
        }
        if (mode == kKvxOneToOne) {
            std::copy(work, work + n, buffer.begin() + static_cast<long>(received));
            received += static_cast<std::size_t>(n);
        } else {
            for (int i = 0; i < n; ++i) {
                const int low = static_cast<unsigned char>(work[i]) & 0x0F;
                if (pendingHigh < 0) {
                    pendingHigh = low;
                    continue;
                }
                buffer[received++] = static_cast<unsigned char>(pendingHigh << 4 | low);
                pendingHigh = -1;
            }
        }
        SetProgress(progress, static_cast<int>(received), false);
    }
    return 0;
}

int CKvxSeriesPlc::ReadCapacityCode()
{
    CByteArray head;
    std::size_t received = 0;
    if (ReceiveProgramData(nullptr, head, received, kHeadBytes) != 0)
        return -1;
    // A head without its byte 2 names no capacity at all.
    if (received < static_cast<std::size_t>(kHeadBytes)) {
        ReportCommError(GetComPort(), ceReplyTimeout);
        return -1;
    }
    head.resize(received);
    return GetCapacityCode(head);
}

std::unique_ptr<CByteArray> CKvxSeriesPlc::UploadProgram(const std::string& codeFile, TProgressBar* progress)
{
    const int port = GetComPort();
    TKvxTransferPort link(*this);
    if (!link.Open())
        return nullptr;
    const int code = ReadCapacityCode();
    if (code < 0)
        return nullptr;
    const auto size = static_cast<std::size_t>(GetCapacityBytes(code));
    CByteArray buffer;
    try {
        buffer.assign(size, 0);
    } catch (const std::bad_alloc&) {
        link.Close();
        ShowNotEnoughMemory();
        return nullptr;
    }
    std::size_t received = 0;
    const int result = ReceiveProgramData(progress, buffer, received, size);
    link.Close();
    if (result != 0) {
        ShowNotResponding();
        return nullptr;
    }
    if (received < size) {
        ReportCommError(port, ceReplyTimeout);
        return nullptr;
    }
    if (!WriteUploadedFile(*this, codeFile, buffer))
        ShowWriteFailed(codeFile);
    return std::make_unique<CByteArray>(std::move(buffer));
}

std::unique_ptr<CByteArray> CKvxSeriesPlc::UploadProgramOnRequest(const std::string& codeFile, TProgressBar* progress)
{
    const int port = GetComPort();
    TKvxTransferPort link(*this);
    if (!link.Open()) {
        ShowTransferFailure(kMessageBitmapError, sUploadProgram, sUploadFailed,
                            WithArgument(LoadResString(sUnableToOpenCom), "%d", std::to_string(port + 1)),
                            hcUnableToOpenCom);
        return nullptr;
    }
    std::string request;
    if (ReadLoaderRequest(request) != 0)
        return nullptr;
    if (request[0] != '@') {
        ReportCommError(port, ceInvalidRequest);
        return nullptr;
    }
    const std::size_t count = RequestCount(request);
    CByteArray buffer;
    try {
        buffer.assign(count, 0);
    } catch (const std::bad_alloc&) {
        link.Close();
        ShowNotEnoughMemory();
        return nullptr;
    }
    SetProgress(progress, static_cast<int>(count), true);
    const int limitMs = kLoaderAllowanceMs + kLoaderMsPerByte * static_cast<int>(std::min<std::size_t>(count, 65535));
    const int readMs = IsDialUpConnected() ? kModemReadTimeoutMs : kPortReadTimeoutMs;
    int silentMs = 0;
    std::size_t received = 0;
    while (received < count && silentMs < limitMs && !LinkExchangeCancelled()) {
        const int ask = static_cast<int>(std::min<std::size_t>(kReadPiece, count - received));
        const int n = ReadPort(port, reinterpret_cast<char*>(buffer.data() + received), ask);
        if (n <= 0) {
            // A read that fails (a broken line) counts as a silent one: it ends the upload as soon.
            silentMs += readMs;
            continue;
        }
        received += static_cast<std::size_t>(n);
        SetProgress(progress, static_cast<int>(received), false);
    }
    if (received < count) {
        // A loader the user stopped reading goes on sending: the next exchange lets it pass.
        IncomingBlockLeft(port, count - received);
        if (!LinkExchangeCancelled())
            ReportCommError(port, ceReplyTimeout);
        link.Close();
        ShowNotResponding();
        return nullptr;
    }
    GetPortErrors(port);
    if (SendWithoutEcho(*this, std::string("c") + kKvxCr) != 0) {
        link.Close();
        ShowTransferFailure(kMessageBitmapWarning, sUploadProgram, sUploadFailed, sNotResponding, hcErrorWritingFile);
        return nullptr;
    }
    link.Close();
    // Success is reported only for a program that is in its file.
    if (!WriteUploadedFile(*this, codeFile, buffer))
        ShowWriteFailed(codeFile);
    else
        ShowTransferBox(
            [] { MessageBox(LoadResString(sUploadSucceeded), LoadResString(sUploadProgram), mbOK, miInformation); });
    return std::make_unique<CByteArray>(std::move(buffer));
}
