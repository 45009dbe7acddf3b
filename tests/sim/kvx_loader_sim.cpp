/*
 * Plays the loader's side of a program transfer in an exchange handed to Start. Both directions
 * open with SendRequest, which must see its echoes and the acknowledgement before program bytes
 * move. A step that times out ends the exchange through Fail.
 */
#include "sim/kvx_loader_sim.h"

#include <chrono>
#include <thread>

#include "families/kvx/kvx_frame.h"

namespace {

constexpr int kKvxLoaderReplyMs = 10000;
const std::string kAcknowledge = std::string("c") + kKvxCr;

} // namespace

std::string TKvxLoaderSim::Echoed() const
{
    std::lock_guard lock(mutex_);
    return echoed_;
}

// Sends the next character after one came back for the last. The echo is kept for Echoed, not
// compared, so a wrong one does not stop the request; the acknowledgement must match exactly.
bool TKvxLoaderSim::SendRequest(const std::string& line)
{
    for (char c : line) {
        if (!line_.Send(std::string(1, c)))
            return false;
        std::string echo;
        if (!ReadCount(echo, 1, kKvxLoaderReplyMs))
            return false;
        std::lock_guard lock(mutex_);
        echoed_ += echo;
    }
    std::string ack;
    return ReadCount(ack, kAcknowledge.size(), kKvxLoaderReplyMs) && ack == kAcknowledge;
}

void TKvxLoaderSim::StartAsking(unsigned count, char letter, const std::string& tail)
{
    Start([this, count, letter, tail] {
        if (!SendRequest(letter + KvxNibbles(count, 4) + tail + kKvxCr))
            Fail("the request was not echoed and acknowledged");
        else if (std::string bytes; !ReadCount(bytes, count, kKvxLoaderReplyMs))
            Fail("the program did not come whole");
        else
            Keep(CByteArray(bytes.begin(), bytes.end()));
    });
}

void TKvxLoaderSim::StartSending(const CByteArray& image, int stopAfter, char letter, int heldUpMs)
{
    // The image is captured by value, so the exchange does not depend on the caller's copy.
    Start([this, image, stopAfter, letter, heldUpMs] {
        if (!SendRequest(letter + KvxNibbles(static_cast<uint32_t>(image.size()), 4) + kKvxCr)) {
            Fail("the request was not echoed and acknowledged");
        } else {
            // The request announces the full size whatever `stopAfter` says: 10 for a 2048-byte
            // image sends 10 bytes and awaits no acknowledgement.
            const std::size_t n = stopAfter < 0 ? image.size() : std::min(image.size(), static_cast<std::size_t>(stopAfter));
            const std::string bytes(image.begin(), image.begin() + static_cast<long>(n));
            if (heldUpMs > 0) {
                line_.Send(bytes.substr(0, n / 2));
                std::this_thread::sleep_for(std::chrono::milliseconds(heldUpMs));
                line_.Send(bytes.substr(n / 2));
            } else {
                line_.Send(bytes);
            }
            std::string ack;
            if (stopAfter < 0 && !(ReadCount(ack, kAcknowledge.size(), kKvxLoaderReplyMs) && ack == kAcknowledge))
                Fail("the program was not acknowledged");
        }
    });
}
