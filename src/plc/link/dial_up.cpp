/*
 * Places a modem call and follows it until it connects, fails, is cancelled or runs out of ticks.
 * Setup must come first, since Dial needs a modem and a chosen name; Dial and Tick then hand jobs
 * to the line, and a second callback turns each result into flags, status text and an answer for
 * the caller. The jobs share dialer_ and hold copies of everything else they need. alive_ and
 * attempt_ tell a returning callback whether its result still counts. A connected call leaves
 * through TakeDialer, and DropCall closes one that nobody took.
 */
#include "plc/link/dial_up.h"

#include <utility>

#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/modem/dial_string.h"
#include "platform/system/message_box.h"
#include "plc/link/line_worker.h"

namespace {

struct TCallStateText {
    unsigned state;
    const char* text;
};

const TCallStateText kCallStates[] = {
    {0x0001, "アイドル中"},
    {0x0002, "かかっている"},
    {0x0004, "受信中"},
    {0x0008, "ダイアルトーン"},
    {0x0010, "まさにダイアル中"},
    {0x0020, "リングバック中"},
    {0x0040, "ビジー"},
    {0x0080, "特殊情報あり"},
    {0x0100, "Connected"},
    {0x0200, "Dialing"},
    {0x0400, "保留中"},
    {0x0800, "会議通話中"},
    {0x1000, "保留、会議に追加されるところ"},
    {0x2000, "保留、転送待ち"},
    {0x4000, "Shut down"},
    {0x8000, "訳が分からん状態"},
};

const char* const kNoCallText = "切断中";

struct TTapiErrorText {
    unsigned long code;
    const char* text;
};

// Dial and Tick raise 0x8000000F, 0x80000010 and 0x80000048: without their rows here those
// failures would pass with no box at all.
const TTapiErrorText kTapiErrors[] = {
    {0x80000002, "The specified line device ID is out of range."},
    {0x80000003, "Bearer Mode Unavailable."},
    {0x80000005, "Call appearances in use.."},
    {0x8000000C, "Incompatible API version."},
    {0x8000000D, "Incompatible extension version."},
    {0x8000000F, "Line in Use."},
    {0x80000010, "Invalid Address."},
    {0x80000011, "Invalid Address ID."},
    {0x80000014, "Invalid app handle."},
    {0x80000018, "Invalid call handle"},
    {0x80000019, "Invalid call parameters"},
    {0x8000001B, "Invalid call selection"},
    {0x8000002B, "Invalid line handle"},
    {0x8000002F, "Requested invalid media mode"},
    {0x80000032, "Invalid Paramater"},
    {0x80000035, "The specified pointer parameter is invalid."},
    {0x80000036, "Requested invalid priviledges"},
    {0x80000040, "Line mapper failed"},
    {0x80000042, "No associated device for given class"},
    {0x80000043, "No driver loaded"},
    {0x80000044, "No memory"},
    {0x80000045, "No outstanding Assisted Telephony requests."},
    {0x80000048, "Operation failed."},
    {0x80000049, "The operation is unavailable"},
    {0x8000004B, "Resource overcommittment"},
    {0x8000004E, "Target Not Found"},
    {0x80000053, "Address was blocked."},
};

const int kDialUpStrError = 77;
const int kStrWhereModems = 24690;
const int kStrTransmitTimeout = 601;

} // namespace

// The whole value is compared, not single bits: 0x0100 gives "Connected", while 0x0300, with two
// bits set, matches no row and gives an empty string.
std::string CallStateText(unsigned callState)
{
    for (const auto& s : kCallStates)
        if (s.state == callState)
            return s.text;
    return {};
}

std::string TapiErrorText(unsigned long code)
{
    for (const auto& e : kTapiErrors)
        if (e.code == code)
            return e.text;
    return {};
}

void ShowTapiError(unsigned long code)
{
    std::string text = TapiErrorText(code);
    if (!text.empty())
        MessageBox(text, "TAPI Error", mbOK, miNone, nullptr);
}

CDialUp::CDialUp(std::string iniFile, std::string phoneListPath)
    : iniFile_(std::move(iniFile)), phoneListPath_(std::move(phoneListPath))
{
}

CDialUp::~CDialUp()
{
    // After TakeDialer there is no dialer left here, so nothing is posted and the call handed over
    // stays up.
    DropCall();
}

