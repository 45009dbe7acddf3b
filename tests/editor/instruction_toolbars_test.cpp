// The instruction tool bars of every family: the buttons each family's program offers, in order,
// every one of them in sight and usable at the window's size, with its mnemonic or picture and
// its tool tip; the Dravon MOV button used as a user does, then a cell clicked.
#include <string>
#include <vector>

#include "dialogs/edit/nvt_column_dialog.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"
#include "support/editor_views.h"

using namespace editor_test;

namespace {

using InstructionToolBars = EditorTest;

// The basic bar of the Norvet series (Norvet, Halvic, Lumivex, Dravon) and of the Kvx line.
const std::vector<int> kToolBarNorvetSeriesBasic = {5552, 5573, 5572, 5577, 5578, 5599, 5538, 5537, 5606, 5601,
                                                    5602, 5593, 5598, 5587, 5586, 5535, 5585, 5553, 5549, 5526};
const std::vector<int> kToolBarKvxBasic = {5552, 5573, 5572, 5577, 5578, 5599, 5538, 5537, 5606,
                                           5600, 5593, 5598, 5586, 5535, 5585, 5553, 5549, 5526};
const std::vector<int> kToolBarJorvanAAdvanced = {5684, 5683, 5682, 5681, 5679, 5677, 5671, 5670, 5669, 5667,
                                                  5662, 5661, 5660, 5659, 5656, 5655, 5653, 5652, 5651, 5650,
                                                  5649, 5648, 5647, 5646, 5645, 5631, 5629, 5624, 5623, 5622};
const std::vector<int> kToolBarJorvanCAdvanced = {
    5685, 5684, 5683, 5682, 5681, 5680, 5679, 5678, 5677, 5676, 5675, 5674, 5673, 5672, 5671, 5670,
    5669, 5668, 5667, 5666, 5665, 5664, 5663, 5662, 5661, 5660, 5659, 5658, 5657, 5656, 5655, 5654,
    5574, 5653, 5652, 5651, 5650, 5649, 5648, 5647, 5646, 5645, 5644, 5643, 5642, 5641, 5640, 5639,
    5638, 5637, 5636, 5635, 5634, 5632, 5631, 5630, 5629, 5628, 5627, 5626, 5625, 5624, 5623, 5622};

struct TToolBarCase {
    const char* model;
    int lumivexType;  // the extension type set on a Lumivex PLC; 0 for the other families
    std::vector<int> basic;
    std::vector<int> advanced;  // empty: the advanced bar is hidden
};

const TToolBarCase kToolBarCases[] = {
    {"Norvet", 0, kToolBarNorvetSeriesBasic,
     {5582, 5576, 5567, 5566, 5565, 5564, 5527, 5592, 5524, 5544, 5545, 5534, 5531, 5533, 5529, 5536, 5570, 5579}},
    {"Halvic", 0, kToolBarNorvetSeriesBasic,
     {5582, 5692, 5576, 5607, 5567, 5566, 5565, 5564, 5527, 5592, 5524, 5544, 5545, 5534, 5531, 5533, 5529, 5536,
      5570, 5579}},
    {"Dravon", 0, kToolBarNorvetSeriesBasic,
     {5582, 5694, 5693, 5692, 5691, 5528, 5541, 5611, 5547, 5575, 5607, 5546, 5544, 5545, 5551, 5530, 5562,
      5563, 5531, 5580, 5533, 5604, 5595, 5571, 5529, 5536, 5576, 5610, 5569, 5583, 5584, 5532, 5570, 5579}},
    {"Lumivex", 16, kToolBarNorvetSeriesBasic,
     {5582, 5576, 5694, 5575, 5693, 5607, 5530, 5562, 5563, 5531, 5533, 5595, 5529, 5536, 5570, 5579}},
    {"Lumivex", 17, kToolBarNorvetSeriesBasic,
     {5582, 5576, 5694, 5575, 5693, 5607, 5530, 5562, 5563, 5531, 5533, 5595, 5529, 5536, 5570, 5579}},
    {"Lumivex", 20, kToolBarNorvetSeriesBasic,
     {5582, 5576, 5691, 5611, 5694, 5575, 5693, 5607, 5544, 5545, 5530, 5562, 5563, 5531, 5533, 5595, 5529,
      5536, 5570, 5579}},
    {"Pellic", 0, kToolBarKvxBasic, {}},
    {"Jorvan (QXA)", 0, kToolBarKvxBasic, kToolBarJorvanAAdvanced},
    {"Tamsel", 0, kToolBarKvxBasic, kToolBarJorvanAAdvanced},
    {"Jorvan (QXB)", 0, kToolBarKvxBasic, kToolBarJorvanAAdvanced},
    {"Jorvan (QXC)", 0, kToolBarKvxBasic, kToolBarJorvanCAdvanced},
    {"Jorvan (QXD)", 0, kToolBarKvxBasic, kToolBarJorvanCAdvanced},
};

std::vector<int> ToolBarButtonIds(const TToolBar& bar)
{
    std::vector<int> ids;
    for (int i = 0; i < bar.ButtonCount(); ++i)
        ids.push_back(std::stoi(bar.Buttons(i)->Name().substr(2)));
    return ids;
}

// Each button of a bar lies wholly on the bar, the bar wholly in the window's client area, and no
// two buttons share a pixel: what lies beyond the edge cannot be clicked.
void ExpectEveryButtonInSight(TMDIChild& w, TToolBar& bar, const std::string& where)
{
    const TUiPoint barAt = w.ScreenToClient(bar.ClientToScreen({0, 0}));
    EXPECT_GE(barAt.X, 0) << where;
    EXPECT_LE(barAt.X + bar.Width(), w.ClientWidth()) << where;
    EXPECT_LE(w.SpeedBar->Top() + w.SpeedBar->Height(), w.SbxLadder->Top()) << where << ": the bars lie over the ladder";
    int previousRight = 0, previousTop = 0;
    for (int i = 0; i < bar.ButtonCount(); ++i) {
        const TToolButton& b = *bar.Buttons(i);
        const std::string name = where + " " + b.Name();
        EXPECT_TRUE(b.Visible()) << name;
        EXPECT_GE(b.Left(), 0) << name;
        EXPECT_LE(b.Left() + b.Width(), bar.ClientWidth()) << name << " lies beyond the bar's right edge";
        EXPECT_LE(b.Top() + b.Height(), bar.ClientHeight()) << name << " lies below the bar";
        if (b.Top() == previousTop) {
            EXPECT_GE(b.Left(), previousRight) << name << " overlaps the button before it";
        }
        previousRight = b.Left() + b.Width();
        previousTop = b.Top();
    }
}

// The rung's element of the coil type, or null (a box moves to the rail when it is placed).
const CRungElement* ToolBarPlacedElement(const CRung& rung, int coilType)
{
    for (int i = 0; i < rung.GetItemsInContainer(); ++i)
        if (rung[i]->GetCoilType() == coilType)
            return rung[i];
    return nullptr;
}

TEST_F(InstructionToolBars, EachFamilyOffersItsButtonsInOrderAllInSightWithTheirHints)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    // The program's own size of a ladder window, then a narrow one: the bars wrap, never cut.
    for (const int width : {w.Width(), 520}) {
        w.SetBounds(w.Left(), w.Top(), width, w.Height());
        for (const TToolBarCase& c : kToolBarCases) {
            auto plc = CreatePlcByName(c.model);
            if (c.lumivexType != 0)
                plc->SetPLCExtensionType(static_cast<unsigned char>(c.lumivexType));
            w.SetPlc(std::move(plc));
            const std::string where = std::string(c.model) + " " + std::to_string(c.lumivexType) + " at " +
                                      std::to_string(width) + " px";
            EXPECT_EQ(ToolBarButtonIds(*w.BasicInstruction), c.basic) << where;
            EXPECT_EQ(ToolBarButtonIds(*w.AdvancedInstruction), c.advanced) << where;
            EXPECT_TRUE(w.BasicInstruction->Visible()) << where;
            EXPECT_EQ(w.AdvancedInstruction->Visible(), !c.advanced.empty()) << where;
            for (TToolBar* bar : {w.BasicInstruction, w.AdvancedInstruction}) {
                if (!bar->Visible())
                    continue;
                ExpectEveryButtonInSight(w, *bar, where + " " + bar->Name());
                for (int i = 0; i < bar->ButtonCount(); ++i) {
                    const TToolButton& b = *bar->Buttons(i);
                    const int id = std::stoi(b.Name().substr(2));
                    EXPECT_EQ(b.Hint(), LoadResString(id)) << where << " " << b.Name();
                    // A mnemonic is shown as text; the contacts, the output, the line tools and
                    // the arrow as their picture.
                    const bool picture = id == 5526 || id == 5535 || id == 5585 || id == 5586 || id == 5549 || id == 5553;
                    EXPECT_EQ(b.ShowsCaption(), !picture) << where << " " << b.Name();
                    EXPECT_EQ(b.ImageIndex() >= 0, picture) << where << " " << b.Name();
                }
            }
        }
    }
}

