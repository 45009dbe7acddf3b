// The scrolling operand dialog: its five rows as a window over the operand list, the rules of the
// instruction on OK, and the trimming of trailing empty operands.
#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/edit/edit_flexible_operand_coil.h"
#include "edit_test_support.h"
#include <map>
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "support/element_dialog_scope.h"

namespace {

// An NSET dialog: the window over operands 1..200, the last row fixed on operand 201.
class TTestNSetDialog : public TEditFlexibleOperandCoil {
public:
    TTestNSetDialog(TComponent* owner, CLadder* ladder) : TEditFlexibleOperandCoil(owner, ladder)
    {
        // Run expects the dialog under this very name, so the two have to change together.
        SetName("TestNSetDialog");
    }
    // Takes the last row out of the scrolling, so of the five rows four move and the fifth stays
    // where it is.
    int GetLastScrollRow() override { return GetOperandRowCount() - 1; }
    // At position p the moving rows show operands p + 1 to p + 4: 0 gives 1 to 4, and the upper
    // end 196 gives 197 to 200, just short of the fixed operand 201.
    void SetupScrollBar() override { OperandScrollBar->SetParams(0, 0, 196); }
};

class FlexibleOperandDialog : public EditDialogTest {
protected:
    // An NSET with 202 operands (0..201), those given set.
    CRungElement* PlaceNSet(const std::map<int, std::string>& operands)
    {
        // The PLC is exchanged on the first call only; a test that places several elements keeps
        // the same one.
        if (!dynamic_cast<TLenient<CNorvet>*>(ladder->GetPlc()))
            ladder->SetPlc(std::make_unique<TLenient<CNorvet>>());
        CRungElement* e = Place(1097);
        // Writing up to 201 gives the element its full 202 operands, counted with operand 0. The
        // given ones follow, so they are not blanked again.
        for (int i = 1; i <= 201; ++i)
            e->SetOperand(i, "");
        for (const auto& [i, text] : operands)
            e->SetOperand(i, text);
        return e;
    }

    int Run(CRungElement* element, std::function<void(TTestNSetDialog&)> script)
    {
        // Has to live until Edit returns, because the edit operation looks the dialog up while it
        // runs.
        TScopedElementEditDialog standIn("DzEditNDataSetDlg", FormEditDialogFactory<TTestNSetDialog>());
        return Edit<TTestNSetDialog>(element, "TestNSetDialog", script);
    }

