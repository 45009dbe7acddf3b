#pragma once
// A simulated Kvx-line PLC on the far end of a pty pair, served by a thread. It echoes every
// character it receives at once (CR included; not the raw data of an acknowledged one-to-one
// block write), speaks the one-to-one frames and the one-to-N frames (letter + 0x10 and two check
// characters, checked: "d0" when wrong), answers a station selection only for its own station
// and the one-to-N commands only while selected, and can be told to misbehave (TKvxSimFault).
// It executes whatever a line reads as, as the worst PLC would: a field cut short is read from the
// characters that are there, as the smaller number they make ("@08" + CR begins a download of 8
// bytes); only a character that is no nibble character, a wrong check (one-to-N) or a line longer
// than its command is refused (or, by a PLC that reads a line by its command's own characters,
// run as that command: SetReadsByCommand). A data phase has no time limit: until the count it named has
// come, every character is data.
//
// Memory: inputs and outputs by linear index (I160 is index 128), internal relays M0-M637,
// shift registers R0-R255, timers and counters T/C0-T/C255 (bit 15 the contact, the low 14 bits
// the value) with their presets, data registers D0-D399, H0-H255, E0-E255 (24 bits; E0 the error
// register, a 7-digit value). M301 and M302 both set is the run state; counter C47 is the scan
// time; a preset write sets the presets-changed flag and the clear command resets it.
//
// Block addresses: R 0x8060, I 0x8070, Q 0x8090, M 0x80B0, D 0x8200, H 0x8700, counters 0x8A00
// (C0-C47) and timers 0x8A60, the bases of operand texts in upper case; words low byte first.
//
// Program transfer: "@" / "P" takes a program of the count it names (raw, or nibble characters
// each echoed, no data check) and answers "c" after it; "A" / "Q" sends the first `count` bytes
// of the stored image (0xFF beyond it), raw or as nibble characters. The stored image carries its
// capacity mark in byte 2, so a head read of 10 bytes names the size to ask for.
//
// JorvanC commands: block read ("M4") and write ("L4") by area (X, Y, M, R by linear bit, words
// of D, T, C, H low byte first), bit write ("L5"), and a table of at most 50 forced points of X,
// Y and M: search ("M6", "r" replies; past the last point the reply names area 00), force
// ("L6"), release ("L7") and release all ("L80").
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/norvet_sim_line.h"

// A program image of the capacity code (0..7) with its mark and size in bytes 2 and 3; its other
// bytes follow the seed and include CR, zero and 0xFF bytes.
CByteArray KvxSimImage(int capacityCode, unsigned seed = 1);

// One fault scripted into what the simulated PLC sends.
struct TKvxSimFault {
    enum Kind {
        kWrongEcho,      // the echo of a character is another character
        kMissingEcho,    // a character is not echoed (the PLC drops the frame it was taking in)
        kLostEcho,       // a character is taken, its echo lost on the line
        kGarbledEcho,    // a character is taken, its echo garbled on the line (another character)
        kLostCharacter,  // a character is lost on its way to the PLC: nothing taken, nothing
                         // echoed, and the PLC goes on taking the frame or data under way
        kDoubledEcho,    // a character is taken, its echo doubled on the line
        kChatter,        // a wrong echo, then the line keeps sending until the test says
                         // StopChatter
        kNegative,       // "d" + character instead of the reply; with `bytes`, that many characters
                         // of noise follow before its CR
        kWrongLetter,    // the reply's letter is 'z'
        kBadBlockCheck,  // the data check of a one-to-N block read is off by one
        kSilent,         // no reply at all
        kLostReply,      // the reply lost on the line: the PLC sent it, and a data phase it opens is
                         // open (a read's data follow it)
        kLate,           // the reply unchanged, sent lateMs (on the link's clock) late; what comes
                         // meanwhile waits for the PLC (a data phase the reply opens takes it)
        kTruncated,      // the reply cut after its letter, without CR
        kTooShort,       // the reply cut after its letter, with CR
        kStopData,       // the data after an acknowledged read stops after `bytes` bytes
        kDataOnTheWay,   // the driver holds the data after an acknowledged read from `bytes` bytes
                         // on until the port reads for them, every byte before them taken, while
                         // the PLC waits for its next command
        kLostData,       // byte `bytes` of the raw data of a one-to-one write or download is lost on
                         // its way: the PLC waits for one byte more
        kEmptyLinesAhead,   // `bytes` empty lines (a CR each) go ahead of the reply
    };
    Kind kind = kSilent;
    char character = '0';   // kNegative: the error character
    int after = 0;          // echo faults: characters echoed unchanged first; data faults: data
                            // phases sent whole first; others: replies
    int bytes = 0;          // kStopData, kDataOnTheWay
    int lateMs = 0;         // kLate
    // kLate: the reply held until this says so (an event of the test: the user's Cancel given),
    // instead of for lateMs; a minute at most, so that a test whose event never comes fails.
    std::function<bool()> heldUntil {};
};

