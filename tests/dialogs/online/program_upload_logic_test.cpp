// The upload dialog's decisions and the PLC selection, with PLC kinds that no simulated PLC plays.
#include <gtest/gtest.h>

#include "dialogs/online/plc_selection.h"
#include "dialogs/online/program_upload.h"
#include "download_test_support.h"
#include "foundation/resource_strings.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "platform/system/ini_file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/sim_link.h"
#include "support/line_settle.h"
#include "support/line_state.h"
#include "support/scripted_message_boxes.h"

namespace {

// Its upload runs on the line, and waits at the gate when one is given; a wait the user ended
// there fails it.
class TUploadTestPlc : public TDownloadTestPlc {
public:
    // When false, the upload ends with a null result although nobody cancelled it, which stands
    // for a failed transfer.
    bool uploadWorks = true;
    // The call is recorded before the gate and the cancel check, so an upload that the user
    // cancels still appears in `calls`. The result is null both for a cancel and for a failure;
    // the dialog has to tell the two apart by itself.
    std::unique_ptr<CByteArray> ProgramUpload(int source, int form, const std::string& file, TProgressBar*) override
    {
        // Only the part after the last slash is kept, so the working folder does not matter to the
        // expected text: source 0, form 1 and a path ending in "/upload.cod" give "upload 0 1
        // upload.cod". A path without a slash is kept whole, because npos + 1 is 0.
        calls.push_back("upload " + std::to_string(source) + " " + std::to_string(form) + " " +
                        file.substr(file.rfind('/') + 1));
        if (gate)
            gate->Pass();
        if (LinkExchangeCancelled())
            return nullptr;
        // The four bytes are filler. The tests look only at whether an array came back, not at
        // what it holds.
        return uploadWorks ? std::make_unique<CByteArray>(4, 0x55) : nullptr;
    }
};

class TTestUploadHost : public IUploadHost {
public:
    CPlc* active = nullptr;
    bool dialUp = false;
    // Pairs of help file and context, in the order the dialogs asked for them.
    std::vector<std::pair<std::string, int>> helpShown;
    CPlc* GetActivePlc() override { return active; }
    bool IsDialUpConnected() override { return dialUp; }
    // The leading :: picks the free function. Without it the method would call itself without end.
    CPlcNetwork* GetPortNetwork(int port) override { return ::GetPortNetwork(port); }
    void ShowHelp(const std::string& file, int context) override { helpShown.emplace_back(file, context); }
};

// Maps a list index to the resource id of a model name. Index 9 gives 702, while 10 and negative
// indexes give -1; the selection test expects exactly these ten entries.
int NameIds(int index)
{
    static const int ids[] = {193, 195, 196, 17, 199, 201, 203, 205, 207, 702};
    return index >= 0 && index < 10 ? ids[index] : -1;
}

class UploadLogicTest : public ::testing::Test {
protected:
    // The members are already built when this body runs. Port 0 is the one `Line()` reads, and
    // device 3 is what the dialog later shows as "003".
    UploadLogicTest()
    {
        Headless().Reset();
        plc.SetComPort(0);
        plc.SetDeviceNumber(3);
    }
    // The backend is reset while the link, the PLC and the message boxes still exist, since
    // members are destroyed after the destructor's body.
    ~UploadLogicTest() override { Headless().Reset(); }

    // Opens the dialog on `plc`, lets `script` play the user and hands back what `Execute`
    // returned. The script has to end the dialog itself, with a successful OK or with Cancel.
    std::unique_ptr<CByteArray> Run(const std::function<void(TProgramUpload&)>& script)
    {
        // The script is registered before `Execute`, which opens the modal form that it answers.
        // The cast to a reference throws if some other form turns up.
        Headless().ExpectModal("ProgramUpload", [&](TForm& form) { script(dynamic_cast<TProgramUpload&>(form)); });
        TOwned<TProgramUpload> dialog(new TProgramUpload(nullptr, host));
        dialog->AfterConstruction();
        std::unique_ptr<CByteArray> result = dialog->Execute(&plc);
        // A script still pending here means the dialog never opened, and the expectations inside
        // the script would have been skipped unnoticed.
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        return result;
    }
    CommunicationData& Line() { return link.Network(0).GetCommunicationData(); }

