#pragma once
// A simulated Norvet-series PLC on the far end of a pty pair, served by a thread: it answers the
// online commands from its own memory, takes program downloads and gives program uploads, in
// binary and ASCII, and can be told to misbehave (TNorvetSimFault) for the failure paths.
//
// Memory: the bit areas X, Y, M, R and O (numbers of X, Y, M and O with a last digit 0..7), the
// word areas of timer current values 't' and presets 'T', counter current values 'c' and presets
// 'C', data registers 'D', link words 'L', calendar 'W' (year, month, day, weekday, hour,
// minute, second) and error words 'E'. The start-control relay M300 is the run state.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sim/norvet_sim_line.h"

// A Dravon code file of `size` bytes (2768 and whole 2000-byte blocks) with its size and check
// values in place; its program bytes follow the seed and include CR and zero bytes.
CByteArray DravonSimImage(long size, unsigned seed = 1);

// `size` bytes of a repeatable pseudo-random sequence for the simulated program images: the same
// `seed` and `variant` give the same bytes.
CByteArray SimPseudoRandomBytes(std::size_t size, unsigned seed, unsigned variant);

// The family whose answers the simulator gives: the Norvet series, a Lumivex PLC of one extension
// type (16, 19, 20, ...) or a Dravon PLC. What differs from the Norvet series is kept behind
// Family() so that each family's rules stay in one place of the serving code.
enum class TSimFamily { kNorvet, kLumivex, kDravon };

class TNorvetPlcSim {
public:
    explicit TNorvetPlcSim(TPtyPair& pty);
    ~TNorvetPlcSim();
    TNorvetPlcSim(const TNorvetPlcSim&) = delete;
    TNorvetPlcSim& operator=(const TNorvetPlcSim&) = delete;

    void Start();
    void Stop();

