#include "plc/link/dial_up.h"

#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"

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

CDialUp::~CDialUp() = default;

void CDialUp::UpdateModem(int index, const TModemConfig& modem)
{
    if (index >= 0 && index < static_cast<int>(modems_.size()))
        modems_[static_cast<std::size_t>(index)] = modem;
}

bool CDialUp::Setup()
{
    phoneList_.Load(phoneListPath_);
    FillEntryList();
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

void CDialUp::FillEntryList()
{
    entryNames_ = phoneList_.DialableNames();
    chosenName_ = entryNames_.empty() ? std::string() : entryNames_.front();
}

bool CDialUp::Dial()
{
    if (waiting_ || chosenName_.empty() || modemIndex_ < 0)
        return false;
    int row = phoneList_.FindName(chosenName_);
    if (row < 0)
        return false;
    const std::string number = phoneList_.Row(row).number;

    if (!dialer_)
        dialer_ = std::make_unique<THayesDialer>();
    if (dialer_->State() == TDialState::Closed) {
        int opened = dialer_->OpenLine(modems_[static_cast<std::size_t>(modemIndex_)]);
        if (opened != spOpened) {
            ShowTapiError(opened == spCannotOpen ? teLineInUse : teOperationFailed);
            return false;
        }
    }
    if (!dialer_->Dial(number)) {
        // Nothing reached the modem: the number is not a dialable address.
        ShowTapiError(teInvalidAddress);
        dialer_->CloseLine();
        return false;
    }
    cancelled_ = false;
    ticks_ = 0;
    waiting_ = true;
    return true;
}

bool CDialUp::PollCallState()
{
    if (!dialer_ || !dialer_->HasCall()) {
        unsigned state = dialer_ ? dialer_->CallState() : 0;
        statusText_ = state ? CallStateText(state) : kNoCallText;
        return false;
    }
    dialer_->Poll();
    statusText_ = CallStateText(dialer_->CallState());
    return dialer_->IsConnected();
}

TDialTick CDialUp::Tick()
{
    if (!waiting_)
        return TDialTick::NotWaiting;
    if (cancelled_) {
        waiting_ = false;
        return TDialTick::NotWaiting;
    }
    if (PollCallState()) {
        waiting_ = false;
        return TDialTick::Connected;
    }
    if (dialer_ && !dialer_->HasCall()) {
        // The modem gave up (busy, no carrier, no dial tone, no answer, error): the status line
        // shows why, and the line is released so the user can dial again.
        waiting_ = false;
        // A modem that refused the command failed the request itself, as a refused call
        // request is reported.
        bool refused = dialer_->State() == TDialState::Error;
        dialer_->CloseLine();
        if (refused)
            ShowTapiError(teOperationFailed);
        return TDialTick::Failed;
    }
    if (++ticks_ >= kTicksToTimeout) {
        waiting_ = false;
        MessageBox(LoadResString(kStrTransmitTimeout), LoadResString(kDialUpStrError), mbOK, miError, nullptr);
        DropCall();
        return TDialTick::TimedOut;
    }
    return TDialTick::Waiting;
}

void CDialUp::DropCall()
{
    if (dialer_)
        dialer_->CloseLine();
}

void CDialUp::Cancel()
{
    cancelled_ = true;
    waiting_ = false;
    DropCall();
}