// An index outside the list is ignored. Dial copies the settings into its job, so a change made
// here does not reach a call already handed to the line.
void CDialUp::UpdateModem(int index, const TModemConfig& modem)
{
    if (index >= 0 && index < static_cast<int>(modems_.size()))
        modems_[static_cast<std::size_t>(index)] = modem;
}

bool CDialUp::Setup()
{
    phoneList_.Load(phoneListPath_);
    FillEntryList();
    // On an empty list modemIndex_ keeps its -1, and Dial refuses to start on that.
    modems_ = LoadModemConfigs(iniFile_);
    if (modems_.empty()) {
        // Here no telephony service lists the modems: the box also says where the program finds them.
        MessageBox("No modems!\n\n" + FormatText(LoadResString(kStrWhereModems), iniFile_), LoadResString(kDialUpStrError),
                   mbOK, miError, nullptr);
        return false;
    }
    modemIndex_ = 0;
    statusText_ = kNoCallText;
    return true;
}

void CDialUp::SelectModem(int index)
{
    if (index >= 0 && index < static_cast<int>(modems_.size()))
        modemIndex_ = index;
}

// With no dialable name the choice becomes empty, which Dial takes as nothing to call.
void CDialUp::FillEntryList()
{
    entryNames_ = phoneList_.DialableNames();
    chosenName_ = entryNames_.empty() ? std::string() : entryNames_.front();
}

bool CDialUp::Dial(std::function<void(bool dialled)> dialled)
{
    // The three flags cover the stages of a call: commands on the line, waiting for the
    // connection, a read on its way. A second Dial is refused during each of them.
    if (waiting_ || dialling_ || polling_ || chosenName_.empty() || modemIndex_ < 0)
        return false;
    int row = phoneList_.FindName(chosenName_);
    if (row < 0)
        return false;
    std::string dialable;
    if (!ReduceDialString(phoneList_.Row(row).number, dialable)) {
        // Nothing reaches the modem: the number is not a dialable address.
        ShowTapiError(teInvalidAddress);
        return false;
    }
    // The dialer is made on first use and again after DropCall has given the old one away; after a
    // failed call the same one is used again.
    if (!dialer_)
        dialer_ = std::make_shared<THayesDialer>();
    struct TDialled {
        int opened = spOpened;
        bool taken = false;
        unsigned callState = 0;
    };
    dialling_ = true;
    // The number marks this call's results. If attempt_ goes from 4 to 5 here and Cancel makes it
    // 6, the result that returns with 5 is dropped.
    const unsigned attempt = ++attempt_;
    RunOnLine<TDialled>(
        TLineJobKind::Command,
        [dialer = dialer_, modem = modems_[static_cast<std::size_t>(modemIndex_)], dialable] {
            TDialled outcome;
            if (dialer->State() == TDialState::Closed) {
                outcome.opened = dialer->OpenLine(modem);
                if (outcome.opened != spOpened)
                    return outcome;
            }
            outcome.taken = dialer->Dial(dialable);
            // A refused command closes the line within the same job, so the modem is not held open
            // with no call on it.
            if (!outcome.taken)
                dialer->CloseLine();
            outcome.callState = dialer->CallState();
            return outcome;
        },
        [this, alive = std::weak_ptr<int>(alive_), attempt, dialled = std::move(dialled)](TDialled& outcome) {
            // Gone, or cancelled meanwhile: the call has been handed to the line to end.
            if (alive.expired() || attempt != attempt_)
                return;
            dialling_ = false;
            // A port that cannot be opened is shown as "Line in Use."; other opening failures
            // become "Operation failed."
            if (outcome.opened != spOpened) {
                ShowTapiError(outcome.opened == spCannotOpen ? teLineInUse : teOperationFailed);
            } else if (!outcome.taken) {
                // The modem did not take the command.
                ShowTapiError(teOperationFailed);
            } else {
                connected_ = false;
                // The count starts anew with each call, so time used by an earlier one does not
                // shorten this wait.
                ticks_ = 0;
                waiting_ = true;
                statusText_ = CallStateText(outcome.callState);
            }
            // Looked at a second time because this object may go while an error box is open, and
            // waiting_ could then no longer be read.
            if (dialled && !alive.expired())
                dialled(waiting_);
        });
    return true;
}

