// The right-click popups of the PLC families: every instruction offered, each once, in the same
// frame; the items follow the cursor cell when a popup opens; the PLC's own adjustments; the
// insert commands.
#include <map>
#include <set>

#include "families/plc_factory.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_series_plc.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"
#include "support/ui_recorder.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

class FamilyPopups : public PlantTest {
public:
    // A right click on a cell of the ladder; the name of the popup that opened.
    std::string RightClick(int rung, TWinPoint cell)
    {
        W().SetCursorPosition(rung, true, cell);
        const TWinPoint at = CellPoint(W(), rung, cell);
        TUserInput::RightClick(*W().ImgLadder, at.x, at.y);
        return Recorder().PopupLog().empty() ? std::string() : Recorder().PopupLog().back().first;
    }
    void UsePlc(const std::string& model, int masterType = -1, int processorType = -1)
    {
        std::unique_ptr<CPlc> plc = CreatePlcByName(model);
        if (auto* norvet = dynamic_cast<CNorvetSeriesPlc*>(plc.get())) {
            if (masterType >= 0)
                norvet->SetPLCMasterType(static_cast<unsigned char>(masterType));
            if (processorType >= 0)
                norvet->SetProcessorType(static_cast<unsigned char>(processorType));
        }
        W().SetPlc(std::move(plc));
    }
    TMenuItem& Item(const std::string& name)
    {
        TMenuItem* item = W().MenuItem(name);
        EXPECT_NE(item, nullptr) << name;
        return *item;
    }
};

void CollectInsertActions(TMenuItem* parent, std::multiset<int>& types)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (item->Action() && item->Action()->Tag() >= 1001)
            types.insert(item->Action()->Tag());
        CollectInsertActions(item, types);
    }
}

TEST_F(FamilyPopups, EveryInsertCommandStandsInAPopupOnceAndTheFrameIsTheSame)
{
    std::set<int> offered;
    for (const char* name : {"PopupNorvet", "PopupHalvic", "PopupSorbel", "PopupTesrin", "PopupLXBook",
                             "PopupJorvan_11", "PopupJorvan_11T", "PopupJorvan_12", "PopupPellic"}) {
        SCOPED_TRACE(name);
        TPopupMenu* popup = TMDIChildProbe::FamilyPopup(W(), name);
        ASSERT_NE(popup, nullptr);
        std::multiset<int> types;
        CollectInsertActions(popup->Items(), types);
        for (int type : types)
            EXPECT_EQ(types.count(type), 1u) << type;   // no instruction twice in one popup
        offered.insert(types.begin(), types.end());

        // The frame around the instructions, in its order.
        const std::string p = popup->Name();
        std::vector<std::string> roles;
        TMenuItem* root = popup->Items();
        for (int i = 0; i < root->Count(); ++i) {
            const std::string name = root->Items(i)->Name();
            if (root->Items(i)->IsSeparator())
                roles.push_back("-");
            else if (name.compare(0, p.size() + 3, p + "Sub") == 0 || root->Items(i)->Count() > 0)
                roles.push_back(name.compare(0, p.size(), p) == 0 &&
                                        (name == p + "Insert" || name == p + "Append" || name == p + "Delete")
                                    ? name.substr(p.size())
                                    : "instructions");
            else
                roles.push_back(name.substr(p.size()));
        }
        roles.erase(std::unique(roles.begin(), roles.end()), roles.end());
        std::vector<std::string> expected = {"EditCoil", "RungComment", "Help",   "-",        "Cut",
                                             "Copy",     "Paste",       "-",      "instructions", "-",
                                             "Insert",   "Append",      "Delete", "-",        "SplitRung",
                                             "JoinRung", "CommentRung"};
        if (popup == TMDIChildProbe::FamilyPopup(W(), "PopupSorbel")) {
            expected.push_back("-");
            expected.push_back("PartProtect");
        }
        EXPECT_EQ(roles, expected);
    }
    // Every insert command is offered, and no two commands insert the same coil type.
    std::set<int> commands;
    int actions = 0;
    for (int i = 0; i < W().MDIChildActionList->ActionCount(); ++i)
        if (TAction* a = W().MDIChildActionList->Actions(i); a->Tag() >= 1001) {
            ++actions;
            commands.insert(a->Tag());
        }
    EXPECT_EQ(actions, static_cast<int>(commands.size()));
    EXPECT_EQ(offered, commands);
}