class TKvxPlcSim {
public:
    explicit TKvxPlcSim(TPtyPair& pty);
    ~TKvxPlcSim();
    TKvxPlcSim(const TKvxPlcSim&) = delete;
    TKvxPlcSim& operator=(const TKvxPlcSim&) = delete;

    void Start();
    void Stop();

    void SetStation(int station);
    bool Selected() const;
    // Emulates the line time of the rate (0: none), 11 bits a byte both ways.
    void SetLineRate(int baud) { line_.SetBaud(baud); }
    // What the PLC sends goes into the pty at its time on the line (TNorvetSimLine::
    // SetDeliveredAtTheirTime), for clients that read the pty as a real line.
    void SetDeliveredAtTheirTime(bool on) { line_.SetDeliveredAtTheirTime(on); }
    // A PLC that drops an unfinished line (a frame without its CR, a data phase short of its
    // count) once the line has been silent `ms` on the link's clock, as the port measures it: by
    // the port's read time-outs, one for each kPortReadTimeoutMs begun (so at least one). 0, the
    // start: it keeps an unfinished line for ever.
    void SetDropUnfinished(int ms);
    // A PLC that reads a line by its command's own characters: what follows them before the CR
    // is not read, so a whole command followed by anything and CR runs as that command. The
    // start: a line longer than its command is refused.
    void SetReadsByCommand(bool on) { readsByCommand_ = on; }

    // Bits by operand letter and number as the user writes them (I, Q, M octal-style; R plain).
    void SetBit(char letter, int number, bool on);
    bool Bit(char letter, int number) const;
    // Words of T, C, D and H.
    void SetWord(char letter, int number, uint16_t value);
    uint16_t Word(char letter, int number) const;
    void SetE(int number, uint32_t value);
    uint32_t E(int number) const;
    void SetPreset(char letter, int number, uint16_t value);
    uint16_t Preset(char letter, int number) const;

    bool Running() const { return Bit('M', 301) && Bit('M', 302); }
    void SetRunning(bool on);
    bool PresetsChanged() const;
    void SetErrorFlags(unsigned flags);
    unsigned ErrorFlags() const;
    // Characters 4, 5 and 6 of the version line, as values 0..15.
    void SetVersionDigits(int d4, int d5, int d6);

    // The stored program image; a new simulator holds a 2048-byte one.
    void SetProgram(const CByteArray& image);
    CByteArray Program() const;
    // Forced points by area letter (X, Y, M) and linear address, in search order.
    struct TForced {
        char area;
        int address;
        bool on;
    };
    void SetForced(char area, int address, bool on);
    std::vector<TForced> Forced() const;

    // Everything the PLC holds (memory, presets, flags, forced points, program and whether it is
    // in the middle of a data phase), as bytes: equal snapshots, nothing changed in between.
    std::string Snapshot() const;

    void Inject(const TKvxSimFault& fault);
    void ClearFaults();
    // The faults injected that have not come about yet: 0 once the last one has.
    std::size_t PendingFaults() const;
    // Ends a chatter; when it returns, nothing more of it is sent.
    void StopChatter();
    // Whether the PLC takes what comes as the data of a write or a download.
    bool InDataPhase() const { return inDataPhase_; }
    // Every command frame taken in and every reply sent (echoes not included), in order. A test
    // that counts them after a command that did not wait for the PLC's answer (a wait the user
    // ended, a frame cut short) waits for AwaitReadAll first.
    std::vector<std::string> Requests() const { return log_.ReceivedFrames(); }
    // Called on the serving thread with each command frame as it has come in, before it is
    // answered: a test acts at a known moment of an exchange (the program waits for the answer
    // meanwhile, its time-outs standing still) and may hold the answer back until it has. Empty:
    // none.
    void SetRequestObserver(std::function<void(const std::string& frame)> observer);
    // Waits until the PLC has taken everything the port wrote and done with it; false when it has
    // not within a minute.
    bool AwaitReadAll() const { return pty_.AwaitFarEndReadAll(); }
    std::vector<std::string> Replies() const { return log_.SentFrames(); }
    // The first and the last request, the last reply; "(none)" when there is none, so that a
    // test whose exchange failed early names that rather than reading past the end.
    std::string FirstRequest() const { return TNorvetSimLog::FirstOf(Requests()); }
    std::string LastRequest() const { return TNorvetSimLog::LastOf(Requests()); }
    std::string LastReply() const { return TNorvetSimLog::LastOf(Replies()); }
    // Every byte that crossed the line either way, echoes and data included.
    std::size_t LineBytes() const { return lineBytes_; }
    // How often the port let the line run empty in the middle of binary program data (the data
    // go as one stream; PseudoTerminalStreamPauses).
    int PausesInData() const { return pausesInData_; }

private:
    enum class TState { kCommand, kRawData, kNibbleData };
    // Where the data of a write goes.
    enum class TTarget { kMemory, kArea, kBits, kProgram };

