// The communication macro dialog, opened through the rung's edit operation as the user meets it.
#include "dialogs/edit/comm_macro_dialog.h"
#include "edit_test_support.h"
#include "platform/ui/std_controls.h"

namespace {

// A Norvet PLC that takes any repeat count, so that the dialog's own limit is the one that refuses.
class TAnyRepeat : public TLenient<CNorvet> {
public:
    using TLenient<CNorvet>::IsOperandValid;
    // Operand 3 returns before the lenient check runs, so error is left untouched for it, while
    // every other operand still gets the usual answer. The using declaration keeps the base's
    // other overloads visible, which this override would otherwise hide.
    bool IsOperandValid(int n, unsigned short coilType, const std::string& text, std::string& error) override
    {
        return n == 3 || TLenient<CNorvet>::IsOperandValid(n, coilType, text, error);
    }
};

// PlaceMacro gives each test a complete macro, so that a test can spoil a single operand and know
// that any refusal comes from it. ConfirmRepeat runs one whole dialog session and leaves the
// focused control's name in focus.
class CommMacroDialog : public EditDialogTest {
protected:
    // A macro with all its operands set, port "2", reading, started by a pulse.
    CRungElement* PlaceMacro()
    {
        CRungElement* macro = Place(1261);
        // The index is the operand number: 0 port, 1 run input, 2 own register, 3 repeat count, 4
        // other register, 5 completion output, 6 status register. Direction and start type are not
        // set here and stay as Place made them.
        const char* operands[] = {"2", "START", "D0020", "10", "D0040", "M0050", "COUNT"};
        for (int i = 0; i < 7; ++i)
            macro->SetOperand(i, operands[i]);
        return macro;
    }

    // The order is shared with the operands and tagNames arrays in EachRowMustNameMemory, which
    // use the same row index, so a change here must be made there too.
    static std::vector<TEdit*> Tags(TComMacro& d)
    {
        return {d.TxtMyDRTag, d.TxtOtherDRTag, d.TxtRunInputTag, d.TxtCompOutputTag, d.TxtStatusDRTag};
    }

    // Sets the repeat count and presses OK; a refused OK is cancelled after the focus is noted.
    int ConfirmRepeat(CRungElement* macro, const std::string& repeat)
    {
        // Emptied first, so that an accepted OK does not leave the name from an earlier call
        // behind.
        focus.clear();
        return Edit<TComMacro>(macro, "TComMacro", [&](TComMacro& d) {
            TUserInput::Retype(*d.TxtMyDRRep, repeat);
            TUserInput::Click(*d.CmdOK);
            // A refused OK leaves the dialog open. The focus has to be read before Escape ends the
            // session, and that Escape is what turns the result into 0 instead of 1261.
            if (!d.ModalEnded()) {
                focus = Focused(d);
                TUserInput::Key(d, VK_ESCAPE);
            }
        });
    }
    std::string focus;
};

TEST_F(CommMacroDialog, OpensOnTheElementAndStoresDirectionAndStart)
{
    CRungElement* macro = PlaceMacro();
    const int code = Edit<TComMacro>(macro, "TComMacro", [&](TComMacro& d) {
        EXPECT_EQ(d.Caption(), "Comm.Macro");
        EXPECT_EQ(d.HelpContextNumber(), 802);
        EXPECT_EQ(d.RgpPort->Items().Count(), 2);
        // The item index is one below the port number, so port "2" is item 1.
        EXPECT_EQ(d.RgpPort->ItemIndex(), 1);
        EXPECT_EQ(d.RgpType->ItemIndex(), 0);
        EXPECT_EQ(d.RgpMovement->ItemIndex(), 0);
        EXPECT_EQ(d.TxtMyDRTag->Text(), "D0020");
        EXPECT_EQ(d.TxtMyDRRep->Text(), "10");
        // The run input operand holds the tag START, and the allocation field shows the address
        // behind it.
        EXPECT_EQ(d.TxtRunInputAllocation->Text(), "I0001");
        EXPECT_EQ(d.MemStatusDRComment->Text(), "");
        // Each group is moved away from the index it opened with, so the values checked after OK
        // cannot be left over from loading.
        TUserInput::Select(*d.RgpPort, 0);
        TUserInput::Select(*d.RgpType, 1);
        TUserInput::Select(*d.RgpMovement, 1);
        TUserInput::Click(*d.CmdOK);
    });
    // The conditional keeps Last() from being called on an empty log while the failure text is
    // built.
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    EXPECT_EQ(code, 1261);
    EXPECT_EQ(macro->GetOperand(0), "1");
    EXPECT_EQ(macro->GetMacroReadWrite(), 1);
    EXPECT_EQ(macro->GetMacroStartingType(), 1);
    EXPECT_EQ(macro->GetCoilName(), "CWWT(LEV)");
    // Operands whose fields were not touched must come through OK unchanged.
    EXPECT_EQ(macro->GetOperand(2), "D0020");
    EXPECT_EQ(macro->GetOperand(6), "COUNT");
}

TEST_F(CommMacroDialog, PortByFamilyAndOperandZero)
{
    // Norvet offers two ports and Halvic one. On Norvet an empty or unreadable port falls to the
    // second item and is stored as "2"; on Halvic a stored "2" has no item of its own, so it opens
    // on item 0 and becomes "1".
    const struct {
        TModelChoice family;
        const char* port;
        int items, item;
        const char* stored;
    } cases[] = {
        {TModelChoice::Norvet, "1", 2, 0, "1"}, {TModelChoice::Norvet, "2", 2, 1, "2"}, {TModelChoice::Norvet, "", 2, 1, "2"},
        {TModelChoice::Norvet, "x", 2, 1, "2"}, {TModelChoice::Halvic, "2", 1, 0, "1"}, {TModelChoice::Halvic, "1", 1, 0, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FamilyName(c.family)) + " '" + c.port + "'");
        UseFamily(c.family);
        CRungElement* macro = PlaceMacro();
        macro->SetOperand(0, c.port);
        const int code = Edit<TComMacro>(macro, "TComMacro", [&](TComMacro& d) {
            EXPECT_EQ(d.RgpPort->Items().Count(), c.items);
            EXPECT_EQ(d.RgpPort->ItemIndex(), c.item);
            // Nothing is changed before OK, so the stored port comes from the item the dialog
            // chose while loading.
            TUserInput::Click(*d.CmdOK);
        });
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
        EXPECT_EQ(code, 1261);
        EXPECT_EQ(macro->GetOperand(0), c.stored);
    }
}

