#pragma once
// The communication error dialog of one COM port: the 42 error counters its network keeps, from
// the line-status errors through the link failures to the PLC's negative reply codes, refreshed
// by the link after every counted error. Modeless, stays on top, one per port; frees itself.
#include <array>
#include <string>

#include "platform/ui/form.h"
#include "plc/link/plc_network.h"

class CPlc;
class IOnlineFrame;
class TButton;
class TGroupBox;
class TLabel;
class TStaticText;

class TCommunicationErrorDialog : public TForm, public ICommErrorDialog {
public:
    static constexpr int kShownCounters = 42;

    TCommunicationErrorDialog(TComponent* owner, IOnlineFrame& frame);
    const char* ClassName() const override { return "TCommunicationErrorDialog"; }

    void SetPort(unsigned char port, CPlc* plc);
    // ICommErrorDialog
    void UpdateCounters() override;
    void NetworkClosing() override;

    // Prompt and value of counter n (1..42) at index n - 1.
    std::array<TLabel*, kShownCounters> LblCommErrorPrompt {};
    std::array<TStaticText*, kShownCounters> LblCommErrorValue {};
    TGroupBox* GrpNgKvx = nullptr;
    TGroupBox* GrpNgNvt = nullptr;
    TButton* CmdClose = nullptr;
    TButton* CmdClear = nullptr;
    TButton* CmdHelp = nullptr;

private:
    void CmdClearClick();
    void CmdHelpClick();
    void FormClose(TCloseAction& action);

    IOnlineFrame& frame_;
    unsigned char port_ = 0;
    // The help file of the PLC given to SetPort, taken at once: that PLC may go with its ladder
    // window while this dialog stays open. Empty: the default PLC's.
    std::string helpFile_;
    bool networkGone_ = false;
};

// A new dialog owned by `owner`, told its port and PLC and shown modeless.
TCommunicationErrorDialog* OpenCommunicationErrorDialog(TComponent* owner, IOnlineFrame& frame, int port, CPlc* plc);
