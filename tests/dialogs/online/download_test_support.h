#pragma once
// The simplest real ladder window and main window for the download dialog, and a PLC family
// whose answers the tests set (for the PLC kinds no simulated PLC plays yet).
#include <atomic>
#include <fstream>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/online/program_download.h"
#include "plc/link/line_worker.h"
#include "plc/link/link_host.h"
#include "plc/link/serial_io.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/test_plc_family.h"
#include "support/line_state.h"
#include "support/model_features.h"

class TTestDownloadLadder : public IDownloadLadder {
public:
    CPlc* plc = nullptr;
    CByteArray code;
    std::string codeFile = "plant.cod";
    long words = 0, bytes = 0;
    CByteArray functionArea;
    bool conversionWorks = true;
    int conversions = 0;

    TForm* GetWindow() override { return nullptr; }
    CPlc* GetPlc() override { return plc; }
    const CByteArray& GetCode() override { return code; }
    std::string GetFilenameCode() override { return codeFile; }
    long GetCodeFileSize() override { return words; }
    long GetCodeFileSizeInByte() override { return bytes; }
    CByteArray* GetFunctionAreaSettingsData() override { return &functionArea; }
    TConversionOutcome ConvertWithComments() override
    {
        ++conversions;
        return conversionWorks ? TConversionOutcome::Converted : TConversionOutcome::Failed;
    }
};

class TTestDownloadHost : public IDownloadHost {
public:
    IDownloadLadder* window = nullptr;
    bool dialUp = false;
    std::function<void()> commSettings;
    std::vector<std::pair<std::string, int>> helpShown;

    IDownloadLadder* GetActiveLadderWindow() override { return window; }
    bool IsDialUpConnected() override { return dialUp; }
    CPlcNetwork* GetPortNetwork(int port) override { return ::GetPortNetwork(port); }
    void RunCommunicationSettings() override
    {
        if (commSettings)
            commSettings();
    }
    void ShowHelp(const std::string& file, int context) override { helpShown.emplace_back(file, context); }
};

// A ladder window holding `code` for `plc`, active in its main window.
struct TDownloadTarget {
    explicit TDownloadTarget(CPlc& plc, CByteArray code = {})
    {
        window.plc = &plc;
        window.code = std::move(code);
        plc.InitializeFunctionAreaSettings(&window.functionArea);
        host.window = &window;
    }
    TTestDownloadLadder window;
    TTestDownloadHost host;
};

// The user presses Cancel in the wait window at the moment a test chooses (not while the wait
// ends an earlier transfer cut short): the window is told what the job on the line waits for, on
// the window thread, and its Cancel ends that job.
class TCancelWhen : public ILinkWaitWindow {
public:
    explicit TCancelWhen(std::function<bool(const TLinkWaitState&)> when) : when_(std::move(when))
    {
        SetLinkWaitWindow(this);
    }
    ~TCancelWhen() override { SetLinkWaitWindow(nullptr); }
    void Waiting(const TLinkWaitState&) override {}
    void LineWaiting(const TLinkWaitState& state, std::uint64_t ticket) override
    {
        if (!pressed && !state.endingCutTransfer && when_(state)) {
            CancelLineJob(ticket);
            pressed = true;
        }
    }
    // Set once the Cancel has been given (a simulated PLC may hold its answer until then).
    std::atomic<bool> pressed {false};

private:
    std::function<bool(const TLinkWaitState&)> when_;
};

// The next download dialog as the user fills it in: binary, no start afterwards, OK (and Close if
// the dialog stays open). `beforeOk` sees the dialog just before OK is clicked.
inline void ExpectBinaryDownload(std::function<void(TProgramDownload&)> beforeOk = {})
{
    Headless().ExpectModal("ProgramDownload", [beforeOk = std::move(beforeOk)](TForm& form) {
        auto& d = dynamic_cast<TProgramDownload&>(form);
        d.ChkDownloadAutoStart->SetChecked(false);
        TUserInput::Click(*d.RdoDownloadBinaryMode);
        if (beforeOk)
            beforeOk(d);
        TUserInput::Click(*d.CmdOk);
        if (d.ModalResult() == mrNone)
            TUserInput::Click(*d.CmdClose);
    });
}

// A PLC that plays the real model of its name (what it offers), whose run state and transfer
// result the test chooses; it writes down every request the dialog makes of it. Its requests run
// on the line.
class TDownloadTestPlc : public TTestPlc {
public:
    std::string name = "Norvet";
    int selectAnswer = 1, running = 1, stopAnswer = 1, startAnswer = 1, downloadAnswer = 1;
    // Answers of the first stops and starts, before the plain ones above (a Retry's second try).
    std::deque<int> stopAnswers, startAnswers;
    int areaDevice = 255;
    std::function<void()> duringDownload;   // runs inside the transfer, on the line (may throw)
    TLineGate* gate = nullptr;               // the transfer waits there, when given
    TLineGate* runningGate = nullptr;        // and the question whether it runs
    std::vector<std::string> calls;

    std::string GetPlcName() const override { return name; }
    TPlcFeatures Features() const override { return FeaturesOfModel(name, GetPLCExtensionType()); }
    int GetFunctionAreaDeviceNumber(CByteArray*) override { return areaDevice; }
    int SelectDevice(int device) override
    {
        calls.push_back("select " + std::to_string(device));
        return selectAnswer;
    }
    int IsRunning() override
    {
        calls.push_back("running?");
        if (runningGate)
            runningGate->Pass();
        return running;
    }
    int Stop(TForm*, unsigned budget) override
    {
        calls.push_back("stop " + std::to_string(budget));
        return Next(stopAnswers, stopAnswer);
    }
    int Start(TForm*, unsigned budget) override
    {
        calls.push_back("start " + std::to_string(budget));
        return Next(startAnswers, startAnswer);
    }
    int WriteOneBitOperand(COperand operand, unsigned short value) override
    {
        calls.push_back(operand.GetText() + "=" + std::to_string(value));
        return 1;
    }
    int ProgramDownload(int target, int form, const CByteArray&, TProgressBar* progress) override
    {
        calls.push_back("download " + std::to_string(target) + " " + std::to_string(form));
        if (progress)
            progress->SetPosition(progress->Max() / 2);
        if (gate)
            gate->Pass();
        if (duringDownload)
            duringDownload();
        return downloadAnswer;
    }

private:
    static int Next(std::deque<int>& answers, int plain)
    {
        if (answers.empty())
            return plain;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
