#pragma once
// The PLC network of each COM port: its settings, the 32 device slots of the PLCs reachable on
// it, its communication error counters and the open line; and the table of the four ports.
#include <algorithm>
#include <atomic>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plc/link/communication_data.h"
#include "plc/link/line_state.h"

class CPlc;
class TSerialPort;

inline constexpr int kComPortCount = 4;
inline constexpr int kDeviceSlotCount = 32;
inline constexpr int kCommErrorCounterCount = 43;

// A communication error dialog open on a port. It records itself in the port's network while
// it is open; the reporting functions refresh it.
class ICommErrorDialog {
public:
    virtual ~ICommErrorDialog() = default;
    virtual void UpdateCounters() = 0;
    // The network goes away while the dialog is still recorded: the dialog closes.
    virtual void NetworkClosing() {}
};

class CDevice {
public:
    CPlc* GetPlc() const { return plc_; }
    void SetPlc(CPlc* plc) { plc_ = plc; }
    int GetDeviceNumber() const { return deviceNumber_; }
    void SetDeviceNumber(int number) { deviceNumber_ = number; }

private:
    CPlc* plc_ = nullptr;    // not owned
    int deviceNumber_ = -1;  // -1: free slot
};

// What a download cut in its data phase left of the PLC's program: nothing cut, a program surely
// left incomplete (part of the new one and the fill that ended the phase), or one that may be (the
// link could not tell whether the PLC had begun taking it); or the whole program had gone out when
// the exchange ended, so that the PLC may have taken it and hold the new program.
enum class TProgramCut { kNone, kCertain, kPossible, kWholeSent };

class CPlcNetwork {
public:
    CPlcNetwork();
    ~CPlcNetwork();
    CPlcNetwork(const CPlcNetwork&) = delete;
    CPlcNetwork& operator=(const CPlcNetwork&) = delete;

    CommunicationData& GetCommunicationData() { return data_; }
    const CommunicationData& GetCommunicationData() const { return data_; }

    CDevice* GetDevice(int index);
    CDevice* FindDevice(int deviceNumber);

    // Each value its setter refuses leaves the old setting.
    void SetCommunicationParameters(const std::string& portName, const std::string& baudRate,
                                    const std::string& parity, const std::string& dataLength,
                                    const std::string& stopBits);

    // 0 opened (or already open on a modem call), -1 the line cannot be taken, -3 the settings
    // cannot be applied.
    int OpenPort();
    int OpenComPort(short portIndex, const std::string& baudRate, const std::string& parity,
                    const std::string& dataLength, const std::string& stopBits);
    int ClosePort();   // always 0
    bool IsOpen() const;   // the tests' own

    int GetErrorCount(unsigned char slot) const;
    void IncrementErrorCount(unsigned char slot);
    void ClearErrorCounts();
    // A copy of the 43 counters, for comparing before and after an exchange.
    std::vector<int> SnapshotErrorCounts() const;

    ICommErrorDialog* GetErrorDialog() const { return errorDialog_; }
    void SetErrorDialog(ICommErrorDialog* dialog) { errorDialog_ = dialog; }

