#include "sim/norvet_sim_line.h"

#include <algorithm>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include "families/norvet/norvet_code_file.h"
#include "families/norvet/norvet_frame.h"
#include "platform/serial/serial_port.h"
#include "sim/pty_line.h"

void TNorvetSimLine::SetBaud(int baud)
{
    std::lock_guard lock(mutex_);
    baud_ = baud;
}

void TNorvetSimLine::SetForgivenLag(Clock::duration lag)
{
    std::lock_guard lock(mutex_);
    forgivenLag_ = lag;
}

void TNorvetSimLine::SetDeliveredAtTheirTime(bool on)
{
    std::lock_guard lock(mutex_);
    atTheirTime_ = on;
}

TNorvetSimLine::Clock::time_point TNorvetSimLine::SentUntil() const
{
    std::lock_guard lock(mutex_);
    return sendFree_;
}

TNorvetSimLine::Clock::duration TNorvetSimLine::ByteTime() const
{
    std::lock_guard lock(mutex_);
    if (baud_ <= 0)
        return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(static_cast<long long>(11.0e9 * PseudoTerminalClockScale() / baud_)));
}

bool TNorvetSimLine::Receive(std::string& pending, int realMs, std::size_t most)
{
    const auto giveUp = Clock::now() + std::chrono::milliseconds(realMs);
    for (;;) {
        if (held_.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now()).count();
            if (!pty_.AwaitInput(static_cast<int>(std::max<long long>(left, 0))))
                return false;
        }
        // Everything the pty has is taken at once, and held until the port can no longer take it
        // back (PurgeOutput): a byte is let through once it is less than the transmitter's few
        // characters away from arriving.
        char buf[4096];
        for (;;) {
            const std::uint64_t offset = PseudoTerminalBytesTaken(pty_.DevicePath());
            const long n = pty_.Take(buf, sizeof buf);
            if (n <= 0)
                break;
            if (held_.empty())
                heldFrom_ = offset;
            held_.append(buf, static_cast<std::size_t>(n));
        }
        // The time is taken first: a byte due by then is past any purge the port makes after the
        // look at what it withdrew.
        const auto now = Clock::now();
        std::vector<TPortByteArrival> arrivals;
        PseudoTerminalPortBytes(pty_.DevicePath(), heldFrom_, held_.size(), arrivals);
        std::size_t due = 0, delivered = 0;
        Clock::time_point lastArrival {};
        while (due < held_.size() && delivered < most && (arrivals[due].withdrawn || arrivals[due].kept <= now)) {
            if (!arrivals[due].withdrawn) {
                pending += held_[due];
                lastArrival = arrivals[due].at;
                if (delivered == 0) {
                    std::lock_guard lock(mutex_);
                    firstArrival_ = arrivals[due].at == Clock::time_point::min() ? now : arrivals[due].at;
                }
                ++delivered;
            }
            ++due;
        }
        held_.erase(0, due);
        heldFrom_ += due;
        if (delivered > 0) {
            Arrived(delivered, lastArrival, now);
            return true;
        }
        if (!held_.empty()) {
            if (now >= giveUp)
                return false;
            std::this_thread::sleep_until(std::min(giveUp, arrivals[due].kept));
        }
    }
}

void TNorvetSimLine::Arrived(std::size_t count, Clock::time_point lastArrival, Clock::time_point now)
{
    const auto byteTime = ByteTime();
    // The port that wrote them keeps the line time of the bytes: the last is in when its time
    // on the port's line has come. When that lies long ago (this thread was held up past what is
    // forgiven), the bytes are taken to start over the line now (or when it is free again), one
    // byte time after another.
    const unsigned long portPauses = PseudoTerminalStreamPauses(pty_.DevicePath());
    std::lock_guard lock(mutex_);
    // Without a line time of its own the device still answers nothing before the port's line has
    // brought it the bytes: a device sees the last bytes a few characters ahead (once the port
    // can no longer take them back).
    const bool portKnows = lastArrival + forgivenLag_ >= now;
    pausesBefore_ = portPauses >= portPauses_ ? portPauses - portPauses_ : 0;
    portPauses_ = portPauses;
    received_ = portKnows ? std::max(received_, lastArrival)
                          : std::max(received_, now) + byteTime * static_cast<long>(count);
}

unsigned long TNorvetSimLine::PausesBefore() const
{
    std::lock_guard lock(mutex_);
    return pausesBefore_;
}

void TNorvetSimLine::AwaitReceived()
{
    Clock::time_point until;
    {
        std::lock_guard lock(mutex_);
        until = received_;
    }
    std::this_thread::sleep_until(until);
}

TNorvetSimLine::Clock::time_point TNorvetSimLine::FirstArrival() const
{
    std::lock_guard lock(mutex_);
    return firstArrival_;
}

TNorvetSimLine::Clock::time_point TNorvetSimLine::NextStart() const
{
    std::lock_guard lock(mutex_);
    return std::max(received_, sendFree_);
}

bool TNorvetSimLine::SendFrom(const std::string& bytes, Clock::time_point from)
{
    const auto byteTime = ByteTime();
    Clock::time_point start;
    bool atTheirTime = false;
    {
        std::lock_guard lock(mutex_);
        // As an answer: a lag of this thread's within what is forgiven is taken back.
        const auto now = Clock::now();
        start = std::max(from, sendFree_);
        if (start + forgivenLag_ < now)
            start = now;
        sendFree_ = start + byteTime * static_cast<long>(bytes.size());
        atTheirTime = atTheirTime_;
    }
    if (byteTime == Clock::duration::zero()) {
        // No line time: the bytes are there at `from`, all at once.
        {
            std::lock_guard lock(mutex_);
            sendFree_ = std::max(sendFree_, start + std::chrono::nanoseconds(bytes.size()));
        }
        if (atTheirTime) {
            if (!FlushOneWrite())
                return false;
            std::this_thread::sleep_until(start);
            return WriteNow(bytes, start + std::chrono::nanoseconds(bytes.size()), std::chrono::nanoseconds(1));
        }
        return WritePiece(bytes, start + std::chrono::nanoseconds(bytes.size()), std::chrono::nanoseconds(1));
    }
    return SendStarting(bytes, start, byteTime, atTheirTime);
}

bool TNorvetSimLine::Send(const std::string& bytes, bool promptly)
{
    const auto byteTime = ByteTime();
    // Without a line time the bytes are there at once, from now (after a copy sent ahead of them).
    if (byteTime == Clock::duration::zero()) {
        Clock::time_point start;
        {
            std::lock_guard lock(mutex_);
            start = std::max(sendFree_, Clock::now());
            sendFree_ = start + std::chrono::nanoseconds(bytes.size());
        }
        return WritePiece(bytes, start + std::chrono::nanoseconds(bytes.size()), std::chrono::nanoseconds(1));
    }
    Clock::time_point start;
    bool atTheirTime = false;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        start = std::max(received_, sendFree_);
        if (!promptly || start + forgivenLag_ < now)
            start = std::max(start, now);
        sendFree_ = start + byteTime * static_cast<long>(bytes.size());
        atTheirTime = atTheirTime_;
    }
    return SendStarting(bytes, start, byteTime, atTheirTime);
}

bool TNorvetSimLine::SendStarting(const std::string& bytes, Clock::time_point start, Clock::duration byteTime,
                                  bool atTheirTime)
{
    std::size_t gathered = 0;
    for (const TPtyPair::TPiece& piece : oneWrite_)
        gathered += piece.bytes.size();
    if (atTheirTime || gathered + bytes.size() > kMostAhead) {
        if (!FlushOneWrite())
            return false;
    } else if (oneWriteDepth_ > 0) {
        return WritePiece(bytes, start + byteTime * static_cast<long>(bytes.size()),
                          std::chrono::duration_cast<std::chrono::nanoseconds>(byteTime));
    }
    if (atTheirTime) {
        // Each byte goes in at its time and says so: a port that asks what had come by an
        // earlier moment (before its request was whole) does not count it.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            std::this_thread::sleep_until(start + byteTime * static_cast<long>(i + 1));
            const auto at = std::max(start + byteTime * static_cast<long>(i + 1), Clock::now());
            if (!pty_.WriteAll(bytes.substr(i, 1), 2000, at, std::chrono::duration_cast<std::chrono::nanoseconds>(byteTime)))
                return false;
        }
        return true;
    }
    // The bytes go into the pty ahead of their time, each with the time it reaches the other
    // end, one byte time after the one before; the port there takes none before its time. At
    // most kMostAhead bytes are ahead of the line, so the pty's buffer never fills.
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const std::size_t piece = std::min(kPiece, bytes.size() - sent);
        const std::size_t end = sent + piece;
        if (end > kMostAhead)
            std::this_thread::sleep_until(start + byteTime * static_cast<long>(end - kMostAhead));
        if (!WriteNow(bytes.substr(sent, piece), start + byteTime * static_cast<long>(end),
                      std::chrono::duration_cast<std::chrono::nanoseconds>(byteTime)))
            return false;
        sent = end;
    }
    return true;
}

void TNorvetSimLine::BeginOneWrite()
{
    ++oneWriteDepth_;
}

bool TNorvetSimLine::EndOneWrite()
{
    if (oneWriteDepth_ > 0 && --oneWriteDepth_ > 0)
        return true;
    return FlushOneWrite();
}

bool TNorvetSimLine::FlushOneWrite()
{
    if (oneWrite_.empty())
        return true;
    ComeLate();
    const bool written = pty_.WritePieces(oneWrite_, 2000);
    oneWrite_.clear();
    return written;
}

void TNorvetSimLine::SetThreadLate(Clock::duration late)
{
    std::lock_guard lock(mutex_);
    threadLate_ = late;
}

void TNorvetSimLine::ComeLate() const
{
    Clock::duration late {};
    {
        std::lock_guard lock(mutex_);
        late = threadLate_;
    }
    if (late > Clock::duration::zero())
        std::this_thread::sleep_for(late);
}

bool TNorvetSimLine::WritePiece(const std::string& bytes, Clock::time_point lastByteAt, std::chrono::nanoseconds byteTime)
{
    if (oneWriteDepth_ > 0) {
        oneWrite_.push_back({bytes, lastByteAt, byteTime});
        return true;
    }
    return WriteNow(bytes, lastByteAt, byteTime);
}

bool TNorvetSimLine::WriteNow(const std::string& bytes, Clock::time_point lastByteAt, std::chrono::nanoseconds byteTime)
{
    ComeLate();
    return pty_.WriteAll(bytes, 2000, lastByteAt, byteTime);
}

void TNorvetFaultQueue::Add(const TNorvetSimFault& fault)
{
    std::lock_guard lock(mutex_);
    faults_.push_back(fault);
}

void TNorvetFaultQueue::Clear()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

namespace {

// The frame rebuilt around a new text with a block check that matches.
std::string Reframe(unsigned char lead, const std::string& frame, const std::string& text)
{
    return NorvetFrame(lead, frame.substr(1, 2), text);
}

std::string Changed(const TNorvetSimFault& fault, const std::string& frame)
{
    const std::string text = frame.size() >= 6 ? frame.substr(3, frame.size() - 6) : std::string();
    const auto lead = static_cast<unsigned char>(frame.empty() ? 0 : frame[0]);
    switch (fault.kind) {
    case TNorvetSimFault::kSilent:
    case TNorvetSimFault::kLost:
        return std::string();
    case TNorvetSimFault::kWrongBcc: {
        std::string wrong = frame;
        if (wrong.size() >= 3)
            wrong[wrong.size() - 2] = wrong[wrong.size() - 2] == '0' ? '1' : '0';
        return wrong;
    }
    case TNorvetSimFault::kNg:
        return Reframe(kNorvetAck, frame, std::string("20") + fault.digit);
    case TNorvetSimFault::kNak:
        return Reframe(kNorvetNak, frame, std::string("00") + fault.digit);
    case TNorvetSimFault::kWrongLead:
        return Reframe('?', frame, text);
    case TNorvetSimFault::kGarbledData: {
        std::string garbled = text;
        if (garbled.size() > 1)
            garbled[1] = 'G';
        else if (!garbled.empty())
            garbled[0] = '9';
        return Reframe(lead, frame, garbled);
    }
    case TNorvetSimFault::kTruncated:
        return frame.substr(0, frame.size() / 2);
    case TNorvetSimFault::kTooLong:
        return Reframe(lead, frame, text + std::string(16, '0'));
    case TNorvetSimFault::kLate:
    case TNorvetSimFault::kNoiseAhead:
        return frame;
    case TNorvetSimFault::kNoText:
        return Reframe(lead, frame, std::string());
    case TNorvetSimFault::kDoubled:
        return frame + frame;
    case TNorvetSimFault::kCopiedLater:
    case TNorvetSimFault::kHeldForNextFrame:
    case TNorvetSimFault::kCopiedAhead:
        return frame;
    }
    return frame;
}

} // namespace

std::string TNorvetFaultQueue::Apply(const std::string& frame, int& lateMs, int* gapMs, bool* lost,
                                     std::string* ahead, bool checkFailure, long* copyUs, bool* heldForNextFrame,
                                     int* copyAfterFrames)
{
    lateMs = 0;
    if (heldForNextFrame)
        *heldForNextFrame = false;
    if (copyAfterFrames)
        *copyAfterFrames = 0;
    if (copyUs)
        *copyUs = -1;
    if (ahead)
        ahead->clear();
    if (gapMs)
        *gapMs = 0;
    if (lost)
        *lost = false;
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->checkFailures != checkFailure)
            continue;
        if (it->after > 0) {
            --it->after;
            return frame;
        }
        const TNorvetSimFault fault = *it;
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
        // Any fault may come late; a late frame keeps its time.
        lateMs = fault.lateMs;
        if (fault.kind == TNorvetSimFault::kLate) {
            if (gapMs)
                *gapMs = fault.gapMs;
        }
        if (fault.kind == TNorvetSimFault::kNoiseAhead) {
            lateMs = fault.lateMs;
            if (ahead)
                *ahead = "\x7Fnoise\r";
        }
        if (lost)
            *lost = fault.kind == TNorvetSimFault::kLost;
        if (heldForNextFrame)
            *heldForNextFrame = fault.kind == TNorvetSimFault::kHeldForNextFrame;
        if (copyAfterFrames && fault.kind == TNorvetSimFault::kCopiedAhead)
            *copyAfterFrames = std::max(fault.frames, 1);
        if (fault.kind == TNorvetSimFault::kCopiedLater) {
            // Its time is the copy's, not the frame's.
            lateMs = 0;
            if (copyUs)
                *copyUs = 1000L * fault.lateMs + fault.copyUs;
        }
        return Changed(fault, frame);
    }
    return frame;
}

CByteArray NorvetSimImage(int sizeCode, unsigned seed)
{
    const TNorvetImageSize* size = NorvetImageSizeFromCode(sizeCode);
    CByteArray image(static_cast<std::size_t>(size ? size->imageSize : 508));
    unsigned x = seed * 2654435761u + 12345u;
    for (auto& b : image) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    // Bytes that a reader taking lines up to CR, or texts up to a zero byte, would trip on.
    image[10] = kNorvetCr;
    image[11] = 0;
    image[image.size() - 1] = kNorvetCr;
    image[2] = 0;
    image[3] = static_cast<unsigned char>(size ? size->sizeCode : 0);
    const unsigned short check = NorvetCalculateCRCC(2, static_cast<unsigned>(image.size() - 1), image, CByteArray());
    image[0] = static_cast<unsigned char>(check >> 8);
    image[1] = static_cast<unsigned char>(check & 0xFF);
    return image;
}

void TNorvetSimLog::Received(const std::string& frame)
{
    std::lock_guard lock(mutex_);
    received_.push_back(frame);
}

void TNorvetSimLog::Sent(const std::string& frame)
{
    std::lock_guard lock(mutex_);
    sent_.push_back(frame);
}

std::vector<std::string> TNorvetSimLog::ReceivedFrames() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> TNorvetSimLog::SentFrames() const
{
    std::lock_guard lock(mutex_);
    return sent_;
}

void TNorvetSimLog::Turn(bool reply, const std::string& frame, unsigned long emptyReads)
{
    {
        std::lock_guard lock(mutex_);
        turns_.push_back({reply, frame, emptyReads});
    }
    turned_.notify_all();
}

std::vector<TNorvetSimLog::TTurn> TNorvetSimLog::TurnsEndingWithAReply(std::chrono::milliseconds cap) const
{
    std::unique_lock lock(mutex_);
    turned_.wait_for(lock, cap, [this] { return !turns_.empty() && turns_.back().reply; });
    return turns_;
}

std::vector<TNorvetSimLog::TTurn> TNorvetSimLog::Turns() const
{
    std::lock_guard lock(mutex_);
    return turns_;
}
