// The user cancels an upload while the program streams in at 1200 baud: the PLC goes on sending
// the rest of its block, whose length the link knows. The command sent right after lets that rest
// pass and works, in every family and both Kvx link modes, against simulated PLCs that keep
// sending after a cancel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "plc/link/comm_errors.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "platform/system/message_box.h"
#include "platform/ui/ext_controls.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

namespace {

// The user presses Cancel once the program has begun to come in.
class TCancelWhileItComesIn : public ILinkWaitWindow {
public:
    explicit TCancelWhileItComesIn(const TProgressBar& progress) : progress_(progress) { SetLinkWaitWindow(this); }
    ~TCancelWhileItComesIn() override
    {
        SetLinkWaitWindow(nullptr);
        ClearLinkCancel();
    }
    void Waiting(const TLinkWaitState& state) override
    {
        if (armed && !cancelled && progress_.Position() > 0 && state.kind == TLinkWaitKind::Character) {
            cancelled = true;
            CancelLinkExchange();
        }
        restShown = restShown || state.endingCutTransfer;
    }
    bool armed = true;
    bool cancelled = false;
    bool restShown = false;

private:
    const TProgressBar& progress_;
};

struct TUploadRow {
    const char* name;
    TSimFamily family;   // the Norvet-series families
    int lumivexType;
    int form;            // 1 binary (one-to-one on the Kvx line), 0 ASCII (one-to-N)
    bool kvx;
    // The user cancels the command after the upload too, while it lets the rest pass: the one after
    // it lets pass what is still to come, longer than what a line that keeps talking is given. On a
    // clock slow enough for the rest to take many turns of the waiting window.
    bool restCancelled = false;
    double clock = 0.03;
};

const TUploadRow kRows[] = {
    {"Norvet", TSimFamily::kNorvet, 0, 1, false},
    {"NorvetAscii", TSimFamily::kNorvet, 0, 0, false},
    {"Lumivex", TSimFamily::kLumivex, CTesrin::Lumivex24, 1, false},
    {"Dravon", TSimFamily::kDravon, 0, 1, false},
    {"KvxOneToOne", TSimFamily::kNorvet, 0, 1, true},
    {"KvxOneToN", TSimFamily::kNorvet, 0, 0, true},
    {"NorvetRestCancelledToo", TSimFamily::kNorvet, 0, 1, false, true, 0.1},
};

class CancelledUpload : public ::testing::TestWithParam<int> {};

TEST_P(CancelledUpload, TheNextCommandLetsTheRestPassAndWorks)
{
    const TUploadRow& row = kRows[GetParam()];
    TSimLink link(1, "[COM1]\r\nBaudRate=1200\r\n", row.clock);
    std::unique_ptr<TNorvetPlcSim> norvet;
    std::unique_ptr<TKvxPlcSim> kvx;
    std::unique_ptr<CPlc> plc;
    if (row.kvx) {
        kvx = std::make_unique<TKvxPlcSim>(link.Far(0));
        kvx->SetLineRate(1200);
        kvx->SetStation(3);
        kvx->SetProgram(KvxSimImage(0, 5));
        kvx->SetRunning(true);
        kvx->Start();
        plc = NewJorvanC();
        plc->SetDeviceNumber(3);
    } else {
        norvet = std::make_unique<TNorvetPlcSim>(link.Far(0));
        norvet->SetFamily(row.family, row.lumivexType);
        norvet->SetLineRate(1200);
        norvet->SetProgram(row.family == TSimFamily::kDravon    ? DravonSimImage(2768, 5)
                           : row.family == TSimFamily::kLumivex ? LumivexSimImage(row.lumivexType, 1800, 5)
                                                                : NorvetSimImage(2, 5));
        norvet->SetRunning(true);
        norvet->Start();
        if (row.family == TSimFamily::kDravon) {
            plc = std::make_unique<CSorbel>();
        } else if (row.family == TSimFamily::kLumivex) {
            auto lumivex = std::make_unique<CTesrin>();
            lumivex->SetPLCExtensionType(static_cast<unsigned char>(row.lumivexType));
            plc = std::move(lumivex);
        } else {
            plc = std::make_unique<CNorvet>();
        }
    }
    plc->SetComPort(0);
    if (row.kvx && row.form == 0) {
        link.Network(0).GetCommunicationData().SetNetworkType(kKvxOneToN);
        ASSERT_EQ(plc->SelectDevice(3), 1);
    }
    TScriptedMessageBoxes boxes;
    boxes.Answer(mrOk);
    TProgressBar progress(nullptr);
    {
        TCancelWhileItComesIn wait(progress);
        std::unique_ptr<CByteArray> got(plc->ProgramUpload(1, row.form, link.Folder().File("upload.cod"), &progress));
        EXPECT_EQ(got, nullptr);
        ASSERT_TRUE(wait.cancelled) << "the upload ended before the user could cancel it";
    }
    ClearLinkCancel();
    if (row.restCancelled) {
        // Cancelled again once some of the rest has come while the next command lets it pass.
        class TCancelWhileTheRestPasses : public ILinkWaitWindow {
        public:
            TCancelWhileTheRestPasses() { SetLinkWaitWindow(this); }
            ~TCancelWhileTheRestPasses() override
            {
                SetLinkWaitWindow(nullptr);
                ClearLinkCancel();
            }
            void Waiting(const TLinkWaitState& state) override
            {
                if (!cancelled && state.endingCutTransfer) {
                    cancelled = true;
                    CancelLinkExchange();
                }
            }
            bool cancelled = false;
        } again;
        EXPECT_NE(plc->IsRunning(), 1);
        ASSERT_TRUE(again.cancelled) << "the rest had passed before the user could cancel";
        // The Cancel ended that wait at once, in the middle of the rest streaming in: most of the
        // block is still owed.
        EXPECT_GT(link.Network(0).IncomingRest(), norvet->Program().size() / 4);
    }
    ClearLinkCancel();
    const int errors = link.Network(0).GetErrorCount(csAllErrors);

    // Right at once.
    TCancelWhileItComesIn watch(progress);
    watch.armed = false;
    EXPECT_EQ(plc->IsRunning(), 1) << "last request " << (kvx ? kvx->LastRequest() : norvet->LastRequest());
    EXPECT_EQ(link.Network(0).GetErrorCount(csAllErrors), errors);
    EXPECT_TRUE(watch.restShown);
    if (kvx)
        kvx->Stop();
    if (norvet)
        norvet->Stop();
    link.Network(0).ClosePort();
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, CancelledUpload, ::testing::Range(0, static_cast<int>(std::size(kRows))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kRows[info.param].name); });

} // namespace