    static std::vector<std::string> Tags(TTestNSetDialog& d)
    {
        std::vector<std::string> tags;
        // Rows are numbered from 1, and the fifth is the fixed one.
        for (int k = 1; k <= 5; ++k)
            tags.push_back(d.Row(k).Tag->Text());
        return tags;
    }
};

TEST_F(FlexibleOperandDialog, ScrollingStoresTheRowsThenShowsTheNextOperands)
{
    CRungElement* nset = PlaceNSet({{1, "D0001"}, {2, "D0002"}, {3, "D0003"}, {4, "D0004"}, {5, "D0005"},
                                    {201, "D0201"}});
    Run(nset, [&](TTestNSetDialog& d) {
        EXPECT_EQ(Tags(d), (std::vector<std::string>{"D0001", "D0002", "D0003", "D0004", "D0201"}));
        // Prompts are counted from 0 and operands from 1, so operand 201 has prompt 200. After one
        // step down the first row shows operand 2 with prompt 1.
        EXPECT_EQ(d.Row(5).Prompt->Caption(), nset->GetOperandPrompt(200));
        TUserInput::Retype(*d.Row(1).Tag, "COUNT");
        TUserInput::Scroll(*d.OperandScrollBar, scLineDown, 1);
        EXPECT_EQ(Tags(d), (std::vector<std::string>{"D0002", "D0003", "D0004", "D0005", "D0201"}));
        EXPECT_EQ(d.Row(1).Prompt->Caption(), nset->GetOperandPrompt(1));
        TUserInput::Scroll(*d.OperandScrollBar, scLineUp, 0);
        EXPECT_EQ(Tags(d), (std::vector<std::string>{"COUNT", "D0002", "D0003", "D0004", "D0201"}));
        // The new tag was kept while its row showed another operand, and its number comes from the
        // tag table, where COUNT stands for D0010.
        EXPECT_EQ(d.Row(1).AllocationNumber->Text(), "D0010");
        TUserInput::Key(d, VK_ESCAPE);
    });
    // Scrolling stores the rows in the dialog's own keeping; after Escape the element still has
    // its old operand.
    EXPECT_EQ(nset->GetOperand(1), "D0001");
}

TEST_F(FlexibleOperandDialog, OkChecksTheRulesOfTheInstructionThenTrims)
{
    // A gap in the run: refused with the focus on the first row.
    CRungElement* gap = PlaceNSet({{1, "D0001"}, {2, "D0002"}, {4, "D0004"}, {201, "D0201"}});
    boxes.Answer(mrOk);
    std::string focus;
    EXPECT_EQ(Run(gap,
                  [&](TTestNSetDialog& d) {
                      TUserInput::Click(*d.CmdOK);
                      focus = Focused(d);
                      TUserInput::Key(d, VK_ESCAPE);
                  }),
              0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Something is wrong with the operand");
    EXPECT_EQ(focus, "TxtOperand1Tag");

    // A last operand without an allocation number: the focus on the trailing row.
    CRungElement* last = PlaceNSet({{1, "D0001"}, {201, "PUMP"}});
    // Drops the box of the gap case, so that the count below is for this run alone.
    boxes.ClearLog();
    boxes.Answer(mrOk);
    EXPECT_EQ(Run(last,
                  [&](TTestNSetDialog& d) {
                      TUserInput::Click(*d.CmdOK);
                      focus = Focused(d);
                      TUserInput::Key(d, VK_ESCAPE);
                  }),
              0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Allocation number is not assigned");
    EXPECT_EQ(focus, "TxtOperand5AllocationNumber");

    // Passing: stored whole (its last operand is set, so nothing is trimmed).
    CRungElement* good = PlaceNSet({{1, "D0001"}, {2, "D0002"}, {201, "D0201"}});
    EXPECT_EQ(Run(good, [&](TTestNSetDialog& d) { TUserInput::Click(*d.CmdOK); }), 1097);
    EXPECT_EQ(good->nOperands(), 202);
    EXPECT_EQ(good->GetOperand(201), "D0201");
}

TEST_F(FlexibleOperandDialog, TrimmingDropsTrailingEmptyOperandsButNeverBelowTheMinimum)
{
    TOwned<TTestNSetDialog> dialog(new TTestNSetDialog(nullptr, ladder.get()));
    // The count expected is the highest operand set plus one, but at least 3: operand 5 alone
    // gives 6, with the empty ones before it kept, and no operand at all gives 3.
    struct TCase {
        std::map<int, std::string> set;
        int operands;
    } cases[] = {{{{1, "D1"}, {2, "D2"}}, 3}, {{}, 3}, {{{5, "D5"}}, 6}, {{{9, "D9"}}, 10}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.operands);
        auto nset = MakeRungElement(1097, TWinPoint(2, 1));
        // The expected counts of 3 rest on this minimum, so it is checked before anything is
        // trimmed.
        ASSERT_EQ(nset->GetMinimumCoilWidth(), 3);
        for (int i = 1; i <= 9; ++i)
            nset->SetOperand(i, "");
        for (const auto& [i, text] : c.set)
            nset->SetOperand(i, text);
        dialog->TrimOperands(nset.get());
        EXPECT_EQ(nset->nOperands(), c.operands);
        // The width changes with the number of operands, so the output position has to be worked
        // out anew after trimming: the column 2 plus the new width, in the same row 1.
        EXPECT_EQ(nset->GetOutPos(), TWinPoint(2 + nset->Size().width, 1));
    }
}

} // namespace