    // Frames for "FF" and for this device number are answered; others are left to other PLCs.
    void SetDeviceNumber(int number);
    // A one-to-N line of several PLCs: frames for any of these numbers are answered too (the
    // PLCs share this simulator's memory). Empty: only the device number above.
    void SetFurtherDeviceNumbers(std::vector<int> numbers);
    // Which family's PLC this is (default: the Norvet series); the Lumivex extension type is
    // ignored for the other families.
    void SetFamily(TSimFamily family, int lumivexType = 0);
    TSimFamily Family() const;
    int LumivexType() const;
    // Emulates the line time of the rate (0: none).
    void SetLineRate(int baud) { line_.SetBaud(baud); }
    // The PLC answers at once, at the line's pace, however late its thread wakes
    // (TNorvetSimLine::SetForgivenLag): a test of what the line shows right behind a reply forgives
    // its thread more than kForgivenLag.
    void SetForgivenLag(TNorvetSimLine::Clock::duration lag) { line_.SetForgivenLag(lag); }
    // Its thread comes late to each of its writes into the pty (TNorvetSimLine::SetThreadLate).
    void SetThreadLate(TNorvetSimLine::Clock::duration late) { line_.SetThreadLate(late); }
    // Every byte sent goes into the pty only at its time (TNorvetSimLine::SetDeliveredAtTheirTime),
    // for a program that reads the pty as a real line.
    void SetDeliveredAtTheirTime(bool on) { line_.SetDeliveredAtTheirTime(on); }
    // A block that stops coming is answered "overtime" after this many of the port's read
    // time-outs since its last bytes (kBlockOvertimeReads at the start); 0: the PLC waits for the
    // rest for ever, whatever comes meanwhile is part of it.
    static constexpr unsigned long kBlockOvertimeReads = 3;
    void SetBlockOvertimeReads(unsigned long reads) { blockOvertimeReads_ = reads; }
    // How the PLC frames a program block it waits for: by default it counts the announced length
    // from the first byte after the request, whatever that byte is; framed from its first byte, it
    // lets everything pass (and answers none of it) until the block's start, an ENQ, comes.
    void SetBlockFramedFromItsStart(bool fromStart) { blockFromStart_ = fromStart; }
    // What the PLC let pass while it waited for a block's start, in bytes.
    std::size_t BytesIgnoredBeforeBlocks() const { return ignoredBeforeBlocks_; }
    // A PLC busy for seconds, or a slow modem or radio link: each reply (of every kind, whatever
    // it answers) comes late with the chance `percent` in 100, by a time drawn evenly between
    // `minMs` and `maxMs` on the link's clock; the draws follow `seed`. A reply a scripted fault
    // makes late keeps that fault's time. 0 percent: none.
    void SetLateAtRandom(int percent, int minMs, int maxMs, unsigned seed);
    // The same, each late reply a whole number of the port's read time-outs late, drawn evenly
    // between `minReads` and `maxReads`: it goes as the port's own wait has counted them, so that
    // what the port meets is ordered by its waits, not by when this thread runs.
    void SetLateAtRandomInReadTimeOuts(int percent, int minReads, int maxReads, unsigned seed);
    // The replies sent late at random so far.
    int RepliesLateAtRandom() const { return lateAtRandom_; }
    // A noisy line: each reply (of every kind) is lost on its way with the chance `lostPercent` in
    // 100 (the PLC did what it answers), or comes twice, the copy right behind it, with the chance
    // `doubledPercent`; the draws follow `seed`.
    void SetLostAndDoubledAtRandom(int lostPercent, int doubledPercent, unsigned seed);
    int RepliesLostAtRandom() const { return lostAtRandom_; }
    int RepliesDoubledAtRandom() const { return doubledAtRandom_; }
    // The copies of replies doubled at random come later instead of right behind: each in a send
    // of its own once the next frame has begun to come in, a time drawn evenly between `minUs` and
    // `maxUs` (microseconds of the link's clock) after that frame's first byte, as a repeater or a
    // radio modem that sends again does. A negative minUs: right behind (the start).
    void SetCopiesAfterNextFrame(int minUs, int maxUs);
    // The line sends the PLC's last reply again now, unasked, with nothing else on it (a repeater that
    // sends a reply again once the exchange is over). True once the copy's last byte has reached the
    // port's end of the line; false when no reply was sent yet, or the copy did not go within a minute.
    bool SendAgainNow();
    // Waits until the PLC has taken everything the port wrote and done with it (its answers sent);
    // false when it has not within a minute. A test that counts the frames the PLC took waits for
    // this first.
    bool AwaitReadAll() const { return line_.Pty().AwaitFarEndReadAll(); }
    // What the PLC does with a command frame whose block check fails (the link's step probe, a
    // request garbled on the line): refuses it with NAK, device, "000" (the default), or with NAK,
    // device, "200" (laid out as an NG reply); runs it as if the check were right; or says nothing.
    enum class TCheckFailureAnswer { kNak, kNakAsNg, kRunAsIfRight, kSilent };
    void SetCheckFailureAnswer(TCheckFailureAnswer answer) { checkFailureAnswer_ = answer; }
    // On a one-to-N line, a PLC of its own at device `number` whose replies come late at random
    // (with the chance `percent` in 100, draws following `seed`) while the others answer
    // meanwhile: a late reply is held until the PLCs have taken `framesLate` frames of other
    // devices, and goes out as the last of them has come in, ahead of its answer.
    void SetIndependentlyLateDevice(int number, int percent, int framesLate, unsigned seed);

    void SetBit(char area, int number, bool on);
    bool Bit(char area, int number) const;
    void SetWord(char area, int number, unsigned short value);
    unsigned short Word(char area, int number) const;

    // The start-control relay is the run state: M300 on the Norvet series, M8000 on the others.
    bool Running() const { return Bit('M', RunRelay()); }
    void SetRunning(bool on) { SetBit('M', RunRelay(), on); }
    int RunRelay() const { return Family() == TSimFamily::kNorvet ? 300 : 8000; }
    bool PresetsChanged() const;
    void SetFirmwareVersion(unsigned version);
    // Current and longest scan time, each in whole milliseconds and eighths.
    void SetScanTime(unsigned current, unsigned currentEighths, unsigned longest, unsigned longestEighths);
    void SetHighSpeedCounter(int number, char mode, unsigned long first, unsigned long second);
    // Protection kind: '0' none, '1' no downloads, '2' no downloads nor uploads.
    void SetProtection(char kind, unsigned short code);
    char ProtectionKind() const;
    unsigned short ProtectionCode() const;

    CByteArray Program() const;
    void SetProgram(const CByteArray& image);
    // When false, a downloaded image is taken whatever its check value says.
    void SetCheckImages(bool check);

