// Every registered instruction dialog, the instruction name entry and the generic operand dialogs
// shown once on the Qt backend, each kept as dialogs/<Form>.png for a person to look at. A dialog
// joins the table by registering: the element that asks for it is found in the factory.
#include "dialogs/edit/edit_flexible_operand_coil.h"
#include "dialogs/edit/edit_operand_coil.h"
#include "dialogs/edit/enter_coil.h"
#include "elements/element_edit_dialog.h"
#include "support/element_dialogs.h"
#include "elements/element_registry.h"
#include "elements/kvx/kvx_descriptors.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/tesrin/tesrin.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/ui/form.h"
#include "qt_test_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>
#include <map>
#include <memory>

namespace {

using QtDialogs = QtTest;

// A ladder of the family with a few tags, as the dialogs meet one.
std::unique_ptr<CLadder> MakeLadder(std::unique_ptr<CPlc> plc)
{
    auto ladder = std::make_unique<CLadder>();
    ladder->SetPlc(std::move(plc));
    ladder->GetSymbolTable()->Add("START", "start button", "I0001");
    ladder->GetSymbolTable()->Add("LAMP", "run lamp", "Q0002");
    return ladder;
}

// Takes the picture of the next modal window under the name, then closes it as the user does
// with Escape.
void ShootNextModal(const std::string& name)
{
    QTimer::singleShot(0, [name] {
        QWidget* modal = nullptr;
        ASSERT_TRUE(QtTest::WaitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal != nullptr && modal->isVisible();
        })) << name;
        QtTest::Settle();
        QtTest::SaveScreenshot(modal, name, "dialogs");
        QtTest::KeyInto(modal, Qt::Key_Escape);
    });
}

// Where the first instruction asking for a dialog shows little of it, the one that shows more.
const std::map<std::string, int> kShownOn = {
    {"DzKVXedit0operandcoilDlg", 1193}, {"DzKVXedit1operandcoilDlg", 1142}, {"DzKVXedit2operandcoilDlg", 1164},
    {"DzKVXedit3operandcoilDlg", 1238}, {"DzKVXedit4operandcoilDlg", 1241},
};

// The first element the factory makes that asks for the dialog.
int CoilTypeAskingFor(const std::string& dialogName)
{
    if (const auto shown = kShownOn.find(dialogName); shown != kShownOn.end())
        return shown->second;
    for (int coilType = kFirstCoilType; coilType <= kLastCoilType; ++coilType) {
        std::unique_ptr<CRungElement> element = MakeRungElement(coilType, TWinPoint(1, 0));
        if (!element)
            continue;
        TElementEditDialogProbe probe;
        uint16_t code = element->GetCoilType();
        element->EditRungElement(nullptr, nullptr, nullptr, code);
        if (!probe.Requested().empty() && probe.Requested()[0] == dialogName)
            return coilType;
    }
    return 0;
}

TEST_F(QtDialogs, EveryRegisteredDialogShowsForAnElementThatAsksForIt)
{
    const std::vector<std::string> names = RegisteredElementEditDialogs();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const int coilType = CoilTypeAskingFor(name);
        if (coilType == 0)
            continue;   // a stand-in some test put in place, asked for by no element
        // A Kvx instruction shows on a Kvx-line model, with the Type buttons and lists it has there.
        auto ladder = MakeLadder(FindKvxDescriptor(coilType) ? std::unique_ptr<CPlc>(NewJorvanC()) : std::unique_ptr<CPlc>(NewNorvet()));
        std::unique_ptr<CRungElement> ownedElement = MakeRungElement(coilType, TWinPoint(1, 0));
        CRungElement* element = ownedElement.get();
        // Every operand a tag, so that each column shows its allocation number and comment as
        // the user meets them (a Kvx one-operand instruction: a tag or step number).
        if (element->nOperands() == 1 && FindKvxDescriptor(coilType))
            element->SetOperand(0, "12");
        else
            for (int i = 0; i < element->nOperands(); ++i)
                element->SetOperand(i, i % 2 == 0 ? "LAMP" : "START");
        ASSERT_TRUE(ladder->GetCurrentRung()->AddRungElement(std::move(ownedElement)));
        ladder->SetCurrentInPos(TWinPoint(1, 0));
        ShootNextModal(name);
        EXPECT_EQ(ladder->GetCurrentRung()->EditObject(nullptr, element, ladder->GetSymbolTable(), ladder.get()), 0);
        Settle();
    }
}

