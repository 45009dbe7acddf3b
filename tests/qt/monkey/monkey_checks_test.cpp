// The random user's save check: a saved program reopens as the program its window shows, whatever
// a fixed right rail laid out anew, and a file that holds another program is told.
#include "qt/monkey/monkey_user.h"

#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<CRungElement> CheckedElement(CLadder& doc, int coilType, TWinPoint at, const char* operand)
{
    std::unique_ptr<CRungElement> e = MakeRungElement(coilType, at);
    if (e && *operand != 0)
        e->SetOperand(0, operand);
    doc.SetCurrentInPos(at);
    return e;
}

TEST(QtMonkeyChecks, ASavedProgramIsJudgedAfterTheSameLayoutAtAFixedRail)
{
    const TTempFolder temp;
    auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(temp.File("Varnolt.ini")));
    doc->SetPlc(CreatePlcByName("Norvet"));
    doc->InitializeFunctionAreaSettings();
    // A line of contacts past the rail's column, ending in an output: a fixed rail at column 6
    // continues it on the next line, as the window shows it.
    doc->SetCurrentRung(0);
    for (int x = 0; x < 8; ++x)
        ASSERT_TRUE(doc->AddRungElement(CheckedElement(*doc, 1001, TWinPoint(x, 0), x == 5 ? "M0300" : "I0000"), false));
    ASSERT_TRUE(doc->AddRungElement(CheckedElement(*doc, 1003, TWinPoint(8, 0), "Q0000"), false));
    CRungParameters& rail = *doc->GetLadderParameters();
    rail.SetRprColumn(6);
    rail.SetRprFixed(true);
    doc->RecalculateRungStartPixels();
    doc->RemoveContinuationLines();
    doc->AddContinuationLines();
    doc->SetFilename(temp.File("fixed.ldr"));
    ASSERT_TRUE(doc->WriteLadderFile());
    const std::string file = doc->OwnFile(".LDR");

    std::string why;
    EXPECT_TRUE(monkey::SavedAsShown(file, {monkey::ProgramText(*doc)}, *doc, why)) << why;
    // Another program in the file: an operand changed behind the window.
    doc->GetRung(0)->SetRungComment("another");
    EXPECT_FALSE(monkey::SavedAsShown(file, {monkey::ProgramText(*doc)}, *doc, why));
    EXPECT_NE(why.find("reopens as another program than the window's"), std::string::npos) << why;
}

} // namespace