TEST_F(FamilyPopups, ARightClickOpensTheFamilysPopupWithItsItemsSetToTheCursorCell)
{
    EXPECT_EQ(RightClick(0, TWinPoint(3, 0)), "PopupNorvet");   // on a horizontal line
    EXPECT_FALSE(Item("PopupNorvetEditCoil").Visible());
    EXPECT_TRUE(Item("PopupNorvetDeleteCoil").Visible());
    const std::string line = ElementAt(L(), 0, TWinPoint(3, 0))->GetCoilDescription();
    EXPECT_EQ(Item("PopupNorvetHelp").Caption(), "&Help on " + line);
    EXPECT_TRUE(Item("PopupNorvetDeleteRow").Visible());
    EXPECT_TRUE(Item("PopupNorvetDeleteColumn").Visible());
    EXPECT_TRUE(Item("PopupNorvetJoinRung").Enabled());
    EXPECT_FALSE(Item("PopupNorvetSplitRung").Enabled());   // line 0
    EXPECT_FALSE(Item("PopupNorvetCommentRung").Checked());

    // An empty cell where a vertical line starts, on line 1 of a commented rung.
    W().SetCursorPosition(1, true, TWinPoint(0, 0));
    W().PopupCommentRungExecute();
    RightClick(1, TWinPoint(1, 1));
    EXPECT_FALSE(Item("PopupNorvetEditCoil").Visible());
    EXPECT_FALSE(Item("PopupNorvetDeleteCoil").Visible());
    const std::string vertical = L().GetRung(1)->FindVerticalLineAt(TWinPoint(1, 1))->GetCoilDescription();
    EXPECT_EQ(Item("PopupNorvetHelp").Caption(), "&Help on " + vertical);
    EXPECT_TRUE(Item("PopupNorvetSplitRung").Enabled());
    EXPECT_TRUE(Item("PopupNorvetCommentRung").Checked());

    // The last rung: one line, two columns, nothing to join; a contact has operands.
    RightClick(2, TWinPoint(0, 0));
    EXPECT_TRUE(Item("PopupNorvetDeleteCoil").Visible());
    EXPECT_FALSE(Item("PopupNorvetDeleteRow").Visible());
    EXPECT_FALSE(Item("PopupNorvetDeleteColumn").Visible());
    EXPECT_FALSE(Item("PopupNorvetJoinRung").Enabled());
    EXPECT_FALSE(Item("PopupNorvetCommentRung").Checked());
    RightClick(0, TWinPoint(0, 0));
    EXPECT_TRUE(Item("PopupNorvetEditCoil").Visible());
    RightClick(0, TWinPoint(4, 1));
    EXPECT_EQ(Item("PopupNorvetHelp").Caption(), "&Help");

    // Part Protect in the Sorbel popup: a whole-rung selection on a program that is not empty.
    UsePlc("Sorbel");
    EXPECT_EQ(RightClick(0, TWinPoint(0, 0)), "PopupSorbel");
    EXPECT_FALSE(Item("PopupSorbelPartProtect").Enabled());
    W().EditSelectRungExecute();
    TMDIChildProbe::FamilyPopup(W(), "PopupSorbel")->Popup(0, 0);
    EXPECT_TRUE(Item("PopupSorbelPartProtect").Enabled());
}