    // Scripted faults apply, in order, to the replies to the frames the PLC takes in; a frame whose
    // block check fails (the link's step probe, what ends a block) is answered as the PLC answers a
    // bad check (SetCheckFailureAnswer); its answers and those to the link's step reads
    // (NorvetSimIsStepRead) are changed only by the faults that aim at them
    // (TNorvetSimFault::checkFailures) and at random (SetLateAtRandom, SetLostAndDoubledAtRandom).
    void Inject(const TNorvetSimFault& fault) { faults_.Add(fault); }
    // Every request whose command text (after the device number) begins with `text` is answered
    // with an NG reply of that digit from now on, besides those refused before; an empty text
    // refuses nothing any more.
    void RefuseRequests(const std::string& text, char ngDigit);
    void ClearFaults() { faults_.Clear(); }
    // Drops what has come in and not been answered, and any transfer under way (between the
    // cases of a test, after an exchange the program abandoned).
    void ResetLine();
    // Called on the serving thread with each request frame as it has come in, before it is
    // answered: a test acts at a known moment of an exchange (the program waits for the answer
    // meanwhile) and may hold the answer back until it has. Empty: none.
    void SetRequestObserver(std::function<void(const std::string& frame)> observer);
    // Every frame taken in (requests and program blocks) and every frame sent, in order.
    std::vector<std::string> Requests() const { return log_.ReceivedFrames(); }
    std::vector<std::string> Replies() const { return log_.SentFrames(); }
    // The frames taken in and the replies handed whole, in order, with the port's empty reads at
    // each (TNorvetSimLog::Turns).
    std::vector<TNorvetSimLog::TTurn> Turns() const { return log_.Turns(); }
    // The turns once the reply the port has read is logged (TNorvetSimLog::TurnsEndingWithAReply).
    std::vector<TNorvetSimLog::TTurn> TurnsEndingWithAReply() const
    {
        return log_.TurnsEndingWithAReply(std::chrono::seconds(60));
    }
    // The first and the last request, the last reply; "(none)" when there is none, so that a
    // test whose exchange failed early names that rather than reading past the end.
    std::string FirstRequest() const { return TNorvetSimLog::FirstOf(Requests()); }
    std::string LastRequest() const { return TNorvetSimLog::LastOf(Requests()); }
    std::string LastReply() const { return TNorvetSimLog::LastOf(Replies()); }
    // How often the port let the line run empty in the middle of a program block (a block is one
    // frame; a real PLC may take a pause there for its end; PseudoTerminalStreamPauses).
    int PausesInBlocks() const { return pausesInBlocks_; }
    // The PLC waits for a program block (a download's, once it took the request), and the bytes of
    // it that have come so far; or for the data frame of a Lumivex part download.
    bool AwaitingBlock() const { return awaitingBlock_; }
    std::size_t BlockBytesReceived() const { return blockReceived_; }
    // The port has written since the PLC took the last request that announced a block: the block
    // (or what the port sent in its place) is on its way, however little of it this PLC's thread,
    // held up on a busy machine, has read yet. A test that acts while the block goes waits for
    // this, not for BlockBytesReceived.
    bool BlockGoing() const;
    // What the PLC holds besides its program (Program) and what it waits for (AwaitingBlock): its
    // memory, run state, presets and protection, as one text to compare before and after.
    std::string Snapshot() const;

    // ---- Dravon rules (dravon_sim_rules.cpp) -----------------------------------------------
    // The PLC type code, the fifth status character.
    void SetDravonTypeCode(char code);
    // The protect code the PLC holds: 32 hex characters (empty: none was ever written).
    std::string DravonProtectCode() const;
    // The status byte of a timer or counter is the one SetTimerCounterStatus gives.
    // Faults of the Dravon answers: the size an upload acknowledgement announces instead of the
    // program's (0: the program's), and characters left out of each timer and counter reply.
    void SetDravonAnnouncedSize(unsigned size);
    void SetDravonTimerReplyShortBy(int characters);
    // Replies shorter than 3 bytes (ACK and CR only) for the next `count` requests.
    void SetDravonShortReplies(int count);

