// The character display dialog as the user meets it: opened through the rung's edit operation on
// a CDISP at the cursor, its characters edited through the item dialogs.
#include "comm_dialog_test_support.h"
#include "dialogs/edit/edit_character_display.h"

using namespace comm_test;

namespace {

// The tests place one CDISP with PlaceDisplay and edit it through the dialog; AddDisplays
// surrounds it with others for the program limit. A lenient PLC is used throughout.
class EditCharacterDisplay : public EditDialogTest {
protected:
    void SetUp() override
    {
        // The base has to run first, as the ladder must exist before its PLC is replaced.
        EditDialogTest::SetUp();
        ladder->SetPlc(std::make_unique<TLenient<CNorvet>>());
    }

    CRungElement* PlaceDisplay(const std::vector<std::string>& items, const std::string& levels = "L   L")
    {
        CRungElement* e = Place(1121);
        e->SetOperand(2, "D0050");
        e->SetOperand(3, levels);
        // The characters are kept as communication data in list order, apart from the operands.
        // Operand 1 is not set here; the dialog writes the character count to it on OK.
        for (std::size_t i = 0; i < items.size(); ++i)
            e->SetCommunicationData(int(i), items[i]);
        return e;
    }

    // Other CDISP instructions, each in a rung of its own.
    void AddDisplays(int count, bool commented)
    {
        for (int i = 0; i < count; ++i) {
            ladder->AppendRung();
            const int index = ladder->GetItemsInContainer() - 1;
            ASSERT_TRUE(ladder->ItemAt(index)->AddRungElement(MakeRungElement(1121, TWinPoint(1, 0))));
            if (commented)
                ladder->CommentRung(static_cast<unsigned short>(index), true);
        }
        // Appending does not decide which rung is edited: the first is made current again before
        // the dialog opens.
        ladder->SetCurrentRung(0);
    }
};

TEST_F(EditCharacterDisplay, AProgramDrivesAtMostEightDisplays)
{
    // The edited display is one more than others: 7 + 1 = 8 is allowed, 8 + 1 = 9 is not. The
    // three commented out in the second row make no difference.
    struct TCase {
        int others, commented;
        bool refused;
    } cases[] = {{7, 0, false}, {7, 3, false}, {8, 0, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.others);
        // Each row needs a program without the displays of the row before, or the counts would add
        // up. The lenient PLC is then set again, because choosing a family replaces it.
        UseFamily(TModelChoice::Norvet);
        ladder->SetPlc(std::make_unique<TLenient<CNorvet>>());
        CRungElement* e = PlaceDisplay({"\"HELLO\""});
        AddDisplays(c.others, false);
        AddDisplays(c.commented, true);
        Edit<TEditCharacterDisplay>(e, "EditCharacterDisplay", [&](TEditCharacterDisplay& d) {
            const std::string limit = "DISP/CDISP/DGRD/AVRG instruction exceeds the limit";
            EXPECT_EQ(OkMessage(boxes, *d.CmdOK), c.refused ? limit : "");
            EXPECT_EQ(d.ModalEnded(), !c.refused);
            if (c.refused)
                TUserInput::Key(d, VK_ESCAPE);
        });
    }
}

TEST_F(EditCharacterDisplay, TheListHoldsSixteenCharacters)
{
    // The quotes do not count, so the first row is exactly 16. In the second, '41' is one
    // character and 1 + 16 = 17 is too many.
    struct TCase {
        std::vector<std::string> items;
        std::string message;
    } cases[] = {
        {{"\"" + std::string(16, 'x') + "\""}, ""},
        {{"'41'", "\"" + std::string(16, 'x') + "\""}, "S1 is over 16 bytes: Enter within 16 bytes"},
        {{}, "Preset value is not assigned"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.message);
        CRungElement* e = PlaceDisplay(c.items);
        Edit<TEditCharacterDisplay>(e, "EditCharacterDisplay", [&](TEditCharacterDisplay& d) {
            // Selects the blank line that follows the last item. After the refusal the selection
            // is at 0, which shows that the dialog moved it.
            TUserInput::Select(*d.LstOperand, int(c.items.size()));
            EXPECT_EQ(OkMessage(boxes, *d.CmdOK), c.message);
            if (c.message.empty())
                return;
            if (c.items.empty()) {
                EXPECT_EQ(Focused(d), "LstOperand");
            } else {
                EXPECT_EQ(d.LstOperand->ItemIndex(), 0);
            }
            TUserInput::Key(d, VK_ESCAPE);
        });
    }

    // A variable of 2 digits over 8 registers fills the 16 characters; a timer may be the register.
    CRungElement* e = PlaceDisplay({});
    Edit<TEditCharacterDisplay>(e, "EditCharacterDisplay", [&](TEditCharacterDisplay& d) {
        // The first Insert only collects the kinds on offer and adds nothing; the list holds a
        // single item at the end.
        std::vector<std::string> kinds;
        ExpectKindsShown(kinds);
        TUserInput::Click(*d.CmdInsert);
        EXPECT_EQ(kinds, (std::vector<std::string>{"Constant (Character)", "Constant (Hexadecimal)",
                                                   "Variable (DR/TIM/CNT)"}));
        // Both dialogs are announced before the click, because they open and close while Insert is
        // still being handled.
        ExpectKind([](TNvtEdit14& k) { return k.RdoVariableDR; });
        Headless().ExpectModal("NvtEdit15", [](TForm& form) {
            auto& v = static_cast<TNvtEdit15&>(form);
            EXPECT_EQ(v.LblDrNo->Caption(), "DR/TIM/CNT No.");
            TUserInput::Retype(*v.TxtD1Tag, "T010");
            TUserInput::Retype(*v.TxtDigits, "2");
            TUserInput::Retype(*v.TxtRep, "8");
            TUserInput::Click(*v.CmdOK);
        });
        TUserInput::Click(*d.CmdInsert);
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(e->GetCommunicationDataItemsInContainer(), 1);
    // The repeat count 8 is stored with two places, as 08. The item counts as 2 x 8 = 16
    // characters in operand 1.
    EXPECT_EQ(e->GetCommunicationData(0), "<T010 A2 08>");
    EXPECT_EQ(e->GetOperand(1), "16");
}

TEST_F(EditCharacterDisplay, TheLevelsRoundTripAndCancelChangesNothing)
{
    // Four characters are too few for levels, so "HHHH" loads as low and is written back as "L
    // L". An X in either place loads as high and is stored as H.
    struct TCase {
        std::string stored;
        int lat, dat;
        std::string written;
    } cases[] = {{"H   L", 1, 0, "H   L"}, {"L   H", 0, 1, "L   H"}, {"HHHH", 0, 0, "L   L"}, {"X   X", 1, 1, "H   H"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.stored);
        CRungElement* e = PlaceDisplay({"\"AB\""}, c.stored);
        const int code = Edit<TEditCharacterDisplay>(e, "EditCharacterDisplay", [&](TEditCharacterDisplay& d) {
            EXPECT_EQ(d.Caption(), "Character Display (CDISP)");
            EXPECT_EQ(d.HelpContextNumber(), 1058);
            EXPECT_EQ(d.RgpLat->ItemIndex(), c.lat);
            EXPECT_EQ(d.RgpDat->ItemIndex(), c.dat);
            EXPECT_EQ(Lines(*d.LstOperand), (std::vector<std::string>{"\"AB\"", ""}));
            TUserInput::Click(*d.CmdOK);
        });
        EXPECT_EQ(code, 1121);
        EXPECT_EQ(e->GetOperand(3), c.written);
        // "AB" counts two characters, without its quotes.
        EXPECT_EQ(e->GetOperand(1), "2");
    }

    CRungElement* e = PlaceDisplay({"\"AB\""});
    auto before = MakeRungElement(1121, TWinPoint(1, 0));
    *before = *e;
    Edit<TEditCharacterDisplay>(e, "EditCharacterDisplay", [&](TEditCharacterDisplay& d) {
        TUserInput::Select(*d.RgpLat, 1);
        // The deletion empties the list on screen at once, but it must not reach the element
        // before OK.
        TUserInput::Click(*d.CmdDelete);
        EXPECT_EQ(Lines(*d.LstOperand), (std::vector<std::string>{""}));
        TUserInput::Key(d, VK_ESCAPE);
    });
    EXPECT_TRUE(*e == *before);
}

} // namespace