    void Run();
    void SetState(TState state);
    // Drops an unfinished line once the line has been silent long enough (SetDropUnfinished).
    void DropIfSilent();
    // The raw data under way, a byte lost by a kLostData fault.
    void TakeRawData(std::string& pending);
    void OnCharacter(char c);
    // False when a fault spoilt the echo (the frame under way is dropped).
    bool Echo(char c);
    // The reply to one command frame (empty: stay silent); may start a data phase.
    std::string OnFrame(const std::string& frame);
    std::string OnCommand(char letter, const std::string& params, bool oneToN);
    std::string Reply(char letter, const std::string& payload) const;
    // True when the reply went out as meant (no fault changed or silenced it).
    bool SendReply(std::string reply);
    void FinishBlockWrite();

    std::string ReadValue(char area, int address);
    bool WriteBit(char area, int address);
    std::string JorvanRead(const std::string& params, bool oneToN);
    std::string JorvanWrite(const std::string& params, bool oneToN);
    std::string ForcedSearch(const std::string& params);
    std::string ProgramUpload(unsigned count, bool oneToN);
    // Sends data after an acknowledgement, cut short by a kStopData fault.
    void SendData(std::string data, bool oneToN);
    uint8_t AreaByte(char area, unsigned address, unsigned k);
    void SetAreaByte(char area, unsigned address, unsigned k, uint8_t value);
    bool TakeDataFault(TKvxSimFault::Kind kind, TKvxSimFault& fault);
    uint8_t BlockByte(unsigned address);
    void SetBlockByte(unsigned address, uint8_t value);
    // The first fault of the family (echo or reply faults) once its `after` has run out.
    bool TakeFault(bool echoFault, TKvxSimFault& fault);
    void Chatter();

    TNorvetSimLine line_;
    TPtyPair& pty_;
    TNorvetSimLog log_;
    std::thread thread_;
    std::mutex observerMutex_;
    std::function<void(const std::string&)> observer_;
    std::atomic<bool> stop_ {false};
    std::atomic<std::size_t> lineBytes_ {0};
    std::atomic<int> pausesInData_ {0};
    std::atomic<bool> stopChatter_ {false};
    std::atomic<bool> inDataPhase_ {false};

    mutable std::mutex mutex_;
    int station_ = 0;
    bool selected_ = false;
    std::vector<bool> inputs_, outputs_, relays_, shifts_;
    std::vector<uint16_t> timers_, counters_, data_, h_, timerPresets_, counterPresets_;
    std::vector<uint32_t> e_;
    std::map<unsigned, uint8_t> otherBlock_;
    bool presetsChanged_ = false;
    unsigned errorFlags_ = 0;
    int version_[3] = {1, 2, 3};
    std::vector<TKvxSimFault> faults_;
    CByteArray program_;
    std::vector<TForced> forced_;

    // Serving state, touched by the serving thread only.
    TState state_ = TState::kCommand;
    bool oneToN_ = false;
    std::string frame_;
    std::string dataIn_;
    unsigned blockAddress_ = 0;
    std::size_t blockCount_ = 0;
    TTarget target_ = TTarget::kMemory;
    char targetArea_ = 0;
    unsigned bitCount_ = 0;
    // A kChatter fault goes on until StopChatter.
    bool chattering_ = false;
    // The port's read time-outs at the last thing that passed the line, and how many more of them
    // drop an unfinished line (0: never).
    unsigned long quietFrom_ = 0;
    std::atomic<unsigned long> dropAfterTimeOuts_ {0};
    std::atomic<bool> readsByCommand_ {false};
    // The raw data of the phase under way that crossed the line, and the one a fault loses (-1 none).
    std::size_t rawSeen_ = 0;
    long rawLost_ = -1;
};
