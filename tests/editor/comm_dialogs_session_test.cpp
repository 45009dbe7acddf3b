// A transmit instruction and a character display on a Dravon program, double-clicked in the
// ladder window: their real dialogs open, the transmit becomes a receive with its items, and a
// cancelled display stays as it was.
#include "dialogs/edit/edit_character_display.h"
#include "dialogs/edit/nvt_edit13.h"
#include "dialogs/edit/nvt_edit14_18.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

using namespace editor_test;

namespace {

using CommDialogsInTheLadder = EditorTest;

// The cell of the first element of the code in the rung.
TWinPoint CellOf(CLadder& ladder, int rungIndex, int coilType)
{
    const CRung* rung = ladder.ItemAt(rungIndex);
    for (int k = 0; k < rung->GetItemsInContainer(); ++k)
        if ((*rung)[k]->GetCoilType() == coilType)
            return (*rung)[k]->GetInPos(0);
    ADD_FAILURE() << "no element " << coilType << " in rung " << rungIndex;
    return TWinPoint(0, 0);
}

void AnswerNewCharacters(const std::string& text)
{
    Headless().ExpectModal("NvtEdit14", [](TForm& form) {
        TUserInput::Click(*static_cast<TNvtEdit14&>(form).CmdOK);
    });
    Headless().ExpectModal("NvtEdit17", [text](TForm& form) {
        auto& d = static_cast<TNvtEdit17&>(form);
        TUserInput::Retype(*d.TxtConstantData, text);
        TUserInput::Click(*d.CmdOK);
    });
}

TEST_F(CommDialogsInTheLadder, DoubleClicksOpenTheListDialogs)
{
    StartWith("Dravon");
    TMDIChild& w = *Child(0);
    CLadder& ladder = *w.GetLadder();
    FillRung(ladder, 0, {{1001, {"M0000"}}, {1090, {"1", "1", "M0001", "D0010"}}});
    // The family's checks do not know CDISP yet: the display goes into its rung as a file would
    // bring it.
    ladder.AppendRung();
    std::unique_ptr<CRungElement> ownedPlaced = MakeRungElement(1121, TWinPoint(0, 0));
    CRungElement* placed = ownedPlaced.get();
    placed->SetOperand(2, "D0050");
    placed->SetCommunicationData(0, "\"AB\"");
    ASSERT_TRUE(ladder.ItemAt(1)->AddRungElement(std::move(ownedPlaced)));
    ladder.RecalculateRungStartPixels();
    const TWinPoint transmit = CellOf(ladder, 0, 1090);
    const TWinPoint display = CellOf(ladder, 1, 1121);
    w.SetCursorPosition(0, true, TWinPoint(0, 0));

    // The TXD gets a character constant and turns into an RXD that keeps it.
    Headless().ExpectModal("NvtEdit13", [](TForm& form) {
        auto& d = static_cast<TNvtEdit13&>(form);
        EXPECT_EQ(d.Caption(), "Transmit");
        EXPECT_EQ(d.TxtD2AllocationNumber->Text(), "D0010");
        EXPECT_TRUE(d.RdoPort2->Visible());
        AnswerNewCharacters("ACK");
        TUserInput::Click(*d.BtnInsert);
        TUserInput::Click(*d.RdoRxd);
        TUserInput::Click(*d.CmdOK);
    });
    DoubleClickCell(w, 0, transmit);
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* receive = ElementAt(ladder, 0, transmit);
    ASSERT_NE(receive, nullptr);
    EXPECT_EQ(receive->GetCoilType(), 1091);
    ASSERT_EQ(receive->GetCommunicationDataItemsInContainer(), 1);
    EXPECT_EQ(receive->GetCommunicationData(0), "\"ACK\"");
    EXPECT_EQ(receive->GetOperand(1), "3");
    EXPECT_EQ(receive->GetOperand(3), "D0010");

    // The display opens on its list; cancelled, it stays as it was.
    Headless().ExpectModal("EditCharacterDisplay", [](TForm& form) {
        auto& d = static_cast<TEditCharacterDisplay&>(form);
        EXPECT_EQ(d.LstOperand->Items().Lines(), (std::vector<std::string>{"\"AB\"", ""}));
        EXPECT_EQ(d.TxtD1AllocationNumber->Text(), "D0050");
        TUserInput::Click(*d.CmdDelete);
        TUserInput::Click(*d.CmdCancel);
    });
    DoubleClickCell(w, 1, display);
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* cdisp = ElementAt(ladder, 1, display);
    ASSERT_NE(cdisp, nullptr);
    ASSERT_EQ(cdisp->GetCommunicationDataItemsInContainer(), 1);
    EXPECT_EQ(cdisp->GetCommunicationData(0), "\"AB\"");
}

} // namespace