TEST_F(FamilyPopups, TheSecondLumivexPopupSetsItsOwnItems)
{
    // The Lumivex-40 opens the family's second popup: its own items follow the cursor cell, as
    // the first popup's do.
    std::unique_ptr<CPlc> lumivex = CreatePlcByName("Lumivex");
    lumivex->SetPLCExtensionType(20);
    W().SetPlc(std::move(lumivex));
    EXPECT_EQ(RightClick(0, TWinPoint(3, 0)), "PopupLXBook");   // on a horizontal line
    EXPECT_FALSE(Item("PopupLXBookEditCoil").Visible());
    EXPECT_TRUE(Item("PopupLXBookDeleteCoil").Visible());
    EXPECT_TRUE(Item("PopupLXBookJoinRung").Enabled());
    RightClick(2, TWinPoint(0, 0));   // the last rung, one line long
    EXPECT_FALSE(Item("PopupLXBookDeleteRow").Visible());
    EXPECT_FALSE(Item("PopupLXBookJoinRung").Enabled());
    RightClick(0, TWinPoint(0, 0));   // a contact has operands
    EXPECT_TRUE(Item("PopupLXBookEditCoil").Visible());
    RightClick(0, TWinPoint(4, 1));
    EXPECT_FALSE(Item("PopupLXBookDeleteCoil").Visible());
    EXPECT_EQ(Item("PopupLXBookHelp").Caption(), "&Help");
}

TEST_F(FamilyPopups, ThePlcsAdjustmentsAndAnotherFamilysHidingDoNotStick)
{
    struct TCase {
        const char* model;
        int masterType, processorType;
        const char* item;
        bool visible;
    } cases[] = {
        {"Norvet", 2, -1, "PopupNorvetANR1", false}, {"Norvet", 0, -1, "PopupNorvetANR1", true},
        {"Halvic", -1, 1, "PopupHalvicUserComm", false}, {"Halvic", -1, 0, "PopupHalvicUserComm", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.item);
        UsePlc(c.model, c.masterType, c.processorType);
        RightClick(0, TWinPoint(0, 0));
        EXPECT_EQ(Item(c.item).Visible(), c.visible);
    }
    // The smallest Lumivex hides the display items of its popup; they are shared actions, and
    // the Sorbel popup shows them again after the change of PLC.
    std::unique_ptr<CPlc> lumivex = CreatePlcByName("Lumivex");
    lumivex->SetPLCExtensionType(16);
    W().SetPlc(std::move(lumivex));
    EXPECT_EQ(RightClick(0, TWinPoint(0, 0)), "PopupTesrin");
    EXPECT_FALSE(W().OwnAction("PopupDisplay")->Visible());
    UsePlc("Sorbel");
    RightClick(0, TWinPoint(0, 0));
    EXPECT_TRUE(W().OwnAction("PopupDisplay")->Visible());
    EXPECT_TRUE(Item("PopupSorbel1078").Visible());
}

TEST_F(FamilyPopups, InsertCommandsPlaceAtTheCursorAndIgnoreWhatThePlcLacks)
{
    TStandInDialogs coil{{"TEditCoil"}};
    const std::string before = DocumentBytes(L(), folder.File("snapshot.ldr"));
    // An instruction of the Kvx line on a Norvet: nothing, silently.
    RightClick(0, TWinPoint(2, 1));
    TUserInput::MenuClick(*W().MenuItem("PopupJorvan_121176"));
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    EXPECT_TRUE(DocumentBytes(L(), folder.File("snapshot.ldr")) == before);

    // A contact from the Norvet popup: its dialog, then the cursor right of it.
    coil.Answer(Ok({"I0007"}));
    RightClick(0, TWinPoint(2, 1));
    TUserInput::MenuClick(Item("PopupNorvet1001"));
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(2, 1))->GetOperand(0), "I0007");
    EXPECT_EQ(L().GetCurrentInPos(), TWinPoint(3, 1));

    // Vertical lines draw downwards; on the last line of the last rung the rung grows.
    RightClick(2, TWinPoint(1, 0));
    TUserInput::MenuClick(Item("PopupNorvet1035"));
    RightClick(2, L().GetCurrentInPos());
    TUserInput::MenuClick(Item("PopupNorvet1035"));
    EXPECT_NE(L().GetRung(2)->FindVerticalLineAt(TWinPoint(1, 0)), nullptr);
    EXPECT_NE(L().GetRung(2)->FindVerticalLineAt(TWinPoint(1, 1)), nullptr);
    EXPECT_EQ(L().GetCurrentInPos(), TWinPoint(1, 2));
    EXPECT_EQ(L().GetRung(2)->GetLadderLines(), 3);
}

} // namespace