    // ==== Lumivex rules (lumivex_sim_rules.cpp) ================================================
    // Faults only a Lumivex PLC makes, each applied once to the next reply it fits: an NG reply
    // with a two-digit code (to any command), a reply of 2 bytes (ACK, CR), an upload
    // acknowledgement with a model character or size that is not the PLC's, and a timer and
    // counter reply one operand short.
    enum class TLumivexFault { kNgCode, kShortReply, kBadModelCharacter, kBadSize, kShortTimerCounterReply };
    void InjectLumivex(TLumivexFault fault, int ngCode = 0);
    // Status byte of a timer ('T') or counter ('C'); bit 0 is "preset changed".
    void SetTimerCounterStatus(char area, int number, unsigned char status);
    unsigned char TimerCounterStatus(char area, int number) const;
    // The 8 raw bytes of the protect code last set.
    std::string LumivexProtectCode() const;
    // Confirmations of changed presets taken ("0WQ00000200").
    int PresetConfirmations() const;
    // ==== end of the Lumivex rules ============================================================

private:
    // The whole reply frame to a Dravon command; false when the Norvet-series answer holds.
    bool OnDravonCommand(const std::string& device, const std::string& text, std::string& reply);
    // The reply to a downloaded Dravon image (its size was announced by the request).
    std::string OnDravonImage(const std::string& device, const CByteArray& image);
    char dravonTypeCode_ = '0';
    std::string dravonProtectCode_;
    unsigned dravonAnnouncedSize_ = 0;
    int dravonShortBy_ = 0;
    int dravonShortReplies_ = 0;
    // ---- end of the Dravon rules ---------------------------------------------------------------

    enum class TState { kCommand, kAwaitBlock, kAwaitBlockRequest };
    std::atomic<unsigned long> blockOvertimeReads_ {kBlockOvertimeReads};

    // A download request of the Lumivex and Dravon families that passed the family's own checks:
    // refused while protected or running, else the block of `size` program bytes (twice as many
    // characters in hexadecimal text) is awaited. The reply frame; called with the lock held.
    std::string AcceptProgramWrite(const std::string& device, bool ascii, std::size_t size, bool running);

    // ---- Lumivex rules (lumivex_sim_rules.cpp) ----
    // The reply to a Lumivex command; false when the command is answered as the Norvet series does.
    bool OnLumivexCommand(const std::string& device, const std::string& text, std::string& reply);
    std::string OnLumivexBlock(const std::string& block);
    std::string OnLumivexPartData(const std::string& device, const std::string& text);
    std::string LumivexStatus() const;
    bool TakeLumivexFault(TLumivexFault fault, int* ngCode = nullptr);
    std::vector<std::pair<TLumivexFault, int>> lumivexFaults_;
    std::map<int, unsigned char> timerCounterStatus_;   // 'T' * 10000 + number
    std::string lumivexProtect_ = std::string(8, '\0');
    int presetConfirmations_ = 0;
    bool partPending_ = false;                          // "1Wz" accepted: its data frame comes next
    unsigned long partFields_[5] = {};                  // move from, to, length; write at, length
    // ---- end of the Lumivex rules ----

    void Run();
    // Tells AwaitingBlock what the serving thread waits for now.
    void PublishAwaiting();
    // The reply to one request frame (empty: stay silent).
    std::string OnFrame(const std::string& frame);
    std::string OnCommand(const std::string& device, const std::string& text);
    std::string OnBlock(const std::string& block);
    std::string ReadBytes(char letter, int start, int count, std::string& data);
    std::string WriteBytes(char letter, int start, const std::string& data);
    std::string ReadBitCommand(char letter, int number, std::string& data);
    std::string WriteBitCommand(char letter, int number, char value);
    std::string Protect(const std::string& fields);
    std::string Clear(char kind);
    // False when a fault silenced the reply: the PLC is taken not to have heard the request (a
    // reply lost on its way, kLost, leaves what the request did done). `checkFailure`: the reply
    // answers a frame whose block check failed, which the scripted faults leave alone.
    bool SendReply(const std::string& reply, bool checkFailure = false);
    // A frame of another device than the independently late one came in: its held replies whose
    // time has come go out.
    void OtherDeviceFrame(const std::string& frame);

    // Indexes into the memory; -1 when the number is outside the area.
    int BitIndex(char area, int number) const;
    int WordIndex(char area, int number) const;