    // The PLC on this port may hold the start of a command cut short (its protocol says how to
    // end it). Kept across closing and opening the port: the PLC does not know it was closed.
    bool FrameCut() const { return frameCut_; }
    void SetFrameCut(bool cut) { frameCut_ = cut; }
    // The PLC on this port may be in the middle of a data phase cut short: what it still takes as
    // its data (the fill that ends the phase), to be sent before the next command. Kept as above.
    // The Norvet series keeps here what ends a block the PLC may wait for (its request taken, or
    // the block cut), without FrameCut.
    const std::string& DataPhaseRest() const { return dataPhaseRest_; }
    void SetDataPhaseRest(std::string rest) { dataPhaseRest_ = std::move(rest); }
    // The same of the echoing line (the Kvx line), kept apart: a fill is the PLC's that cut its
    // phase, and a PLC of the other series on the port meanwhile takes none of it. It goes before
    // that line's next command, with FrameCut.
    const std::string& EchoedPhaseRest() const { return echoedPhaseRest_; }
    void SetEchoedPhaseRest(std::string rest) { echoedPhaseRest_ = std::move(rest); }
    // The PLC takes an unknown part of that rest (it may have lost data on the line, or have none
    // left to take): the rest goes until the PLC shows it has left its data phase.
    bool EchoedPhaseRestOpen() const { return echoedPhaseRestOpen_; }
    void SetEchoedPhaseRestOpen(bool open) { echoedPhaseRestOpen_ = open; }
    // The last command on this port went whole to the PLC, and what it did is not known: no
    // answer came, or none that says (a write may have changed the operand). Setting it also
    // forgets ValueReadBack: each command sets it as it begins.
    bool CommandInDoubt() const { return commandInDoubt_; }
    void SetCommandInDoubt(bool doubt)
    {
        commandInDoubt_ = doubt;
        valueReadBack_.reset();
    }
    // What the PLC was read to hold after a write the line failed in the middle of: the value of
    // the write's operand, as the read that followed it found it (none: it was not read).
    std::optional<uint32_t> ValueReadBack() const { return valueReadBack_; }
    void SetValueReadBack(std::optional<uint32_t> value) { valueReadBack_ = value; }
    // The last download on this port was cut in its data phase (TProgramCut); a download sets it
    // back when it begins.
    TProgramCut ProgramCut() const { return programCut_; }
    void SetProgramCut(TProgramCut cut) { programCut_ = cut; }
    // The last reply or character did not come within its budget, so it may still come, in the
    // middle of the next exchange too (DiscardStaleInput; the Norvet series' step probe). Setting
    // it puts every device of the line out of step (InStepDevice).
    bool ReplyOverdue() const { return replyOverdue_; }
    void SetReplyOverdue(bool overdue)
    {
        replyOverdue_ = overdue;
        inStepDevices_.clear();
        if (!overdue) {
            owedBudget_ = 0;
            ForgetOwedAnswers();
        }
    }
    // What the answers to the requests sent since nothing was last owed may look like: the data
    // lengths of the acknowledgements the commands knew, and the longest line of those that did
    // not. A request whose answer can be none of them is told apart by its answer alone.
    void NoteOwedAnswer(int dataLength, int longestLine)
    {
        if (dataLength >= 0) {
            if (std::find(owedDataLengths_.begin(), owedDataLengths_.end(), dataLength) == owedDataLengths_.end())
                owedDataLengths_.push_back(dataLength);
        }
        else
            owedLongestLine_ = std::max(owedLongestLine_, longestLine);
    }
    bool AnswerMayBeOwed(int dataLength, int lineLength) const
    {
        return lineLength <= owedLongestLine_ ||
               std::find(owedDataLengths_.begin(), owedDataLengths_.end(), dataLength) != owedDataLengths_.end();
    }
    void ForgetOwedAnswers()
    {
        owedDataLengths_.clear();
        owedLongestLine_ = 0;
        line_.stepReadsOwed.clear();
    }
    // The longest budget of the replies owed since the line was last in step (the budget of a
    // command as its reply read has it: 500 a read or the status request, more a write or a
    // transfer's end); 0 when none was noted. A PLC that keeps to its commands' budgets owes
    // nothing once the line has been quiet for as long (the quiet after a reply not seen).
    unsigned int OwedBudget() const { return owedBudget_; }
    void NoteOwedBudget(unsigned int budget) { owedBudget_ = std::max(owedBudget_, budget); }
    // While a reply is overdue on a one-to-N line: the devices (by the device field of their
    // frames) that regained step since, whose replies no other device's late one can be taken for.
    bool InStepDevice(const std::string& field) const;
    void SetInStepDevice(const std::string& field);
    // Answers that may still come and look like the answer to the Norvet series' step probe (an
    // earlier probe's, the refusal of what ended a block).
    int StepAnswersOwed() const { return stepAnswersOwed_; }
    void SetStepAnswersOwed(int owed) { stepAnswersOwed_ = owed; }
    // The line regained step on the answer to a probe that another NAK owed may have stood in
    // for (a request garbled on the line is refused alike): a refusal of a bad check that comes
    // to the next command may be the probe's own.
    bool StepAnswerMayCome() const { return stepAnswerMayCome_; }
    void SetStepAnswerMayCome(bool may) { stepAnswerMayCome_ = may; }
    // What the PLC on this port did with the last step probe whose wait ended: refused it (a NAK of
    // any layout: it refuses a frame whose check fails), or let the line fall quiet; not known
    // before the first. The link waits for a refusal it may expect past the budget of what is
    // owed; of a PLC that ignored the last probe it goes by the quiet that budget allows. Kept as
    // above.
    enum class TProbeAnswer { kNotKnown, kRefused, kIgnored };
    TProbeAnswer ProbeAnswer() const { return probeAnswer_; }
    void SetProbeAnswer(TProbeAnswer answer) { probeAnswer_ = answer; }
    // The line has shown a line beyond the answers asked for (a reply sent again by a repeater or a
    // radio modem on it, noise that makes a line): the link gives it longer to show a copy before the
    // next frame goes, and takes a command's answer only once a step read after it shows that no
    // other line that may be the answer came before the PLC's answer to the step read. Kept as
    // above.
    bool RepliesSentAgain() const { return repliesSentAgain_; }
    void SetRepliesSentAgain(bool again) { repliesSentAgain_ = again; }
    // The PLC on this port answered late: what it owed came while the line waited to regain step.
    // Its replies may come later than their budgets, and the quiet after a reply not seen is the
    // longest there is until a wait finds nothing owed. Kept as above.
    bool RepliesComeLate() const { return repliesComeLate_; }
    void SetRepliesComeLate(bool late) { repliesComeLate_ = late; }
    // What the PLC still sends of a block the link stopped reading (IncomingBlockLeft), in bytes.
    std::size_t IncomingRest() const { return incomingRest_; }
    void SetIncomingRest(std::size_t bytes) { incomingRest_ = bytes; }
    // The line still carries what a write cut short had handed to the driver, until then: nothing
    // the PLC sends before it has all of it answers what comes next. Kept as above: a port opened
    // again knows nothing of the bytes still on their way. A rest the protocol owes the line (a
    // pause cut short) is kept here too.
    std::chrono::steady_clock::time_point LineBusyUntil() const { return lineBusyUntil_; }
    void SetLineBusyUntil(std::chrono::steady_clock::time_point at) { lineBusyUntil_ = at; }
    // The data bits the rest of a cut data phase goes with (DataPhaseRest); 0: the port's own.
    int DataPhaseBits() const { return dataPhaseBits_; }
    void SetDataPhaseBits(int bits) { dataPhaseBits_ = bits; }
    // What the link keeps of this line between its exchanges (TLineState). Kept as above.
    TLineState& Line() { return line_; }
    const TLineState& Line() const { return line_; }

private:
    std::vector<std::unique_ptr<CDevice>> devices_;
    CommunicationData data_;
    ICommErrorDialog* errorDialog_ = nullptr;
    // Counted on the line's thread, read and cleared on the window thread.
    std::vector<std::atomic<int>> counters_;
    std::unique_ptr<TSerialPort> ownPort_;   // null while closed or on a modem line (borrowed)
    bool frameCut_ = false;
    std::string dataPhaseRest_;
    std::string echoedPhaseRest_;
    bool echoedPhaseRestOpen_ = false;
    bool commandInDoubt_ = false;
    std::optional<uint32_t> valueReadBack_;
    TProgramCut programCut_ = TProgramCut::kNone;
    bool replyOverdue_ = false;
    unsigned int owedBudget_ = 0;
    std::vector<int> owedDataLengths_;
    int owedLongestLine_ = 0;
    int stepAnswersOwed_ = 0;
    bool stepAnswerMayCome_ = false;
    TProbeAnswer probeAnswer_ = TProbeAnswer::kNotKnown;
    bool repliesSentAgain_ = false;
    bool repliesComeLate_ = false;
    std::vector<std::string> inStepDevices_;
    std::size_t incomingRest_ = 0;
    std::chrono::steady_clock::time_point lineBusyUntil_ {};
    int dataPhaseBits_ = 0;
    TLineState line_;
};

