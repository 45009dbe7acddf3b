// The program protect dialogs as the user fills them: the password rules of each family, the
// confirmation, and the protection reaching the simulated Norvet PLC.
#include <gtest/gtest.h>

#include "dialogs/online/password.h"
#include "families/plc_factory.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "support/recording_services.h"
#include "platform/system/message_box.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

namespace {

// Norvet and Halvic pack exactly four hex digits into two bytes, high byte first: "1A2B" becomes
// 0x1A, 0x2B. Lumivex and Dravon send the characters themselves and accept an empty password;
// Dravon takes sixteen characters and refuses seventeen. A refusal of 0 means the password was
// accepted.
TEST(PasswordBytes, EachFamilySendsItsOwnBytes)
{
    struct TCase {
        const char *family, *password;
        CByteArray bytes;
        int refusal;
    } cases[] = {
        {"Norvet", "1A2B", {0x1A, 0x2B}, 0},
        {"Halvic", "ff00", {0xFF, 0x00}, 0},
        {"Norvet", "123", {}, 2861},
        {"Norvet", "12G4", {}, 2861},
        {"Norvet", "", {}, 2861},
        {"Lumivex", "", {}, 0},
        {"Lumivex", "ab1", {'a', 'b', '1'}, 0},
        {"Dravon", "", {}, 0},
        {"Dravon", "0123456789abcdef", CByteArray({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'}), 0},
        {"Dravon", "0123456789abcdefg", {}, 2860},
    };
    for (const TCase& c : cases) {
        // Starts with leftover content, so the rows that expect no bytes also show that
        // PasswordBytes empties the array.
        CByteArray bytes{9};
        // The temporary PLC lives until the end of the full expression, so its features stay valid
        // during the call.
        EXPECT_EQ(PasswordBytes(CreatePlcByName(c.family)->Features(), c.password, bytes), c.refusal) << c.family << " " << c.password;
        EXPECT_EQ(bytes, c.bytes) << c.family << " " << c.password;
    }
}

// Connects a Norvet PLC object to the simulated one through port 0 and registers recording
// services as those of the main window. The destructor withdraws the services before the member
// they point to is destroyed.
class PasswordDialog : public ::testing::Test {
protected:
    PasswordDialog() : link(1, "", 0.1), sim(link.Far(0))
    {
        Headless().Reset();
        SetMainWindowServices(&services);
        plc.SetComPort(0);
        sim.Start();
        link.Network(0).OpenPort();
    }
    ~PasswordDialog() override
    {
        Headless().Reset();
        SetMainWindowServices(nullptr);
    }

    // Runs the dialog for the PLC: `act` plays the user; the dialog is cancelled if still open.
    void Run(CPlc& target, const std::function<void(TPassword&)>& act)
    {
        // The handler has to be in place before RunPassword opens the form. It can hold `act` by
        // reference because the dialog runs and ends within this call.
        Headless().ExpectModal("Password", [&](TForm& form) {
            auto& d = dynamic_cast<TPassword&>(form);
            act(d);
            if (!d.ModalEnded())
                TUserInput::Click(*d.CndCancel);
        });
        RunPassword(nullptr, &target);
    }

    // Declared before the simulator, which is built on the far end of this link; members are
    // constructed in the order of their declaration.
    TSimLink link;
    TNorvetPlcSim sim;
    CNorvet plc;
    TRecordingMainWindowServices services;
    TScriptedMessageBoxes boxes;
};

// Three dialogs in a row share one simulator, so the protection set by the first is what the
// second fails to cancel and the third releases.
TEST_F(PasswordDialog, ProtectsAndReleasesTheSimulatedPlc)
{
    Run(plc, [&](TPassword& d) {
        EXPECT_EQ(d.Caption(), "Norvet Change Protect Status");
        EXPECT_FALSE(d.RdoReprotect->Visible());
        EXPECT_FALSE(d.TxtConfirmPassword->Visible());
        // Choosing a protection is what shows the confirmation field, so this click comes before
        // the typing.
        TUserInput::Click(*d.RdoReadWriteProtect);
        EXPECT_TRUE(d.TxtConfirmPassword->Visible());
        TUserInput::Type(*d.TxtPassword, "1A2B");
        TUserInput::Type(*d.TxtConfirmPassword, "1A2B");
        TUserInput::Click(*d.CmdOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    EXPECT_EQ(sim.ProtectionKind(), '3');
    EXPECT_EQ(sim.ProtectionCode(), 0x1A2B);

    // A wrong password is refused by the PLC: the dialog says so and stays open.
    boxes.Answer(mrOk);
    // No option is clicked here, so the dialog asks to cancel the protection. "0000" is well
    // formed and therefore gets as far as the PLC.
    Run(plc, [&](TPassword& d) {
        TUserInput::Type(*d.TxtPassword, "0000");
        TUserInput::Click(*d.CmdOK);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(d.TxtPassword->Text(), "0000");
    });
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Program protect cancel is failed.");
    EXPECT_EQ(sim.ProtectionKind(), '3');

    Run(plc, [&](TPassword& d) {
        // Lower case stands for the same two bytes, 0x1A and 0x2B, so it releases what "1A2B"
        // protected.
        TUserInput::Type(*d.TxtPassword, "1a2b");
        TUserInput::Click(*d.CmdOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    EXPECT_EQ(sim.ProtectionKind(), '0');
    EXPECT_FALSE(services.IsCommunicationBusy());
}

// Three refusals in one dialog, each with its own box: a character that is not a hex digit, too
// few digits on OK, and a confirmation that differs.
TEST_F(PasswordDialog, RefusalsKeepTheDialogOpenAndSendNothing)
{
    // Taken before the dialog opens, so that the comparison at the end covers its whole life.
    const auto before = sim.Requests().size();
    boxes.Answer(mrOk).Answer(mrOk).Answer(mrOk);
    Run(plc, [&](TPassword& d) {
        TUserInput::Type(*d.TxtPassword, "12G");   // told while typing
        // The dialog has already reported a change of the busy state while open; the last check of
        // the test wants it given back after closing.
        EXPECT_TRUE(services.BusyChanges() > 0);
        TUserInput::Retype(*d.TxtPassword, "123");
        TUserInput::Click(*d.CmdOK);
        EXPECT_FALSE(d.ModalEnded());
        TUserInput::Click(*d.RdoWriteProtect);
        TUserInput::Retype(*d.TxtPassword, "ABCD");
        // The two fields are compared as text: "abcd" does not confirm "ABCD", although both would
        // pack into the same bytes.
        TUserInput::Type(*d.TxtConfirmPassword, "abcd");
        TUserInput::Click(*d.CmdOK);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(d.TxtConfirmPassword->Text(), "abcd");
    });
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Log()[0].text, "Password must be 4-digit hex decimal.");
    EXPECT_EQ(boxes.Log()[1].text, "Password must be 4-digit hex decimal.");
    EXPECT_EQ(boxes.Log()[2].text, "Password is not correct.");
    EXPECT_EQ(sim.Requests().size(), before);
    EXPECT_FALSE(services.IsCommunicationBusy());
}

TEST_F(PasswordDialog, LumivexAndDravonOfferDisableAndEnableOnly)
{
    CTesrin lumivex;
    CSorbel dravon;
    for (CPlc* target : {static_cast<CPlc*>(&lumivex), static_cast<CPlc*>(&dravon)}) {
        // One answer is queued for each model but none should be used. Both still pending at the
        // end show that no box came up.
        boxes.Answer(mrOk);
        Run(*target, [&](TPassword& d) {
            EXPECT_EQ(std::string(d.ClassName()), "DzpasswordDlg97");
            EXPECT_TRUE(d.RdoReprotect->Visible());
            EXPECT_FALSE(d.RdoReadProtect->Visible());
            EXPECT_FALSE(d.RdoWriteProtect->Visible());
            EXPECT_FALSE(d.RdoReadWriteProtect->Visible());
            // Dravon's limit of 16 is the same length that PasswordBytes accepts for it.
            EXPECT_EQ(d.TxtPassword->MaxLength(), target == &dravon ? 16 : 8);
            TUserInput::Type(*d.TxtPassword, "G");   // no check while typing outside Norvet and Halvic
        });
    }
    EXPECT_EQ(boxes.PendingAnswers(), 2u);
}

} // namespace