    TSimLink link;
    TUploadTestPlc plc;
    TTestUploadHost host;
    TScriptedMessageBoxes boxes;
};

// What each model offers: the Norvet series, the Lumivex and the Dravon choose binary or ASCII
// frames (ASCII alone over a modem), the Kvx line one-to-one or one-to-N; the Lumivex and the
// Dravon have no loader. The device field shows on a one-to-N network.
TEST_F(UploadLogicTest, SetUpFollowsTheModelTheNetworkAndTheModem)
{
    for (const TModelRow& model : EveryModel()) {
        const std::string name = model.name;
        const bool loader = name != "Lumivex" && name != "Dravon";
        // Lumivex and Dravon come in through `!loader`, so four model names choose between binary
        // and ASCII; the others choose between 1:1 and 1:N with the same two radio buttons.
        const bool norvetSeries = !loader || name == "Norvet" || name == "Halvic";
        for (int networkType : {0, 1}) {
            for (bool dialUp : {false, true}) {
                SCOPED_TRACE(model.Label() + " network " + std::to_string(networkType) + (dialUp ? " modem" : ""));
                plc.name = name;
                plc.SetPLCExtensionType(model.extension);
                host.dialUp = dialUp;
                Line().SetNetworkType(static_cast<short>(networkType));
                Run([&](TProgramUpload& d) {
                    EXPECT_EQ(d.Caption(), name + " Upload Dialog");
                    EXPECT_EQ(d.GrpMode->Caption(), norvetSeries ? "Transfer Mode:" : "PLC Network Type:");
                    EXPECT_EQ(d.RdoBinaryUpload->Caption(), norvetSeries ? "Binary" : "1:1");
                    EXPECT_EQ(d.RdoAsciiUpload->Caption(), norvetSeries ? "ASCII" : "1:N");
                    EXPECT_EQ(d.RdoUploadFromLoader->Visible(), loader);
                    EXPECT_EQ(d.RdoUploadFromLoader->Enabled(), !dialUp);
                    EXPECT_TRUE(d.RdoUploadFromPLC->Checked());
                    EXPECT_EQ(d.RdoBinaryUpload->Enabled(), !(norvetSeries && dialUp));
                    // The same button follows two rules. For the Norvet series it is checked
                    // unless a modem is connected; for the others it mirrors the network type, so
                    // type 1 leaves it unchecked with or without a modem.
                    EXPECT_EQ(d.RdoBinaryUpload->Checked(), norvetSeries ? !dialUp : networkType == 0);
                    EXPECT_EQ(d.TxtDeviceNumber->Visible(), networkType == 1);
                    // The hidden field is left empty rather than filled with the PLC's number. The
                    // loader test below relies on this when it ends up with device 0.
                    EXPECT_EQ(d.TxtDeviceNumber->Text(), networkType == 1 ? "003" : "");
                    EXPECT_EQ(d.Height(), TProgramUpload::kNormalHeight);
                    TUserInput::Click(*d.CmdCancel);
                });
            }
        }
    }
    // Each run ended with Cancel, so none of the combinations may have started an upload.
    EXPECT_TRUE(plc.calls.empty());
}

// ASCII is chosen first so that the switch to binary is really caused by the loader button. Going
// back to the PLC must enable ASCII again, and only then is the loader picked for the upload
// itself.
TEST_F(UploadLogicTest, LoaderForcesBinaryAndShowsItsKeys)
{
    Line().SetNetworkType(0);
    auto result = Run([&](TProgramUpload& d) {
        TUserInput::Click(*d.RdoAsciiUpload);
        TUserInput::Click(*d.RdoUploadFromLoader);
        EXPECT_TRUE(d.RdoBinaryUpload->Checked());
        EXPECT_FALSE(d.RdoAsciiUpload->Enabled());
        TUserInput::Click(*d.RdoUploadFromPLC);
        EXPECT_TRUE(d.RdoAsciiUpload->Enabled());
        TUserInput::Click(*d.RdoUploadFromLoader);
        TUserInput::Click(*d.CmdOK);
        EXPECT_TRUE(d.ModalEnded());
        EXPECT_EQ(d.Height(), TProgramUpload::kPromptHeight);
        EXPECT_TRUE(d.LblNvt_2->Visible());
        EXPECT_FALSE(d.LblKvx_1->Visible());
    });
    ASSERT_NE(result, nullptr);
    // The hidden device field was empty: device 0.
    EXPECT_EQ(plc.calls, (std::vector<std::string> {"upload 0 1 upload.cod"}));
    // The PLC started with device 3, so 0 shows that OK wrote the empty field's value into it.
    EXPECT_EQ(plc.GetDeviceNumber(), 0);
}

TEST_F(UploadLogicTest, DeviceNumbersOutsideTheRangeAreRefusedAndNothingIsSent)
{
    Line().SetNetworkType(1);
    struct TCase {
        const char* text;
        bool accepted;
        int device;
    };
    // The bounds are 0 and 31: "32" and "-1" lie just outside and "ab" is no number. Empty text
    // counts as 0, and "031" is read as decimal 31, not as octal 25.
    const TCase cases[] = {{"32", false, 0}, {"-1", false, 0}, {"ab", false, 0}, {"", true, 0}, {"031", true, 31}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        plc.calls.clear();
        boxes.ClearLog();
        // An answer is queued only where a box is expected.
        if (!c.accepted)
            boxes.Answer(mrOk);
        Run([&](TProgramUpload& d) {
            TUserInput::Retype(*d.TxtDeviceNumber, c.text);
            TUserInput::Click(*d.CmdOK);
            EXPECT_EQ(d.ModalEnded(), c.accepted);
            // A refused number leaves the dialog open, so the script must cancel it or the modal
            // run would not end.
            if (!d.ModalEnded())
                TUserInput::Click(*d.CmdCancel);
        });
        EXPECT_EQ(plc.calls.empty(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(plc.GetDeviceNumber(), c.device);
        } else {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, "Device number must be between 0 and 31");
            EXPECT_EQ(boxes.Last().caption, "Upload Program");
        }
    }
}

// The choice between 1:1 and 1:N is applied to the line for the upload. It stays after a success
// and goes back to the former type when the selection or the upload fails.
TEST_F(UploadLogicTest, KvxNetworkChoiceIsPutBackWhenTheUploadFails)
{
    plc.name = "Jorvan (QXC)";
    struct TCase {
        // Network type of the line before the dialog opens: 0 is one-to-one, 1 is one-to-N.
        int before;
        bool oneToN;
        // What the PLC answers when the device is selected; 0 refuses, and then no upload follows.
        int selectAnswer;
        bool uploadWorks;
        std::vector<std::string> calls;
        int after;
        int message;   // 0: none
    };
    // In the third row the line starts at 0 and 1:N is chosen; "select 3" is answered with 0, so
    // nothing is uploaded, the type returns to 0 and message 334 appears. In the last row 1:1
    // needs no selection, the upload fails with message 331 and the type returns from 0 to 1.
    const TCase cases[] = {
        {0, true, 1, true, {"select 3", "upload 1 0 upload.cod"}, 1, 0},
        {1, false, 1, true, {"upload 1 1 upload.cod"}, 0, 0},
        {0, true, 0, true, {"select 3"}, 0, 334},
        {0, true, 1, false, {"select 3", "upload 1 0 upload.cod"}, 0, 331},
        {1, false, 1, false, {"upload 1 1 upload.cod"}, 1, 331},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + (c.oneToN ? " 1:N" : " 1:1"));
        Line().SetNetworkType(static_cast<short>(c.before));
        plc.calls.clear();
        plc.selectAnswer = c.selectAnswer;
        plc.uploadWorks = c.uploadWorks;
        boxes.ClearLog();
        if (c.message)
            boxes.Answer(mrOk);
        Run([&](TProgramUpload& d) {
            TUserInput::Click(c.oneToN ? *d.RdoAsciiUpload : *d.RdoBinaryUpload);
            // The device field follows the radio button at once, before OK is pressed.
            EXPECT_EQ(d.TxtDeviceNumber->Visible(), c.oneToN);
            if (c.oneToN)
                TUserInput::Retype(*d.TxtDeviceNumber, "3");
            TUserInput::Click(*d.CmdOK);
            if (!d.ModalEnded())
                TUserInput::Click(*d.CmdCancel);
        });
        EXPECT_EQ(plc.calls, c.calls);
        EXPECT_EQ(Line().GetNetworkType(), c.after);
        if (c.message) {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, LoadResString(c.message));
        }
    }
}

