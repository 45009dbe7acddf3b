// The ENCO and DECO dialog, opened through the rung's edit operation as the user meets it.
#include <cstdio>

#include "dialogs/edit/encode_dialog.h"
#include "newer_test_support.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"

namespace {

// Drives the encode and decode dialog through one element at a time and checks what OK stores or
// refuses. A test places an element with its three operands, queues an answer if it expects a
// refusal, and then lets Confirm, or a script of its own, press OK. Confirm reports the outcome by
// two ways: the code it returns, and the name of the focused control, which it keeps in the
// fixture until the next call. Bit counts, block lengths at the end of the relay range and the
// switch between both instructions are covered.
class EncodeDialog : public NewerDialogTest {
protected:
    // Operand 0 is the bit count, 1 the source and 2 the destination. Empty texts are written too,
    // so a case settles all three operands and inherits no default.
    CRungElement* PlaceEncode(int coilType, const std::string& bits, const std::string& s1, const std::string& d1)
    {
        NextRung();
        CRungElement* e = Place(coilType);
        e->SetOperand(0, bits);
        e->SetOperand(1, s1);
        e->SetOperand(2, d1);
        return e;
    }

    // Opens the dialog, sets the bits (ENCO) and presses OK; a refused OK is cancelled after the
    // focus is noted. Answers the code handed back, 0 when refused.
    int Confirm(CRungElement* e, const char* bits = nullptr)
    {
        // Cleared first, so that an accepted OK leaves it empty and no name from an earlier
        // refusal survives.
        focus.clear();
        return Edit<TEditENCO>(e, "TEditENCO", [&](TEditENCO& d) {
            // A null pointer leaves the field as the dialog filled it, whereas an empty string is
            // typed and clears it; the case with no bit count depends on that difference.
            if (bits)
                TUserInput::Retype(*d.TxtBits, bits);
            TUserInput::Click(*d.CmdOK);
            // After an accepted OK the dialog has ended and needs no key. After a refusal it is
            // still open, and Escape is what lets Edit return, with 0.
            if (!d.ModalEnded()) {
                focus = Focused(d);
                TUserInput::Key(d, VK_ESCAPE);
            }
        });
    }
    std::string focus;
};

TEST_F(EncodeDialog, AnEmptyBitCountOpensAsOneAndDecodeStoresNone)
{
    UseDravon();
    CRungElement* enco = PlaceEncode(1275, "", "M0000", "D0000");
    const int code = Edit<TEditENCO>(enco, "TEditENCO", [&](TEditENCO& d) {
        EXPECT_EQ(d.GrpType->ItemIndex(), 0);
        EXPECT_EQ(d.Caption(), "Encode (ENCO)");
        EXPECT_EQ(d.HelpContextNumber(), 1502);
        EXPECT_TRUE(d.GrpBits->Visible());
        // The operand is empty, but the field and its up-down control both start at 1, the lowest
        // count allowed.
        EXPECT_EQ(d.TxtBits->Text(), "1");
        EXPECT_EQ(d.UdBits->Position(), 1);
        TUserInput::Select(*d.GrpType, 1);
        EXPECT_EQ(d.Caption(), "Decode (DECO)");
        EXPECT_EQ(d.HelpContextNumber(), 1503);
        EXPECT_FALSE(d.GrpBits->Visible());
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    EXPECT_EQ(code, 1276);
    // The field read 1 when it was hidden by the switch to DECO, and that 1 must not reach the
    // element.
    EXPECT_EQ(enco->GetOperand(0), "");
    EXPECT_EQ(enco->GetOperand(1), "M0000");
    EXPECT_EQ(enco->GetOperand(2), "D0000");

    CRungElement* deco = PlaceEncode(1276, "", "D0001", "M0010");
    EXPECT_EQ(Edit<TEditENCO>(deco, "TEditENCO",
                              [&](TEditENCO& d) {
                                  EXPECT_FALSE(d.GrpBits->Visible());
                                  TUserInput::Select(*d.GrpType, 0);
                                  EXPECT_TRUE(d.GrpBits->Visible());
                                  TUserInput::Retype(*d.TxtBits, "16");
                                  TUserInput::Click(*d.CmdOK);
                              }),
              1275);
    EXPECT_EQ(deco->GetOperand(0), "16");
}

TEST_F(EncodeDialog, BitCountsOutsideOneTo256AreRefused)
{
    UseDravon();
    const std::string refusal = "Constant out of range: Enter a constant between 1 and 256";
    // 1 and 256 are the edges that pass, 0 and 257 their neighbours that do not. The rest are no
    // plain numbers: "+8" is refused although its value would be in range.
    const struct {
        const char* bits;
        bool accepted;
    } cases[] = {{"1", true}, {"256", true}, {"0", false}, {"257", false}, {"D0001", false},
                 {"1-2", false}, {"-5", false}, {"", false}, {"+8", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        // A fresh element for each case, with a valid count that none of the cases types, so
        // finding "8" afterwards proves that the refused text was not stored.
        CRungElement* enco = PlaceEncode(1275, "8", "M0000", "D0000");
        boxes.ClearLog();
        if (!c.accepted)
            boxes.Answer(mrOk);
        const int code = Confirm(enco, c.bits);
        if (c.accepted) {
            EXPECT_EQ(code, 1275);
            EXPECT_EQ(enco->GetOperand(0), c.bits);
            continue;
        }
        EXPECT_EQ(code, 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, refusal);
        EXPECT_EQ(boxes.Last().caption, "Error");
        EXPECT_EQ(focus, "TxtBits");
        EXPECT_EQ(enco->GetOperand(0), "8");
    }
}

TEST_F(EncodeDialog, LumivexChecksTheBlocksEachWayRound)
{
    CTesrin* plc = UseLumivex(CTesrin::Lumivex40);
    char lastRelay[16];
    // The last M number this model has, so a block that starts there has room for one bit. An end
    // number of 511, say, would give "M0511", and 16 bits from there would need M0526.
    std::snprintf(lastRelay, sizeof lastRelay, "M%04d", plc->GetOperandEndNo(4));
    const std::string notValid = std::string("Allocation number '") + lastRelay + "' is not valid for the selected PLC";
    const struct {
        int coilType;
        const char *bits, *s1, *d1;
        const char* focus;   // empty: accepted
    } cases[] = {
        // DECO: a constant source of 15 writes 16 bits, a register one.
        {1276, "", "15", lastRelay, "TxtD1AllocationNumber"},
        {1276, "", "D0001", lastRelay, ""},
        {1276, "", "0", lastRelay, ""},
        // ENCO: the source block is as long as the bit count.
        {1275, "16", lastRelay, "D0000", "TxtS1AllocationNumber"},
        {1275, "1", lastRelay, "D0000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coilType) + " " + c.s1 + " " + c.d1);
        CRungElement* e = PlaceEncode(c.coilType, c.bits, c.s1, c.d1);
        boxes.ClearLog();
        if (*c.focus)
            boxes.Answer(mrOk);
        // No bits are passed: the ENCO cases carry their count in operand 0, and for DECO the
        // field is hidden.
        const int code = Confirm(e);
        if (!*c.focus) {
            EXPECT_EQ(code, c.coilType);
            EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
            continue;
        }
        EXPECT_EQ(code, 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, notValid);
        EXPECT_EQ(focus, c.focus);
    }

    // The same operands on another family pass: it has no such ranges to check.
    UseDravon();
    // These are the operands of the first case above, which the Lumivex model refused.
    EXPECT_EQ(Confirm(PlaceEncode(1276, "", "15", lastRelay)), 1276);
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace
