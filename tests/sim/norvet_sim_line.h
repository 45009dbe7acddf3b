#pragma once
// What the simulated Norvet-series PLC and hand-held loader share: the far end of the line with
// an optional line time (bytes take 11 bit times each way, as on a real serial line), the faults
// a test can script into what they send, and program images to transfer.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/arrays.h"
#include "sim/pty_pair.h"

class TNorvetSimLine {
public:
    using Clock = std::chrono::steady_clock;

    explicit TNorvetSimLine(TPtyPair& pty) : pty_(pty) {}
    TPtyPair& Pty() { return pty_; }
    const TPtyPair& Pty() const { return pty_; }

    // 0 (the default) passes bytes at once; otherwise every byte takes 11 bit times at the rate,
    // on the link's clock (a test that runs the link's time-outs short runs the line short too).
    void SetBaud(int baud);
    Clock::duration ByteTime() const;

    // Waits up to realMs for bytes and appends what came to pending (at most `most`); false when
    // none came. A byte the port wrote comes once the port can no longer take it back (a purge of
    // what it has not sent, PurgeOutput), shortly before its time on the port's line; one it took
    // back never. A device that answers each byte as it arrives (an echo) takes them one by one,
    // so that each answer starts at its own byte's arrival.
    bool Receive(std::string& pending, int realMs, std::size_t most = static_cast<std::size_t>(-1));
    // Waits until the bytes received so far would have come in over the line.
    void AwaitReceived();
    // How often the port that sent the bytes of the last Receive let its line run empty in the
    // middle of a stream since the Receive before (PseudoTerminalStreamPauses).
    unsigned long PausesBefore() const;
    // Sends at the line's pace, after whatever is still coming in and what this end sent before;
    // false when the pty refuses. The bytes are written ahead and the port at the other end
    // holds each until its time (AnnouncePseudoTerminalBytes): no wake-up of this thread's lies
    // between a request and its answer. An answer (`promptly`) starts as soon as the line allows: a
    // thread woken late is not a PLC slow to turn round, so a lag of this thread's (at most
    // kForgivenLag) is taken back by sending what the line would have delivered meanwhile at once.
    // A reply held back on purpose (a late-reply fault) is sent with `promptly` false.
    bool Send(const std::string& bytes, bool promptly = true);
    // Sends as Send does, starting at `from` at the earliest (after what this end sent before),
    // whatever is still coming in: a device of the line that sends on its own (a repeater sending a
    // reply again) does not wait for the port's frame to end.
    bool SendFrom(const std::string& bytes, Clock::time_point from);
    // When the first byte that the last Receive gave arrived (now, for a byte of no time).
    Clock::time_point FirstArrival() const;
    // When an answer sent now would start at the earliest: once what came in has, and what this end
    // sent before has gone.
    Clock::time_point NextStart() const;
    static constexpr std::chrono::milliseconds kForgivenLag {50};
    // A test of the line itself forgives more, so that a thread held up longer on a busy machine
    // still tells what the line does.
    void SetForgivenLag(Clock::duration lag);
    // When the last byte sent so far arrives at the other end.
    Clock::time_point SentUntil() const;
    // Every byte sent goes into the pty only at its time, as a real line hands it over, for a
    // client that reads the pty itself and keeps no line of its own (a program of its own, or a
    // port on the plain line of a real device). Off at the start: the bytes go ahead, announced.
    void SetDeliveredAtTheirTime(bool on);
    // A long send goes into the pty in pieces, never more than kMostAhead bytes ahead of the line.
    static constexpr std::size_t kPiece = 512;
    static constexpr std::size_t kMostAhead = 2048;
    // What is sent from BeginOneWrite to EndOneWrite (noise ahead of an answer, a copy of the last
    // answer, the answer, a copy right behind it) goes into the pty in one write at the end, each
    // piece at its own time on the line: what a device sends at one moment is there together, and
    // its thread held up between two of its sends puts no gap between them that the line does not
    // have. A send that would take it beyond kMostAhead, or one at their time, first writes what
    // it gathered; so does FlushOneWrite (before a hold on purpose). Nests.
    void BeginOneWrite();
    bool EndOneWrite();
    bool FlushOneWrite();
    // This thread is held up by `late` of real time before each of its writes into the pty, once
    // the line time of what it writes is fixed (a busy machine): a test of what the program sees
    // of a device whose thread comes late.
    void SetThreadLate(Clock::duration late);

private:
    // `count` bytes came, the last arriving at `lastArrival` by the port's line.
    void Arrived(std::size_t count, Clock::time_point lastArrival, Clock::time_point now);

    TPtyPair& pty_;
    std::string held_;             // taken from the pty, not yet let through
    std::uint64_t heldFrom_ = 0;   // the port's count of the first of them
    mutable std::mutex mutex_;
    int baud_ = 0;
    Clock::time_point received_ {};   // when the last byte read would have arrived
    Clock::time_point sendFree_ {};   // when the last byte sent has arrived at the other end
    unsigned long portPauses_ = 0, pausesBefore_ = 0;
    Clock::duration forgivenLag_ {kForgivenLag};
    bool atTheirTime_ = false;
    Clock::time_point firstArrival_ {};
    // Sends from `start` (under the lock the caller took it, the line's end moved past it).
    bool SendStarting(const std::string& bytes, Clock::time_point start, Clock::duration byteTime, bool atTheirTime);
    // Writes a piece into the pty, or keeps it for the one write under way.
    bool WritePiece(const std::string& bytes, Clock::time_point lastByteAt, std::chrono::nanoseconds byteTime);
    bool WriteNow(const std::string& bytes, Clock::time_point lastByteAt, std::chrono::nanoseconds byteTime);
    void ComeLate() const;
    // Of this thread only: the pieces of the one write under way and how deep it nests.
    std::vector<TPtyPair::TPiece> oneWrite_;
    int oneWriteDepth_ = 0;
    Clock::duration threadLate_ {};
};

// One fault scripted into what a simulated device sends.
struct TNorvetSimFault {
    enum Kind {
        kSilent,        // send nothing (the device did not take the request)
        kLost,          // the frame lost on its way: the device did what it answers, the port gets nothing
        kWrongBcc,      // a block check that does not match
        kNg,            // an NG reply: ACK, device, '2', '0', digit
        kNak,           // a NAK reply: NAK, device, '0', '0', digit
        kWrongLead,     // a first byte that is neither ENQ, ACK nor NAK (block check made right)
        kGarbledData,   // the first data character replaced by 'G' (block check made right)
        kTruncated,     // only the first half, without CR
        kTooLong,       // 16 more data bytes than announced (block check made right)
        kLate,          // the frame unchanged, sent `lateMs` (on the link's clock) late
        kNoText,        // lead and device only, cut before the status (block check made right)
        kNoiseAhead,    // a line of noise (no lead byte of the protocol) at once, the frame `lateMs` later
        kDoubled,       // the frame twice, the copy right behind it
        kCopiedLater,   // the frame, and a copy of it in a send of its own once the next frame has
                        // begun to come in, `lateMs` (the link's clock; copyUs finer) after its
                        // first byte (a repeater or radio modem sending again)
        kHeldForNextFrame,   // the frame unchanged, held until the device has taken the next frame
                             // whole, and sent then, ahead of that frame's answer: an answer that
                             // comes after the next request, ordered by it, not by a time
        kCopiedAhead,   // the frame, and a copy of it held until the device has taken `frames` more
                        // frames of the user's whole (not the link's own steps: its frames with a
                        // wrong check and its step reads), sent then ahead of the last one's answer
                        // (a repeater or radio modem sending again, ordered by the requests)
    };
    Kind kind = kSilent;
    char digit = '0';
    int after = 0;   // frames sent unchanged first
    int times = 1;   // frames it changes; -1 for every one
    int lateMs = 0;  // kLate, kNoiseAhead: how late
    int gapMs = 0;   // kLate: above 0, the frame goes in two halves, the second this much later
    int copyUs = 0;  // kCopiedLater: microseconds added to lateMs
    int frames = 1;  // kCopiedAhead: frames taken in before the copy goes
    // The fault aims at the answers to the link's own steps (frames whose block check failed, its
    // step reads), which the other faults leave alone; it leaves the other answers alone.
    bool checkFailures = false;
};

// The scripted faults of a device, applied in order to each frame it sends.
class TNorvetFaultQueue {
public:
    void Add(const TNorvetSimFault& fault);
    void Clear();
    // The frame as it goes out: changed by the fault due now, empty for silence; `lateMs` is
    // how long (on the link's clock) to hold it back first, `gapMs` (when asked) how long to hold
    // back its second half; `lost` (when asked) tells a frame lost on its way from silence; `ahead`
    // (when asked) is what goes at once, ahead of the frame and its lateness.
    // `checkFailure`: the frame answers one whose block check failed.
    // `copyUs` (when asked) is, for a frame whose copy comes after the next frame has begun, how
    // long after that frame's first byte (microseconds of the link's clock; -1 for none).
    // `heldForNextFrame` (when asked): the frame waits for the next frame to be taken whole.
    // `copyAfterFrames` (when asked): a copy of the frame goes once this many more frames have been
    // taken whole (0: none).
    std::string Apply(const std::string& frame, int& lateMs, int* gapMs = nullptr, bool* lost = nullptr,
                      std::string* ahead = nullptr, bool checkFailure = false, long* copyUs = nullptr,
                      bool* heldForNextFrame = nullptr, int* copyAfterFrames = nullptr);

private:
    std::mutex mutex_;
    std::vector<TNorvetSimFault> faults_;
};

// A program image of the size code (0, 1, 2 for 508, 1020, 2044 bytes) with its size code and
// check value in place; its bytes follow the seed and include CR and zero bytes.
CByteArray NorvetSimImage(int sizeCode, unsigned seed = 1);

// Simulated devices record what passed, for the tests to read.
class TNorvetSimLog {
public:
    void Received(const std::string& frame);
    void Sent(const std::string& frame);
    std::vector<std::string> ReceivedFrames() const;
    std::vector<std::string> SentFrames() const;
    static std::string FirstOf(const std::vector<std::string>& frames) { return frames.empty() ? "(none)" : frames.front(); }
    static std::string LastOf(const std::vector<std::string>& frames) { return frames.empty() ? "(none)" : frames.back(); }
    // The turns of the line: every frame taken in and every reply once handed whole to the line,
    // in order, each with the port's empty reads so far (PseudoTerminalReadTimeOuts). Between a
    // frame taken in and the reply to it the PLC owes the answer; from a reply handed to the next
    // frame taken in, the port has the turn, and a read of it that came back empty then was the
    // port waiting for a line with nothing owed on it.
    struct TTurn {
        bool reply = false;
        std::string frame;
        unsigned long emptyReads = 0;
    };
    void Turn(bool reply, const std::string& frame, unsigned long emptyReads);
    std::vector<TTurn> Turns() const;
    // The turns once the last of them is a reply: the PLC's thread logs a reply after handing it
    // to the line, so a port that has read it whole may look before it is logged. Waits for that
    // (for `cap` at most, where no reply comes) and gives the turns as they are then.
    std::vector<TTurn> TurnsEndingWithAReply(std::chrono::milliseconds cap) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable turned_;
    std::vector<std::string> received_, sent_;
    std::vector<TTurn> turns_;
};