// The active window's PLC wins over the one passed to `Execute`: `plc` starts on port 1 with
// device 3, yet the dialog shows device 9 and moves `plc` to port 0. The field is visible because
// port 0's network is set to one-to-N.
TEST_F(UploadLogicTest, TheActiveWindowsPortAndDeviceAreTaken)
{
    TUploadTestPlc active;
    active.SetComPort(0);
    active.SetDeviceNumber(9);
    host.active = &active;
    plc.SetComPort(1);
    Line().SetNetworkType(1);
    Run([&](TProgramUpload& d) {
        EXPECT_EQ(d.TxtDeviceNumber->Text(), "009");
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(plc.GetComPort(), 0);
    // `active` is a local and dies before the fixture's `host`, so the pointer to it is dropped
    // here.
    host.active = nullptr;
}

TEST_F(UploadLogicTest, HelpOpensThePlcsFileAtItsContext)
{
    Line().SetNetworkType(0);
    Run([&](TProgramUpload& d) {
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Click(*d.CmdCancel);
    });
    ASSERT_EQ(host.helpShown.size(), 1u);
    EXPECT_EQ(host.helpShown[0].second, 92);
}

TEST(PlcSelection, ListsTheModelsSortedAndStartsOnTheDefault)
{
    Headless().Reset();
    TSimLink link;
    TTestUploadHost host;
    struct TCase {
        const char* defaultPlc;
        bool ok;
        const char* result;
    };
    // Cancel gives an empty result even though a valid default was set. A default that matches no
    // model selects nothing, so OK gives an empty result as well.
    const TCase cases[] = {{"Norvet", true, "Norvet"}, {"Halvic", false, ""}, {"Nothing like it", true, ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.defaultPlc);
        ASSERT_TRUE(IniWriteString(GetIniFileName(), "Preferences", "Default PLC", c.defaultPlc));
        std::vector<std::string> items;
        Headless().ExpectModal("PlcSelection", [&](TForm& form) {
            auto& d = dynamic_cast<TPlcSelection&>(form);
            for (int i = 0; i < d.LstPLCSelection->Items().Count(); ++i)
                items.push_back(d.LstPLCSelection->Items()[i]);
            EXPECT_EQ(d.Caption(), "PLC Selection");
            // No ladder window: Help asks the program's own help file (no family's) at the topic.
            TUserInput::Click(*d.CmdHelp);
            TUserInput::Click(c.ok ? *d.CmdOK : *d.CmdCancel);
        });
        TOwned<TPlcSelection> dialog(new TPlcSelection(nullptr, host, NameIds));
        dialog->AfterConstruction();
        EXPECT_EQ(dialog->Execute(), c.result);
        EXPECT_EQ(items.size(), 10u);
        EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
    }
    // One entry for each of the three cases, all with an empty file name because no ladder window
    // was active.
    EXPECT_EQ(host.helpShown, (std::vector<std::pair<std::string, int>>(3, {std::string(), 148})));
    host.helpShown.clear();

    // With a ladder window active, Help opens its PLC's file at the selection's context.
    TUploadTestPlc active;
    host.active = &active;
    Headless().ExpectModal("PlcSelection", [&](TForm& form) {
        auto& d = dynamic_cast<TPlcSelection&>(form);
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Click(*d.CmdCancel);
    });
    TOwned<TPlcSelection> dialog(new TPlcSelection(nullptr, host, NameIds));
    dialog->AfterConstruction();
    EXPECT_EQ(dialog->Execute(), "");
    ASSERT_EQ(host.helpShown.size(), 1u);
    EXPECT_EQ(host.helpShown[0], std::make_pair(active.HelpFileName(), 148));
    Headless().Reset();
}

} // namespace

namespace {

// While the program comes, the window takes the user's input at once: a second OK finds the
// button disabled and starts nothing, and Escape cancels the upload under way; the box says so,
// nothing is handed back, and the dialog stays open with its inputs back.
TEST_F(UploadLogicTest, InputWhileTheProgramComesActsAtOnceAndEscapeCancelsTheUpload)
{
    Line().SetNetworkType(0);
    TLineGate gate;
    plc.gate = &gate;
    // The answer is queued ahead, because the box about the cancelled upload opens while the
    // script is still running.
    boxes.Answer(mrOk);
    auto result = Run([&](TProgramUpload& d) {
        TUserInput::Click(*d.RdoUploadFromLoader);
        {
            // The braces end this object's life before `SettleLine`, so it covers only the input
            // given while the upload is under way.
            const THeadlessBackend::TActWhileTheLineWorks quick;
            TUserInput::Click(*d.CmdOK);
            // Waiting until the upload stands at the gate makes sure that Escape meets a running
            // upload and not one that has yet to begin.
            ASSERT_TRUE(WaitForLineState([&] { return gate.Reached(); }));
            EXPECT_EQ(d.Height(), TProgramUpload::kPromptHeight);
            EXPECT_FALSE(d.CmdOK->Enabled());
            TUserInput::Click(*d.CmdOK);
            // Escape comes while the gate is still closed, so the cancel is in place when the
            // upload passes on and asks `LinkExchangeCancelled`. Opening the gate first would let
            // the upload finish.
            TUserInput::Key(d, VK_ESCAPE);
            EXPECT_FALSE(d.ModalEnded());
            gate.Open();
        }
        SettleLine();
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_TRUE(d.CmdOK->Enabled());
        EXPECT_EQ(d.Height(), TProgramUpload::kNormalHeight);
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(result, nullptr);
    // A single entry proves that the second OK started nothing.
    EXPECT_EQ(plc.calls, (std::vector<std::string> {"upload 0 1 upload.cod"}));
    ASSERT_EQ(boxes.Count(), 1u);
    // The one box must speak of the cancel, not of a failed upload, although the PLC returned null
    // just as it does for a failure.
    EXPECT_EQ(boxes.Last().text, LinkCancelledText());
    EXPECT_EQ(Headless().PendingInput(), 0);
}

} // namespace
