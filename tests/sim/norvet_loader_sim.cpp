/*
 * Plays the loader's side of both exchanges, each run by Start from a lambda. Frames leave through
 * SendFrame, where the injected faults can change, delay or swallow them; answers that end in CR
 * come back through ReadLine, the binary block through ReadCount. The steps follow strictly one
 * after another, and the first that goes wrong ends the run through Fail, so a received image
 * reaches Keep only after its frame check passed.
 */
#include "sim/norvet_loader_sim.h"

#include "families/norvet/norvet_frame.h"
#include "platform/serial/serial_port.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNorvetLoaderReplyMs = 10000;

const std::string kAnyDevice = "FF";

} // namespace

void TNorvetLoaderSim::StartSending(const CByteArray& image, unsigned char lead)
{
    // The lambda holds its own copy of the image, so the caller's array need not outlive this
    // call.
    Start([this, image, lead] { RunSending(image, lead); });
}

void TNorvetLoaderSim::StartReceiving()
{
    Start([this] { RunReceiving(); });
}

bool TNorvetLoaderSim::SendFrame(const std::string& frame)
{
    int lateMs = 0;
    const std::string out = faults_.Apply(frame, lateMs);
    if (out.empty())
        return true;   // the loader stays silent
    // Late on the link's clock: the port's waits run meanwhile, however the threads are scheduled.
    if (lateMs > 0)
        pty_.Hold(lateMs, stop_);
    return line_.Send(out, lateMs == 0);
}

bool TNorvetLoaderSim::ReadLine(std::string& line, int realMs)
{
    // The limit is in real time, polled in steps of 5 ms. What follows the CR stays in pending_
    // for the next call, and a line already complete is returned even when the limit has passed.
    const auto deadline = Clock::now() + std::chrono::milliseconds(realMs);
    for (;;) {
        const auto cr = pending_.find(static_cast<char>(kNorvetCr));
        if (cr != std::string::npos) {
            line = pending_.substr(0, cr + 1);
            pending_.erase(0, cr + 1);
            log_.Received(line);
            return true;
        }
        if (stop_ || Clock::now() > deadline)
            return false;
        line_.Receive(pending_, 5);
    }
}

void TNorvetLoaderSim::RunSending(const CByteArray& image, unsigned char lead)
{
    const TNorvetImageSize* size = image.size() > 3 ? NorvetImageSizeFromCode(image[3]) : nullptr;
    if (!SendFrame(NorvetFrame(kNorvetEnq, kAnyDevice, std::string("1Wp") + (size ? size->sizeField : "01FA"))))
        return Fail("the request could not be sent");
    std::string reply;
    if (!ReadLine(reply, kNorvetLoaderReplyMs))
        return Fail("no answer to the download request");
    // An acceptance is 7 bytes: lead, two of device, '0', and three of trailer. A refusal with an
    // NG digit carries "20" and the digit, which makes 9.
    if (reply.size() != 7 || static_cast<unsigned char>(reply[0]) != kNorvetAck || reply[3] != '0')
        return Fail("the download request was refused");
    if (!SendFrame(NorvetFrame(lead, kAnyDevice, "0" + std::string(image.begin(), image.end()))))
        return Fail("the block could not be sent");
    if (!ReadLine(reply, kNorvetLoaderReplyMs))
        return Fail("no answer to the block");
}

void TNorvetLoaderSim::RunReceiving()
{
    if (!SendFrame(NorvetFrame(kNorvetEnq, kAnyDevice, std::string("0Rp") + kNorvetAnySizeField)))
        return Fail("the request could not be sent");
    std::string reply;
    if (!ReadLine(reply, kNorvetLoaderReplyMs))
        return Fail("no answer to the upload request");
    const auto* bytes = reinterpret_cast<const unsigned char*>(reply.data());
    const TNorvetImageSize* size = reply.size() == 11 ? NorvetImageSizeFromFieldChar(bytes[5]) : nullptr;
    if (!size || bytes[0] != kNorvetAck || bytes[3] != '1' ||
        NorvetCheckFrame(bytes, reply.size()) != TNorvetFrameCheck::Ok)
        return Fail("the answer to the upload request is not valid");
    if (!SendFrame(NorvetFrame(kNorvetEnq, kAnyDevice, "0R")))
        return Fail("the block request could not be sent");
    std::string block;
    // The image may hold a CR of its own, so the block is taken by count: 4 bytes ahead of the
    // image and 3 behind.
    const auto length = static_cast<std::size_t>(size->imageSize) + 7;
    if (!ReadCount(block, length, kNorvetLoaderReplyMs))
        return Fail("the block did not come whole");
    log_.Received(block);
    const auto* b = reinterpret_cast<const unsigned char*>(block.data());
    if (b[0] != kNorvetAck || b[3] != '0' || NorvetCheckFrame(b, block.size()) != TNorvetFrameCheck::Ok)
        return Fail("the block is not valid");
    Keep(CByteArray(b + 4, b + length - 3));
}
