#pragma once
// The link map: probes the device numbers of a one-to-N line one per timer tick, from 0 up to the
// family's highest, and marks each device that answers. Monitoring of the port stops while it
// probes and starts again when it stops or closes. Modal, one use.
#include <array>
#include <memory>
#include <vector>

#include "platform/ui/form.h"

class CPlc;
class IOnlineFrame;
class TButton;
class TGroupBox;
class TLabel;
class TTimer;

class TLinkMap : public TForm {
public:
    static constexpr int kLabelCount = 32;
    static constexpr int kTickMs = 100;

    TLinkMap(TComponent* owner, IOnlineFrame& frame);
    ~TLinkMap() override;
    const char* ClassName() const override { return "TLinkMap"; }

    void Initialize();
    void CmdStartClick();
    void CmdStopClick();
    void TimLinkMapTimer();

    bool Polling() const { return polling_; }

    TGroupBox* GroupBox1 = nullptr;
    std::array<TLabel*, kLabelCount> LblLinkMap {};
    TLabel* LblLinkMapPollingPrompt = nullptr;
    TLabel* LblLinkMapPollingValue = nullptr;
    TButton* CmdStart = nullptr;
    TButton* CmdStop = nullptr;
    TButton* CmdClose = nullptr;
    TButton* CmdHelp = nullptr;
    TTimer* TimLinkMap = nullptr;

private:
    void CmdHelpClick();

    IOnlineFrame& frame_;
    bool withLadder_ = false;
    int port_ = 0;
    CPlc* plc_ = nullptr;
    std::unique_ptr<CPlc> ownPlc_;   // made for the probe when no ladder window gave one
    bool polling_ = false;
    int nextDevice_ = 0;
    bool monitoringWas_ = false;
    bool inTick_ = false;
    std::vector<int> answered_;   // the devices that answered this poll
};

// Creates, initializes, runs and frees the link map.
void RunLinkMap(TComponent* owner, IOnlineFrame& frame);
