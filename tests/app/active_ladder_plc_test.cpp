// The main window answers the PLC of its active ladder window, which the family rules that depend
// on the model being edited read.
#include "app_fixture.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_operand.h"
#include "plc/main_window_services.h"

namespace {

using ActiveLadderPlc = AppTest;

TEST_F(ActiveLadderPlc, TheActiveWindowsPlcDecidesTheLumivexRanges)
{
    TMDIFrame& f = Start();
    EXPECT_EQ(GetMainWindowServices().GetActiveLadderPlc(), nullptr) << "no ladder window";
    EXPECT_TRUE(CTesrinOperand("I6").IsValid()) << "no window: the Lumivex-24's inputs";

    f.FileNewExecute();
    f.FileNewExecute();
    std::unique_ptr<CTesrin> ten(NewTesrin());
    ten->SetPLCExtensionType(CTesrin::Lumivex10);
    CPlc* tenPlc = ten.get();
    f.LadderWindow(0)->SetPlc(std::move(ten));

    TUserInput::Activate(*f.LadderWindow(0)->Form());
    EXPECT_EQ(GetMainWindowServices().GetActiveLadderPlc(), tenPlc);
    EXPECT_FALSE(CTesrinOperand("I6").IsValid());

    TUserInput::Activate(*f.LadderWindow(1)->Form());
    EXPECT_EQ(GetMainWindowServices().GetActiveLadderPlc(), f.LadderWindow(1)->GetPlc());
    EXPECT_TRUE(CTesrinOperand("I6").IsValid()) << "another family's window: the Lumivex-24's inputs";
}

} // namespace