TDialTick CDialUp::TimedOut()
{
    // A read still on the line is no longer awaited.
    ++attempt_;
    // The flags fall before the box opens: a tick arriving while it is shown answers NotWaiting
    // instead of opening a second box.
    waiting_ = polling_ = false;
    MessageBox(LoadResString(kStrTransmitTimeout), LoadResString(kDialUpStrError), mbOK, miError, nullptr);
    DropCall();
    return TDialTick::TimedOut;
}

// A tick counts at once while a read is away, and the read itself counts when it returns with the
// call still pending. If one tick sends a read and two more come before its answer, ticks_ ends at
// 3. At 299 the wait goes on; the step to 300 ends it.
void CDialUp::Tick(std::function<void(TDialTick tick)> ticked)
{
    if (!waiting_ || !dialer_) {
        ticked(TDialTick::NotWaiting);
        return;
    }
    if (polling_) {
        // The last read is still on the line: the minute runs on all the same.
        ticked(++ticks_ >= kTicksToTimeout ? TimedOut() : TDialTick::Waiting);
        return;
    }
    struct TPolled {
        bool hasCall = false;
        bool connected = false;
        bool refused = false;   // the modem refused the command: the request itself failed
        unsigned callState = 0;
    };
    polling_ = true;
    const unsigned attempt = attempt_;
    RunOnLine<TPolled>(
        TLineJobKind::Command,
        [dialer = dialer_] {
            TPolled outcome;
            if (dialer->HasCall())
                dialer->Poll();
            // The findings are taken before CloseLine below, so they describe what the poll met
            // and not the closed line.
            outcome.callState = dialer->CallState();
            outcome.connected = dialer->IsConnected();
            outcome.hasCall = dialer->HasCall();
            if (!outcome.hasCall) {
                // The modem gave up (busy, no carrier, no dial tone, no answer, error): the line is
                // released so the user can dial again.
                outcome.refused = dialer->State() == TDialState::Error;
                dialer->CloseLine();
            }
            return outcome;
        },
        [this, alive = std::weak_ptr<int>(alive_), attempt, ticked = std::move(ticked)](TPolled& outcome) {
            if (alive.expired())
                return;
            // Cancelled meanwhile: what the line found is no longer awaited.
            if (attempt != attempt_ || !waiting_) {
                // A read left over from an older attempt must leave polling_ alone, since the
                // newer call may have a read of its own on the line.
                if (attempt == attempt_)
                    polling_ = false;
                ticked(TDialTick::NotWaiting);
                return;
            }
            polling_ = false;
            statusText_ = outcome.callState ? CallStateText(outcome.callState) : kNoCallText;
            if (outcome.connected) {
                waiting_ = false;
                connected_ = true;
                ticked(TDialTick::Connected);
                return;
            }
            if (!outcome.hasCall) {
                // The status line shows why.
                waiting_ = false;
                // A box appears just for a refused command; a call that ended for another reason,
                // such as a busy number, is told by the status text alone.
                if (outcome.refused)
                    ShowTapiError(teOperationFailed);
                if (!alive.expired())
                    ticked(TDialTick::Failed);
                return;
            }
            ticked(++ticks_ >= kTicksToTimeout ? TimedOut() : TDialTick::Waiting);
        });
}

// Moving the pointer out leaves dialer_ null, so the later DropCall from the destructor cannot
// hang up the call. A second request gets null.
std::shared_ptr<THayesDialer> CDialUp::TakeDialer()
{
    if (!connected_)
        return nullptr;
    connected_ = false;
    return std::move(dialer_);
}

// Dial may follow at once: it makes a new dialer, and its job queues behind this close, so the
// port is released before it is opened again.
void CDialUp::DropCall()
{
    connected_ = false;
    if (!dialer_)
        return;
    // The hang-up and the close run on the line, after whatever was handed to it before; the
    // dialer goes with the job.
    PostLineJob(TLineJobKind::Command, [dialer = std::move(dialer_)] { dialer->CloseLine(); });
    dialer_.reset();
}

void CDialUp::Cancel()
{
    // What the line still brings back of this attempt is no longer awaited.
    ++attempt_;
    waiting_ = dialling_ = polling_ = false;
    DropCall();
}
