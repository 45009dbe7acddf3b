// What each model offers, as the user meets it in the ladder window of a PLC of that model: each
// model answers from its own table, so a wrong value there shows here.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "edit_test_support.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"
#include "plc/plc_family.h"
#include "support/model_features.h"

using namespace editor_test;

namespace {

class EveryModelSession : public EditorTest, public ::testing::WithParamInterface<TModelRow> {
protected:
    // The main window with a new program of the row's model.
    TMDIChild& StartWithModel()
    {
        const TModelRow& model = GetParam();
        StartWith(model.name);
        TMDIChild& w = *Child(0);
        CLadder& ladder = *w.GetLadder();
        if (model.extension) {
            ladder.GetPlc()->SetPLCExtensionType(model.extension);
            ladder.InitializeFunctionAreaSettings();
        }
        ladder.SetFilename(folder.File("plant.ldr"));
        return w;
    }
    bool Is(const char* name) const { return std::string(GetParam().name) == name; }
    bool Kvx() const { return !Is("Norvet") && !Is("Halvic") && !Is("Dravon") && !Is("Lumivex"); }
    // An operand of the area in the model's own spelling.
    std::string Operand(char area, int number) const
    {
        if (Is("Lumivex"))
            return area + std::to_string(number);
        char text[8];
        std::snprintf(text, sizeof text, area == 'T' || area == 'C' ? "%c%03d" : "%c%04d", area, number);
        return text;
    }
};

// Timer 5 and counter 5 in one program: the same instance on the Norvet and the Halvic, whose
// timers and counters share their numbers, so Convert refuses the counter there; two instances on
// every other model, where the program converts.
TEST_P(EveryModelSession, ConvertRefusesATimerAndACounterOfOneNumberWhereTheyShareTheirNumbers)
{
    TMDIChild& w = StartWithModel();
    CLadder& ladder = *w.GetLadder();
    const bool shared = Is("Norvet") || Is("Halvic");
    ladder.AppendRung();
    ladder.AppendRung();
    FillRung(ladder, 0, {{1001, {Operand('I', 0)}}, {1019, {Operand('T', 5), "10"}}});
    FillRung(ladder, 1, {{1001, {Operand('I', 1)}}, {1023, {Operand('C', 5), "10"}}});
    AddResetLine(ladder, 1, Operand('I', 2));
    FillRung(ladder, 2, {{1014, {}}});
    ladder.RecalculateRungStartPixels();
    w.SetCursorPosition(0, true, TWinPoint(0, 0));

    boxes.Answer(shared ? mrNo : mrOk);   // the offer of the error list, or "conversion succeeded"
    TUserInput::Key(w, 'M', ssCtrl);
    ASSERT_EQ(boxes.PendingAnswers(), 0);
    std::string entries;
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r)
        if (const CErrorList* list = ladder.GetRung(static_cast<unsigned short>(r))->GetErrorList())
            for (std::size_t i = 0; i < list->Count(); ++i)
                entries += std::to_string(r) + ": " + (*list)[i].GetText() + "\n";
    if (shared) {
        EXPECT_EQ(boxes.Last().text, LoadResString(125));
        EXPECT_EQ(entries, "1: Timer/Counter is already used\n");
    } else {
        EXPECT_EQ(boxes.Last().text, LoadResString(128));
        EXPECT_EQ(entries, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModelSession, ::testing::ValuesIn(EveryModel()),
                         [](const auto& info) {
                             std::string name;
                             for (char c : info.param.Label())
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

} // namespace