TEST_F(CommMacroDialog, RepeatCountLimit)
{
    // The family's own range comes first, on leaving the field and again on OK.
    CRungElement* norvet = PlaceMacro();
    // One answer for each expected box: the first comes when the focus leaves the field, the
    // second on OK.
    boxes.Answer(mrOk).Answer(mrOk);
    EXPECT_EQ(Edit<TComMacro>(norvet, "TComMacro",
                              [&](TComMacro& d) {
                                  // 47 is the first value past the family's upper limit of 46.
                                  TUserInput::Retype(*d.TxtMyDRRep, "47");
                                  TUserInput::Focus(*d.TxtOtherDRTag);
                                  TUserInput::Click(*d.CmdOK);
                                  EXPECT_FALSE(d.ModalEnded());
                                  TUserInput::Key(d, VK_ESCAPE);
                              }),
              0);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Log()[0].text, "Constant out of range: Enter a constant between 1 and 46");
    EXPECT_EQ(boxes.Log()[1].text, "Constant out of range: Enter a constant between 1 and 46");

    // With the family's range out of the way, 50 gets past the PLC and the dialog's own limit can
    // be reached.
    ladder->SetPlc(std::make_unique<TAnyRepeat>());
    const std::string overLimit = "Rep is over 200 bytes: Enter within 200 bytes";
    const struct {
        const char* repeat;
        // The edge lies between 50 and 51, which fits four bytes per repeat: 50 x 4 = 200 is
        // allowed, 51 x 4 = 204 is not. An empty count passes as well and is stored empty.
        bool accepted;
    } cases[] = {{"50", true}, {"1", true}, {"", true}, {"51", false}, {"99", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat);
        CRungElement* macro = PlaceMacro();
        // Drops the boxes of the earlier checks, so the counts below belong to this row alone.
        boxes.ClearLog();
        if (!c.accepted)
            boxes.Answer(mrOk);
        const int code = ConfirmRepeat(macro, c.repeat);
        if (c.accepted) {
            EXPECT_EQ(code, 1261);
            EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
            EXPECT_EQ(macro->GetOperand(3), c.repeat);
            continue;
        }
        EXPECT_EQ(code, 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, overLimit);
        EXPECT_EQ(boxes.Last().caption, "Error");
        // "10" is the count PlaceMacro set, so the refused text never reached the element.
        EXPECT_EQ(macro->GetOperand(3), "10");
    }
}

TEST_F(CommMacroDialog, EachRowMustNameMemory)
{
    const char* tagNames[] = {"TxtMyDRTag", "TxtOtherDRTag", "TxtRunInputTag", "TxtCompOutputTag", "TxtStatusDRTag"};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(tagNames[row]);
        CRungElement* macro = PlaceMacro();
        // An unset operand opens as an empty row.
        const int operands[] = {2, 4, 1, 5, 6};
        // Only this operand is unset; the other four rows keep valid tags, so the message and the
        // focus can only come from this row.
        macro->SetOperand(operands[row], "*****");
        boxes.ClearLog();
        boxes.Answer(mrOk);
        const int code = Edit<TComMacro>(macro, "TComMacro", [&](TComMacro& d) {
            TEdit* tag = Tags(d)[row];
            EXPECT_EQ(tag->Text(), "");
            TUserInput::Click(*d.CmdOK);
            EXPECT_FALSE(d.ModalEnded());
            EXPECT_EQ(Focused(d), tagNames[row]);
            TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(code, 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "Tag name is not assigned");
        // The unset marker must survive as it is, not be replaced by the empty text the row
        // displayed.
        EXPECT_EQ(macro->GetOperand(operands[row]), "*****");
    }
}

TEST_F(CommMacroDialog, CancelKeepsTheElementAndTheTypedComment)
{
    CRungElement* macro = PlaceMacro();
    // The copy is taken before the dialog opens and has the same code and position, so the
    // comparison at the end shows any change the session made.
    auto before = MakeRungElement(1261, macro->GetInPos());
    *before = *macro;
    const int code = Edit<TComMacro>(macro, "TComMacro", [&](TComMacro& d) {
        // The comment belongs to the tag COUNT in the symbol table and not to the element, which
        // is why it outlives Cancel while the direction and the repeat count are dropped.
        TUserInput::Retype(*d.MemStatusDRComment, "macro status");
        TUserInput::Select(*d.RgpType, 1);
        TUserInput::Retype(*d.TxtMyDRRep, "20");
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(*macro == *before);
    EXPECT_EQ(symbols->GetComment("COUNT"), "macro status");
}

} // namespace