TEST_F(QtDialogs, TheInstructionNameEntryShows)
{
    auto ladder = MakeLadder(NewNorvet());
    ShootNextModal("TEnterCoil");
    int coilType = 0;
    EXPECT_FALSE(ChooseInstructionByName(nullptr, ladder.get(), 'o', coilType));
}

// The entry chosen by the letter typed, by End, Home or the arrows is always in sight and
// highlighted.
TEST_F(QtDialogs, TheInstructionNameEntryKeepsTheChoiceInSight)
{
    auto ladder = MakeLadder(NewNorvet());
    std::vector<std::string> seen;
    QTimer::singleShot(0, [&seen] {
        QWidget* modal = nullptr;
        ASSERT_TRUE(QtTest::WaitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal != nullptr && modal->isVisible();
        }));
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("LstCoilList"));
        ASSERT_NE(list, nullptr);
        const auto note = [&](const char* step) {
            QtTest::Settle();
            QListWidgetItem* current = list->currentItem();
            const bool inSight = current && list->viewport()->rect().contains(list->visualItemRect(current));
            seen.push_back(std::string(step) + (current && current->isSelected() && inSight ? " shown" : " hidden"));
        };
        note("typed");
        QtTest::KeyInto(list, Qt::Key_End);
        note("end");
        QtTest::KeyInto(list, Qt::Key_Home);
        note("home");
        for (int i = 0; i < 12; ++i)
            QtTest::KeyInto(list, Qt::Key_Down);
        note("down");
        QtTest::KeyInto(modal, Qt::Key_Escape);
    });
    int coilType = 0;
    EXPECT_FALSE(ChooseInstructionByName(nullptr, ladder.get(), 'o', coilType));
    EXPECT_EQ(seen, (std::vector<std::string>{"typed shown", "end shown", "home shown", "down shown"}));
}

template <class TDialog>
void ShowGeneric(CLadder& ladder, int coilType, const std::string& name)
{
    auto element = MakeRungElement(coilType, TWinPoint(1, 0));
    ASSERT_TRUE(element) << coilType;
    element->SetOperand(1, "START");
    element->SetOperand(2, "d10");
    TOwned<TDialog> dialog(new TDialog(nullptr, &ladder));
    uint16_t code = uint16_t(coilType);
    ShootNextModal(name);
    EXPECT_EQ(dialog->Execute(ladder.GetSymbolTable(), element.get(), code), 2);
}

TEST_F(QtDialogs, TheGenericOperandDialogsShow)
{
    auto ladder = MakeLadder(NewTesrin());
    ShowGeneric<TEdit1OperandCoil>(*ladder, 1285, "TEdit1OperandCoil");
    ShowGeneric<TEdit2OperandCoil>(*ladder, 1105, "TEdit2OperandCoil");
    ShowGeneric<TEdit3OperandCoil>(*ladder, 1111, "TEdit3OperandCoil");
    ShowGeneric<TEdit4OperandCoil>(*ladder, 1052, "TEdit4OperandCoil");
    ShowGeneric<TEdit5OperandCoil>(*ladder, 1062, "TEdit5OperandCoil");
    ShowGeneric<TEdit6OperandCoil>(*ladder, 1260, "TEdit6OperandCoil");
    ShowGeneric<TEdit7OperandCoil>(*ladder, 1054, "TEdit7OperandCoil");
    ShowGeneric<TEdit8OperandCoil>(*ladder, 1137, "TEdit8OperandCoil");
    ShowGeneric<TEditFlexibleOperandCoil>(*ladder, 1120, "TEditFlexibleOperandCoil");
}

} // namespace