TEST_F(InstructionToolBars, ButtonsShowTheMnemonicTheirToolPlaces)
{
    StartWith("Dravon");
    TMDIChild& w = *Child(0);
    const struct {
        int id;
        const char* text;
    } shown[] = {{5579, "MOV"}, {5606, "TIM"}, {5537, "CNT"}, {5599, "SFR"}, {5552, "END"}, {5598, "SET"},
                 {5593, "RST"}, {5587, "OUTN"}, {5536, "CMP="}, {5692, "CMACRO"}, {5694, "LRET"}};
    for (const auto& row : shown) {
        auto* button = w.Find<TToolButton>("tb" + std::to_string(row.id));
        ASSERT_NE(button, nullptr) << row.id;
        EXPECT_EQ(button->Caption(), row.text) << row.id;
    }
}

TEST_F(InstructionToolBars, TheDravonMoveButtonThenACellPlacesAMove)
{
    StartWith("Dravon");
    TMDIChild& w = *Child(0);
    CLadder& ladder = *w.GetLadder();
    ladder.GetRung(0)->SetLadderColumns(8);
    ladder.RecalculateRungStartPixels();
    auto* move = w.Find<TToolButton>("tb5579");
    ASSERT_NE(move, nullptr);
    ASSERT_EQ(move->Parent(), w.AdvancedInstruction);
    ExpectEveryButtonInSight(w, *w.AdvancedInstruction, "Dravon");

    TUserInput::Click(*move);
    EXPECT_EQ(ChosenTool(w), 1016);
    Headless().ExpectModal("NvtEdit03", [](TForm& form) {
        auto& d = static_cast<TNvtColumnDialog&>(form);
        EXPECT_EQ(d.Caption(), "Move (MOV)");
        TUserInput::Retype(*d.TxtS1Tag, "D0010");
        TUserInput::Retype(*d.TxtD1Tag, "D0020");
        TUserInput::Click(*d.CmdOK);
    });
    ClickCell(w, 0, TWinPoint(1, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* placed = ToolBarPlacedElement(*ladder.GetRung(0), 1052);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetOperand(1), "D0010");
    EXPECT_EQ(placed->GetOperand(2), "D0020");
    EXPECT_EQ(ChosenTool(w), 0);
}

} // namespace