class CPlcNetworkArray {
public:
    // Reads the four port sections of the settings file; opens nothing.
    CPlcNetworkArray();
    explicit CPlcNetworkArray(const std::string& iniFile);
    ~CPlcNetworkArray();

    CPlcNetwork* GetNetwork(int index);
    int GetCount() const { return static_cast<int>(networks_.size()); }
    void DetachAllPlcs();

    // The slot bookkeeping of the main window: a PLC replaces the PLC of the slot that has its
    // device number and a PLC; otherwise it takes the first slot without a PLC. Null when the
    // port is unknown or no slot is free.
    CPlc* RegisterPlc(int port, unsigned char deviceNumber, CPlc* plc);
    CPlc* FindPlc(int port, unsigned char deviceNumber);
    // The next registered PLC over all slots of all ports, in turn, wrapping once; null when
    // no slot holds one.
    CPlc* NextPlc();

private:
    void Load(const std::string& iniFile);

    std::vector<std::unique_ptr<CPlcNetwork>> networks_;
    int nextSlot_ = -1;   // last position NextPlc returned, over port * 32 + slot
};

// The process-wide table of open lines, index 0..3 = COM1..COM4.
TSerialPort* GetPortHandle(int port);
void SetPortHandle(int port, TSerialPort* handle);
