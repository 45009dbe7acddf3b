// A word of inputs on the Lumivex models whose inputs come in two ranges, as the user types it
// into a MOV double-clicked in the ladder window: the word that ends on the last input is taken,
// the one that ends a bit past it is refused and the dialog stays open on it.
#include "dialogs/edit/nvt_column_dialog.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "families/tesrin/tesrin.h"
#include "elements/rung_element.h"
#include "families/tesrin/tesrin_family.h"
#include "ladder/ladder.h"
#include "platform/system/modal_result.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"

using namespace editor_test;

namespace {

using LumivexWordBlockSession = EditorTest;

TEST_F(LumivexWordBlockSession, AWordOfInputsEndsOnTheLastInputOfTheModel)
{
    const struct {
        const char* model;
        unsigned char type;
        const char* last;   // the word from here ends on the last input
        const char* past;   // and from here one bit past it
    } models[] = {
        {"Lumivex-24", CTesrin::Lumivex24, "I0090", "I0091"},
        {"Lumivex-20Tr", CTesrin::Lumivex20Tr, "I0170", "I0171"},
        {"Lumivex-20Ry", CTesrin::Lumivex20Ry, "I0290", "I0291"},
    };
    for (const auto& m : models) {
        SCOPED_TRACE(m.model);
        TearDown();
        SetUp();
        StartWith("Lumivex");
        TMDIChild& w = *Child(0);
        CLadder& ladder = *w.GetLadder();
        // The model as its configuration dialog sets it.
        ASSERT_EQ(&ladder.GetPlc()->Family(), &kTesrinFamily);
        ladder.GetPlc()->SetPLCExtensionType(m.type);
        FillRung(ladder, 0, {{1052, {"", "D0001", "D0002"}}});
        ladder.RecalculateRungStartPixels();
        w.SetCursorPosition(0, true, TWinPoint(0, 0));

        const std::string refusal = std::string("Allocation number '") + m.past + "' is not valid for the selected PLC";
        boxes.ClearLog();
        boxes.Answer(mrOk);
        Headless().ExpectModal("NvtEdit03", [&](TForm& form) {
            auto& d = static_cast<TNvtColumnDialog&>(form);
            TUserInput::Retype(*d.TxtS1Tag, m.past);
            TUserInput::Retype(*d.TxtD1Tag, "D0010");
            TUserInput::Click(*d.CmdOK);
            EXPECT_FALSE(d.ModalEnded());
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, refusal);
            TUserInput::Retype(*d.TxtS1Tag, m.last);
            TUserInput::Click(*d.CmdOK);
            EXPECT_TRUE(d.ModalEnded());
        });
        DoubleClickCell(w, 0, TWinPoint(0, 0));
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        EXPECT_EQ(boxes.PendingAnswers(), 0);
        const CRungElement* move = ElementAt(ladder, 0, TWinPoint(0, 0));
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->GetOperand(1), m.last);
    }
}

} // namespace
