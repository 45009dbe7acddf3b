// Operands typed in the real element dialogs of a ladder window, and what the tag table and the
// stepping keys make of them afterwards: constants and addresses name no tag, an address steps
// with "+", "-" and Ctrl+Q, and an address typed first can still be given a name.
#include "dialogs/edit/edit_coil.h"
#include "dialogs/edit/edit_operand_coil.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

#include <vector>

using namespace editor_test;

namespace {

class OperandTagsSession : public PlantTest {
protected:
    // Double-clicks the cell and types the operand into the contact and coil dialog, then OK.
    void TypeContact(int rung, TWinPoint cell, const std::string& tag, const std::string& allocation = "",
                     const std::string& comment = "")
    {
        Headless().ExpectModal("EditCoil", [&](TForm& form) {
            auto& d = static_cast<TEditCoil&>(form);
            TUserInput::Retype(*d.TxtCoilTag, tag);
            if (!allocation.empty())
                TUserInput::Retype(*d.TxtCoilAllocationNumber, allocation);
            if (!comment.empty())
                TUserInput::Retype(*d.MemCoilComment, comment);
            TUserInput::Click(*d.CmdOK);
            if (!d.ModalEnded())
                TUserInput::Key(d, VK_ESCAPE);
        });
        DoubleClickCell(W(), rung, cell);
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }
    std::string OperandAt(int rung, TWinPoint cell, int n = 0)
    {
        const CRungElement* e = ElementAt(L(), rung, cell);
        return e ? e->GetOperand(n) : std::string("(none)");
    }
    CSymbolTable& Tags() { return *L().GetSymbolTable(); }
};

TEST_F(OperandTagsSession, AnAddressTypedIsAnAddressThatStepsAndCopiesOneAddressOn)
{
    TypeContact(0, TWinPoint(0, 0), "i1");
    EXPECT_EQ(OperandAt(0, TWinPoint(0, 0)), "I0001");
    EXPECT_EQ(Tags().Count(), 0u);

    // "+" and "-" step it.
    W().SetCursorPosition(0, true, TWinPoint(0, 0));
    TUserInput::Char(W(), '+');
    EXPECT_EQ(OperandAt(0, TWinPoint(0, 0)), "I0002");
    TUserInput::Char(W(), '-');
    TUserInput::Char(W(), '-');
    EXPECT_EQ(OperandAt(0, TWinPoint(0, 0)), "I0000");

    // Ctrl+Q copies the rung one address on, even where an address carries a comment.
    TypeContact(0, TWinPoint(0, 1), "i5", "", "door switch");
    EXPECT_EQ(Tags().GetComment("I0005"), "door switch");
    W().SetCursorPosition(0, true, TWinPoint(0, 0));
    TUserInput::Key(W(), 'Q', ssCtrl);
    EXPECT_EQ(OperandAt(1, TWinPoint(0, 0)), "I0001");
    EXPECT_EQ(OperandAt(1, TWinPoint(0, 1)), "I0006");
    EXPECT_EQ(OperandAt(1, TWinPoint(1, 0)), "I0002");
}

TEST_F(OperandTagsSession, AnAddressTypedFirstCanLaterGetAName)
{
    for (const char* comment : {"", "fan relay"}) {
        SCOPED_TRACE(*comment ? "with a comment" : "without a comment");
        TearDown();
        SetUp();
        TypeContact(0, TWinPoint(0, 1), "q3", "", comment);
        ASSERT_EQ(OperandAt(0, TWinPoint(0, 1)), "Q0003");
        boxes.ClearLog();
        TypeContact(1, TWinPoint(0, 2), "FAN", "q3");
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
        EXPECT_EQ(OperandAt(1, TWinPoint(0, 2)), "FAN");
        EXPECT_EQ(Tags().GetAllocationNumber("FAN"), "Q0003");
        EXPECT_EQ(Tags().GetTagName("Q0003"), "FAN");
        // The name takes over the address's comment and the address names no second tag.
        EXPECT_EQ(Tags().GetComment("FAN"), comment);
        EXPECT_EQ(Tags().GetSymbol("Q0003"), nullptr);
        EXPECT_EQ(Tags().Count(), 1u);
    }
}

TEST_F(OperandTagsSession, ConstantsTakeNoTagNoAllocationNumberAndNoComment)
{
    L().AppendRung();
    FillRung(L(), 3, {{1019, {"T001", "0010"}}});
    L().AppendRung();
    FillRung(L(), 4, {{1052, {"", "D0001", "D0002"}}});
    L().RecalculateRungStartPixels();
    struct TCase {
        const char* dialog;
        int rung, operand;
        const char* typed;
        const char* stored;
        std::vector<const char*> hidden;
    } cases[] = {
        {"TTimerEditDlg", 3, 1, "50", "50", {"TxtOperand2AllocationNumber", "MemOperand2Comment"}},
        {"NvtEdit03", 4, 1, "100", "100", {"TxtS1AllocationNumber", "MemS1Comment"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.dialog);
        Headless().ExpectModal(c.dialog, [&](TForm& form) {
            auto* tag = form.Find<TEdit>(std::string(c.dialog) == "TTimerEditDlg" ? "TxtOperand2Tag" : "TxtS1Tag");
            ASSERT_NE(tag, nullptr);
            TUserInput::Retype(*tag, c.typed);
            TUserInput::Key(form, VK_TAB);
            for (const char* name : c.hidden) {
                auto* control = form.Find<TControl>(name);
                ASSERT_NE(control, nullptr) << name;
                EXPECT_FALSE(control->Visible()) << name;
            }
            TUserInput::Click(*form.Find<TControl>("CmdOK"));
        });
        DoubleClickCell(W(), c.rung, TWinPoint(0, 0));
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        EXPECT_EQ(OperandAt(c.rung, TWinPoint(0, 0), c.operand), c.stored);
        EXPECT_EQ(Tags().Count(), 0u);
    }
}

} // namespace
