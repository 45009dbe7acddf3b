// The expansion data register settings, from Configure > Expansion Data Register Settings.
#include <functional>

#include "edit_test_support.h"
#include "families/plc_factory.h"
#include "editor/ex_data_register.h"
#include "editor/mdi_child.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"

using namespace editor_test;

namespace {

// Drives the settings dialog through its menu item, the way a user would, against a ladder that
// gets a new PLC before each test. FromMenu queues a script, and the menu click opens the dialog
// and lets the script act on its controls. Try enters a range and presses OK, and its result tells
// whether the dialog accepted it. What reached the ladder is then read from its expansion data
// record and its dirty flag.
class ExDataTest : public PlantTest {
protected:
    void SetUp() override
    {
        PlantTest::SetUp();
        auto plc = CreatePlcByName("Lumivex");
        plc->SetPLCExtensionType(20);
        W().SetPlc(std::move(plc));
        // Clears the flag after the PLC change, so that a later IsDirty check speaks for the
        // dialog alone.
        L().SetDirty(false);
    }
    void FromMenu(std::function<void(TExDataRegister&)> script)
    {
        // The script has to be queued before the menu click, because the dialog is modal and the
        // script runs while it is open.
        Headless().ExpectModal("ExDataRegister", [&](TForm& form) { script(static_cast<TExDataRegister&>(form)); });
        TUserInput::OpenMenu(*W().MenuItem("MnuConfigure"));
        ASSERT_TRUE(W().MenuItem("MenuExDataRegisterSettings")->Enabled());
        TUserInput::MenuClick(*W().MenuItem("MenuExDataRegisterSettings"));
    }
    // Types a range and presses OK; true when the dialog closed.
    static bool Try(TExDataRegister& d, const char* first, const char* quantity)
    {
        TUserInput::Retype(*d.Range1.dr, first);
        TUserInput::Retype(*d.Range1.points, quantity);
        TUserInput::Click(*d.CmdOK);
        return d.ModalEnded();
    }
};

TEST_F(ExDataTest, RangesAreCheckedAndAcceptedOnlyWhole)
{
    // 7990 with 11 registers would reach 8000 and is refused, while 10 registers end at 7999 and
    // pass. The quantity "1 " shows that a trailing blank is not trimmed. The accepted row has to
    // stay last, because it closes the dialog that the other rows type into.
    const struct {
        const char* first;
        const char* quantity;
        const char* message;   // empty: accepted
    } cases[] = {
        {"7990", "11", "Data out of range"}, {"1999", "1", "Data out of range"}, {"2000", "-1", "Data out of range"},
        {"20a0", "1", "Invalid Data"},       {"2000", "", "Invalid Data"},       {"2000", "1 ", "Invalid Data"},
        {"7990", "10", ""},
    };
    FromMenu([&](TExDataRegister& d) {
        EXPECT_EQ(d.Caption(), "Expansion Data Register Settings");
        EXPECT_FALSE(d.Range1.dr->Enabled());
        TUserInput::Click(*d.Range1.area);
        EXPECT_TRUE(d.Range1.dr->Enabled());
        EXPECT_FALSE(d.Range1.initRelay->Visible());
        TUserInput::Click(*d.Range1.chkInit);
        EXPECT_TRUE(d.Range1.initRelay->Visible());
        TUserInput::Retype(*d.Range1.initRelay, "100");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.first) + " " + c.quantity);
            // Counted before the OK, so that a refusal can be shown to open exactly one message
            // box.
            const std::size_t before = boxes.Count();
            if (*c.message)
                boxes.Answer(mrOk);
            const bool closed = Try(d, c.first, c.quantity);
            EXPECT_EQ(closed, *c.message == '\0');
            if (*c.message) {
                ASSERT_EQ(boxes.Count(), before + 1);
                EXPECT_EQ(boxes.Last().text, c.message);
                EXPECT_EQ(L().GetExData(), nullptr);
            }
        }
    });
    ASSERT_NE(L().GetExData(), nullptr);
    const TExDataRange& range = L().GetExData()->Range(0);
    EXPECT_TRUE(range.enabled);
    EXPECT_EQ(range.dataRegister, 7990u);
    EXPECT_EQ(range.quantity, 10u);
    // The accepted quantity alone sizes the values; the Edit button was never pressed.
    EXPECT_EQ(range.presets.size(), 10u);
    EXPECT_TRUE(range.useInitializingRelay);
    EXPECT_EQ(range.initializingRelay, 100u);
    EXPECT_FALSE(range.useBackupRelay);
    EXPECT_FALSE(L().GetExData()->Range(1).enabled);
    EXPECT_TRUE(L().IsDirty());
}

// Cancel is tried first because it must leave the record in place for the second pass. There the
// same click on the checked box, followed by OK, removes the record altogether instead of leaving
// one with two disabled ranges.
TEST_F(ExDataTest, BothRangesUncheckedRemoveTheRecordAndCancelChangesNothing)
{
    auto data = std::make_unique<CExData>();
    data->Range(1).enabled = true;
    data->Range(1).dataRegister = 3000;
    data->Range(1).quantity = 2;
    data->Range(1).presets = {7, 8};
    L().SetExData(std::move(data));
    L().SetDirty(false);
    FromMenu([&](TExDataRegister& d) {
        EXPECT_TRUE(d.Range2.area->Checked());
        EXPECT_EQ(d.Range2.dr->Text(), "3000");
        EXPECT_EQ(d.Range2.initRelay->Text(), "0");   // no relay
        TUserInput::Click(*d.Range2.area);
        TUserInput::Click(*d.CmdCancel);
    });
    ASSERT_NE(L().GetExData(), nullptr);
    EXPECT_EQ(L().GetExData()->Range(1).presets, (std::vector<uint16_t>{7, 8}));
    EXPECT_FALSE(L().IsDirty());

    FromMenu([&](TExDataRegister& d) {
        TUserInput::Click(*d.Range2.area);
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(L().GetExData(), nullptr);
    EXPECT_TRUE(L().IsDirty());
}

} // namespace
