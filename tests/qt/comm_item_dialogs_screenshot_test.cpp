// The item dialogs of the transmit, receive and character display lists, and the transmit dialog
// with a list, shown once on the Qt backend and kept as dialogs/<Form>.png for a person to look at.
#include "dialogs/edit/nvt_edit13.h"
#include "dialogs/edit/nvt_edit14_18.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/tesrin/tesrin.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "qt_test_fixture.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace {

using QtCommDialogs = QtTest;

// Takes the picture of the next modal window under the name, then closes it with Escape.
void ShootNextCommItemModal(const std::string& name)
{
    // The dialog's modal call blocks its caller, so this must be queued before the dialog opens;
    // the zero timer then fires inside the modal loop. The name is captured by value because this
    // function has returned by then.
    QTimer::singleShot(0, [name] {
        QWidget* modal = nullptr;
        ASSERT_TRUE(QtTest::WaitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal != nullptr && modal->isVisible();
        })) << name;
        QtTest::Settle();
        // The picture has to come before Escape, which ends the modal call and takes the window
        // away.
        QtTest::SaveScreenshot(modal, name, "dialogs");
        QtTest::KeyInto(modal, Qt::Key_Escape);
    });
}

TEST_F(QtCommDialogs, TheItemDialogsShow)
{
    CLadder ladder;
    ladder.SetPlc(NewTesrin());
    ladder.GetSymbolTable()->Add("RXBUF", "receive buffer", "D0010");

    TOwned<TNvtEdit14> kinds(new TNvtEdit14(nullptr, &ladder));
    // ShowModal takes no arguments, so the instruction code and the kind buttons are set
    // beforehand; the dialogs below get their input through Execute.
    kinds->SetInstructionCode(1091);
    kinds->SetupKindButtons();
    ShootNextCommItemModal("TNvtEdit14");
    EXPECT_EQ(kinds->ShowModal(), mrCancel);

    std::string variable = "<D0010 A4 02>";
    TOwned<TNvtEdit15> variableDialog(new TNvtEdit15(nullptr, &ladder));
    ShootNextCommItemModal("TNvtEdit15");
    EXPECT_EQ(variableDialog->Execute(variable, 1090, ladder.GetSymbolTable()), mrCancel);

    std::string bcc = "[BCC XA2 01]";
    TOwned<TNvtEdit16> bccDialog(new TNvtEdit16(nullptr, &ladder));
    ShootNextCommItemModal("TNvtEdit16");
    EXPECT_EQ(bccDialog->Execute(bcc), mrCancel);

    std::string constant = "'0A''BC'";
    TOwned<TNvtEdit17> constantDialog(new TNvtEdit17(nullptr, &ladder));
    ShootNextCommItemModal("TNvtEdit17");
    EXPECT_EQ(constantDialog->Execute(constant, 2), mrCancel);

    std::string skip = "#SKIP 05#";
    TOwned<TNvtEdit18> skipDialog(new TNvtEdit18(nullptr, &ladder));
    ShootNextCommItemModal("TNvtEdit18");
    EXPECT_EQ(skipDialog->Execute(skip), mrCancel);
    // Escape must leave the caller's text as it was, not only return mrCancel.
    EXPECT_EQ(skip, "#SKIP 05#");
}

TEST_F(QtCommDialogs, TheReceiveDialogShowsItsList)
{
    CLadder ladder;
    ladder.SetPlc(NewTesrin());
    ladder.GetSymbolTable()->Add("RXDONE", "reply received", "M0100");
    ladder.GetSymbolTable()->Add("RXSTAT", "link status", "D0200");
    std::unique_ptr<CRungElement> ownedRxd = MakeRungElement(1091, TWinPoint(1, 0));
    // The raw pointer is taken before the element is moved into the rung, which owns it from then
    // on; EditObject still needs it.
    CRungElement* rxd = ownedRxd.get();
    rxd->SetOperand(0, "2");
    // Operands 2 and 3 are given as tag names, which the symbol table above maps to M0100 and
    // D0200; operand 1 is left unset.
    rxd->SetOperand(2, "RXDONE");
    rxd->SetOperand(3, "RXSTAT");
    // Six items fill indexes 0 to 5; the loop's bound is written out, so it has to change with
    // this list.
    const char* items[] = {"'02'", "\"R01\"", "<D0010 A4 02>", "#SKIP 03#", "'03'", "[BCC XA2 01]"};
    for (int i = 0; i < 6; ++i)
        rxd->SetCommunicationData(i, items[i]);
    ASSERT_TRUE(ladder.GetCurrentRung()->AddRungElement(std::move(ownedRxd)));
    ladder.SetCurrentInPos(TWinPoint(1, 0));
    ShootNextCommItemModal("TNvtEdit13_Receive");
    // The dialog is reached through the rung here, and cancelling it comes back as 0 rather than
    // mrCancel.
    EXPECT_EQ(ladder.GetCurrentRung()->EditObject(nullptr, rxd, ladder.GetSymbolTable(), &ladder), 0);
}

} // namespace