    TNorvetSimLine line_;
    TNorvetFaultQueue faults_;
    TNorvetSimLog log_;
    std::thread thread_;
    std::mutex observerMutex_;
    std::function<void(const std::string&)> observer_;
    std::atomic<bool> stop_ {false};
    std::atomic<bool> resetRequested_ {false};
    // SendAgainNow: asked (1), sent and arrived (2), nothing to send (3); the last reply sent whole
    // (serving thread).
    std::atomic<int> sendAgain_ {0};
    std::string lastSent_;
    std::atomic<int> pausesInBlocks_ {0};
    std::atomic<bool> awaitingBlock_ {false};
    std::atomic<std::size_t> blockReceived_ {0};
    // The port's writes (PseudoTerminalPortWrites) when the PLC took the last request that
    // announced a block; none yet: the largest count.
    std::atomic<std::uint64_t> writesBeforeBlock_ {UINT64_MAX};
    std::atomic<bool> blockFromStart_ {false};
    std::atomic<std::size_t> ignoredBeforeBlocks_ {0};
    std::atomic<int> lateAtRandom_ {0};
    std::atomic<int> lostAtRandom_ {0};
    std::atomic<int> doubledAtRandom_ {0};
    std::atomic<TCheckFailureAnswer> checkFailureAnswer_ {TCheckFailureAnswer::kNak};
    bool answeringCheckFailure_ = false;   // the serving thread's own
    int lostPercent_ = 0, doubledPercent_ = 0;
    std::mt19937 lineDraws_;
    // Copies that come after the next frame has begun (SetCopiesAfterNextFrame, kCopiedLater): the
    // range of their delays, and the copy waiting for that frame with its delay (serving thread).
    int copyMinUs_ = -1, copyMaxUs_ = -1;
    std::mt19937 copyDraws_;
    std::string pendingCopy_;
    long pendingCopyUs_ = 0;
    // The copy's time once the next frame has begun; it goes on the line in the order of the
    // times, before or after the answer to that frame (FlushCopy).
    bool copyTimed_ = false;
    TNorvetSimLine::Clock::time_point copyDueAt_ {};
    // Sends the copy whose time has been set when it is due no later than `before`.
    void FlushCopy(TNorvetSimLine::Clock::time_point before);
    // Replies held until the next frame has been taken whole (kHeldForNextFrame), in order, and
    // the copies held for a count of the user's frames (kCopiedAhead) with the frames each still
    // waits for; a frame (`linkStep`: one of the link's own steps) has been taken whole: those due
    // go, ahead of its answer (serving thread).
    std::vector<std::string> heldForNextFrame_;
    std::vector<std::pair<std::string, int>> copiesAhead_;
    void SendHeldForNextFrame(bool linkStep);
    std::string apartDevice_;
    int apartPercent_ = 0, apartFrames_ = 0;
    std::mt19937 apartDraws_;
    std::vector<std::pair<std::string, int>> heldApart_;   // reply, frames of others still to come
    // The random lateness (SetLateAtRandom), drawn by the serving thread under mutex_.
    int latePercent_ = 0, lateMinMs_ = 0, lateMaxMs_ = 0;
    bool lateInReadTimeOuts_ = false;   // the range above counts read time-outs
    std::mt19937 lateDraws_;

    mutable std::mutex mutex_;
    int deviceNumber_ = 0;
    std::vector<int> furtherDevices_;
    std::vector<std::pair<std::string, char>> refused_;   // command text, NG digit
    TSimFamily family_ = TSimFamily::kNorvet;
    int lumivexType_ = 0;
    std::map<char, std::vector<bool>> bits_;
    std::map<char, std::vector<unsigned short>> words_;
    bool presetsChanged_ = false;
    unsigned firmware_ = 0x0120;
    unsigned scan_[4] = {12, 4, 30, 0};
    struct THsc {
        char mode = '0';
        unsigned long first = 0, second = 0;
    };
    std::map<int, THsc> hsc_;
    char protectKind_ = '0';
    unsigned short protectCode_ = 0;
    CByteArray program_;
    bool checkImages_ = true;

    // Transfer state, touched by the serving thread only.
    TState state_ = TState::kCommand;
    bool asciiBlock_ = false;
    int blockSizeCode_ = 0;
    std::size_t blockLength_ = 0;
    std::string replyDevice_;
};

// The link's step read: a read of D0000 of more bytes than a user's reads ask for, or of an odd
// count that none asks for (the one that confirms an answer on a line that shows lines beyond the
// answers), whose answer the link knows by its length.
bool NorvetSimIsStepRead(const std::string& frame);
// The frames of `frames` but the link's own steps: those an ENQ begins whose block check fails (its
// step probe, what ends a block, sent to be refused) and its step reads; the rest stay in order.
std::vector<std::string> WithoutCheckFailures(const std::vector<std::string>& frames);

// Whether `line` is the refusal of a frame whose block check failed (kNorvetStepAnswerLength):
// NAK, a device field, '0' or '2', the code "00", its block check and CR.
bool NorvetIsCheckRefusal(const unsigned char* line, std::size_t length);

// A Lumivex code image of the model (extension type) with `programBytes` of program, its size in
// the function area; the other bytes follow the seed and include CR and zero bytes.
CByteArray LumivexSimImage(int type, std::size_t programBytes, unsigned seed = 1);
