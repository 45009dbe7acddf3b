// Per-program limits of PID, PULS, PWM, RAMP and ZRN: which rule applies on which PLC, what counts
// towards it, and the message when it is reached.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/basic/instruction_limits.h"
#include "elements/basic/newer_lumivex.h"
#include "elements/element_registry.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"

namespace {

// Whether one more element like `edited` is accepted beside the others, as its edit dialog asks
// the document on OK: the others stand in a rung of their own below the one being edited.
bool Accepts(CPlc* plc, CRungElement& edited, const std::vector<std::unique_ptr<CRungElement>>& others,
             std::string& error)
{
    TInstructionLimit limit;
    if (!GetDialogInstructionLimit(edited, plc, limit))
        return true;
    CLadder ladder;
    ladder.AppendRung();
    CRung* rung = ladder.GetRung(1);
    rung->SetLadderLines(static_cast<unsigned short>(3 * others.size() + 3));
    for (const auto& e : others) {
        auto copy = MakeRungElement(e->GetCoilType(), TWinPoint(e->GetInPos().x, 3 * e->GetInPos().y));
        copy->SetOperand(0, e->GetOperand(0));
        EXPECT_TRUE(rung->AddRungElement(std::move(copy)));
    }
    ladder.SetCurrentRung(0);
    return ladder.CheckInstructionNumber(&edited, limit.coilType, limit.operandFilter, limit.limit, error, true);
}

std::vector<std::unique_ptr<CRungElement>> Pids(int n)
{
    std::vector<std::unique_ptr<CRungElement>> pids;
    for (int i = 0; i < n; ++i)
        pids.push_back(std::make_unique<CPid>(TWinPoint(1, i)));
    return pids;
}

} // namespace

TEST(InstructionLimits, PidLimitDependsOnTheLumivexModel)
{
    std::unique_ptr<CTesrin> lumivex(NewTesrin());
    std::unique_ptr<CSorbel> dravon(NewSorbel());
    CPid edited(TWinPoint(0, 0));
    std::string error;

    struct TCase {
        unsigned char extensionType;
        int limit;
    };
    for (const TCase c : {TCase{18, 8}, TCase{19, 8}, TCase{20, 14}, TCase{22, 14}, TCase{16, 14}}) {
        lumivex->SetPLCExtensionType(c.extensionType);
        EXPECT_EQ(GetPidInstructionLimit(lumivex.get()), c.limit);
        EXPECT_TRUE(Accepts(lumivex.get(), edited, Pids(c.limit - 1), error));
        EXPECT_FALSE(Accepts(lumivex.get(), edited, Pids(c.limit), error)) << int(c.extensionType);
        EXPECT_EQ(error, "PID instruction over the limit");
    }
    // Other families: the conversion counts against 42, the dialog does not check.
    EXPECT_EQ(GetPidInstructionLimit(dravon.get()), 42);
    EXPECT_EQ(GetPidInstructionLimit(nullptr), 42);
    EXPECT_TRUE(Accepts(dravon.get(), edited, Pids(50), error));
}

TEST(InstructionLimits, OnePulseOutputAndZeroReturnPerOutput)
{
    std::unique_ptr<CTesrin> lumivex(NewTesrin());
    lumivex->SetPLCExtensionType(CTesrin::Lumivex40);
    std::string error;

    std::vector<std::unique_ptr<CRungElement>> program;
    program.push_back(std::make_unique<CPuls>(TWinPoint(0, 0)));
    program.back()->SetOperand(0, "1");
    program.push_back(std::make_unique<CZRN>(TWinPoint(0, 1)));
    program.back()->SetOperand(0, "1");
    program.push_back(std::make_unique<CRamp>(TWinPoint(0, 2)));

    CPuls puls(TWinPoint(0, 5));
    puls.SetOperand(0, "1");
    EXPECT_FALSE(Accepts(lumivex.get(), puls, program, error));
    EXPECT_EQ(error, "PULS1 instruction over the limit");
    puls.SetOperand(0, "2");
    EXPECT_TRUE(Accepts(lumivex.get(), puls, program, error));

    // A PWM on output 1 does not count the PULS there.
    CPWM pwm(TWinPoint(0, 5));
    pwm.SetOperand(0, "1");
    EXPECT_TRUE(Accepts(lumivex.get(), pwm, program, error));

    CZRN zrn(TWinPoint(0, 5));
    zrn.SetOperand(0, "1");
    EXPECT_FALSE(Accepts(lumivex.get(), zrn, program, error));
    EXPECT_EQ(error, "ZRN1 instruction over the limit");
    zrn.SetOperand(0, "2");
    EXPECT_TRUE(Accepts(lumivex.get(), zrn, program, error));

    CRamp ramp(TWinPoint(0, 5));
    EXPECT_FALSE(Accepts(lumivex.get(), ramp, program, error));
    EXPECT_EQ(error, "RAMP instruction over the limit");

    // Re-editing the existing ZRN: the caller leaves it out of the elements it counts.
    program.erase(program.begin() + 1);
    zrn.SetOperand(0, "1");
    EXPECT_TRUE(Accepts(lumivex.get(), zrn, program, error));

    // No dialog limit off the Lumivex family, and none for other instructions.
    std::unique_ptr<CSorbel> dravon(NewSorbel());
    TInstructionLimit limit;
    EXPECT_FALSE(GetDialogInstructionLimit(zrn, dravon.get(), limit));
    EXPECT_FALSE(GetDialogInstructionLimit(CAverage(TWinPoint(0, 0)), lumivex.get(), limit));
}
