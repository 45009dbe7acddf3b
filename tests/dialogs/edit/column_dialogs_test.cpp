// The dialogs of the moves, compares and arithmetic, indirect moves and shifts, as the user meets
// them: opened through the rung's edit operation on an element placed at the cursor.
#include "dialogs/edit/nvt_column_dialogs.h"
#include "edit_test_support.h"
#include "families/sorbel/sorbel.h"
#include "platform/ui/std_controls.h"
#include "support/ui_recorder.h"

namespace {

// A test places an element with PlaceWith, then Run opens the dialog that belongs to its code and
// lets a script act as the user. Run returns the code of the instruction accepted with OK, or 0
// after Cancel or Escape, and the test then reads the element, the tag table and the message
// boxes. The PLC the ladder holds decides which buttons, data types and ranges the dialog offers,
// so a test that needs another family or model sets it before Run.
class ColumnDialogs : public EditDialogTest {
protected:
    // The element of the code in a rung of its own at the cursor, its operands given in order
    // from operand 1.
    CRungElement* PlaceWith(int coilType, const std::vector<std::string>& operands)
    {
        // A rung that already holds something is left alone and a new one at the end becomes
        // current, so one test can place several elements without them meeting in the same rung.
        if (ladder->GetCurrentRung()->GetItemsInContainer() > 0) {
            ladder->AppendRung();
            ladder->SetCurrentRung(ladder->GetItemsInContainer() - 1);
        }
        CRungElement* e = Place(coilType);
        for (std::size_t i = 0; i < operands.size(); ++i)
            e->SetOperand(int(i) + 1, operands[i]);
        return e;
    }

    // The form name is built from the dialog number: a MOV, code 1052, is expected as NvtEdit03. A
    // code that opens another form than DialogNumber says does not match the script.
    int Run(CRungElement* e, std::function<void(TNvtColumnDialog&)> script)
    {
        const std::string form = "NvtEdit0" + std::to_string(DialogNumber(e->GetCoilType()));
        return Edit<TNvtColumnDialog>(e, form, script);
    }

    // Four dialogs share the codes: 3 for the moves, 5 for the indirect moves, 6 for shifts and
    // rotates, and 4 for whatever is left, here the compares and the arithmetic. A new code falls
    // into 4 unless it is added above.
    static int DialogNumber(int coilType)
    {
        if (coilType == 1052 || coilType == 1053)
            return 3;
        if (coilType == 1054 || coilType == 1055 || coilType == 1273 || coilType == 1274)
            return 5;
        if ((coilType >= 1069 && coilType <= 1072) || (coilType >= 1108 && coilType <= 1110))
            return 6;
        return 4;
    }

    // The Type group's button i (from 0) under its form name; null past the last.
    static TRadioButton* TypeButton(const TNvtColumnDialog& d, int i)
    {
        // The number in the name starts at 1 and has two digits: i = 0 gives RdoType01, i = 8
        // gives RdoType09 and i = 9 gives RdoType10.
        return d.Find<TRadioButton>((i < 9 ? "RdoType0" : "RdoType") + std::to_string(i + 1));
    }

    // The captions of the Type buttons shown, the chosen one marked with "*".
    static std::vector<std::string> ShownButtons(TNvtColumnDialog& d)
    {
        std::vector<std::string> shown;
        // Runs until TypeButton finds no further name, so the numbering must have no gap. Hidden
        // buttons are skipped, which means a position in the result is not always the index
        // TypeButton takes.
        for (int i = 0; TRadioButton* b = TypeButton(d, i); ++i)
            if (b->Visible())
                shown.push_back(b->Caption() + (b->Checked() ? "*" : ""));
        return shown;
    }

    // Lists the items whether or not the box is visible, with "*" on the selected one. An empty
    // result therefore means a list without items, not just a hidden one.
    static std::vector<std::string> DataTypes(TNvtColumnDialog& d)
    {
        std::vector<std::string> items;
        for (int i = 0; i < d.CboDataTypeComboBox->Items().Count(); ++i)
            items.push_back(d.CboDataTypeComboBox->Items()[i] +
                            (i == d.CboDataTypeComboBox->ItemIndex() ? "*" : ""));
        return items;
    }

    // The element's operands 1 to n.
    static std::vector<std::string> Operands(const CRungElement& e, int n)
    {
        std::vector<std::string> texts;
        for (int i = 1; i <= n; ++i)
            texts.push_back(e.GetOperand(i));
        return texts;
    }
};

TEST_F(ColumnDialogs, UnsetOperandsOpenEmptyAndOkStoresWhatWasTyped)
{
    // The asterisks are what unset operands hold. The dialog must show them as empty fields, with
    // the allocation number and the comment hidden.
    CRungElement* mov = PlaceWith(1052, {"***", "*****", ""});
    const int code = Run(mov, [&](TNvtColumnDialog& d) {
        EXPECT_EQ(d.Caption(), "Move (MOV)");
        EXPECT_EQ(d.HelpContextNumber(), 1039);
        EXPECT_EQ(d.Column(0).Heading->Caption(), "S1");
        EXPECT_EQ(d.Column(1).Heading->Caption(), "D1");
        EXPECT_EQ(ShownButtons(d), (std::vector<std::string>{"Move (MOV)*", "Move Not (MOVN)"}));
        for (int i = 0; i < d.ColumnCount(); ++i) {
            EXPECT_EQ(d.Column(i).Tag->Text(), "");
            EXPECT_FALSE(d.Column(i).AllocationNumber->Visible());
            EXPECT_FALSE(d.Column(i).Comment->Visible());
            EXPECT_EQ(d.Column(i).RepeatDisplay->Caption(), "-");
        }
        // COUNT is a tag known to the fixture's table, so typing it brings up the allocation
        // number box with the address it stands for.
        TUserInput::Retype(*d.TxtS1Tag, "COUNT");
        EXPECT_TRUE(d.TxtS1AllocationNumber->Visible());
        EXPECT_EQ(d.TxtS1AllocationNumber->Text(), "D0010");
        // Typed in short form and lower case; the element receives it as D0020.
        TUserInput::Retype(*d.TxtD1Tag, "d20");
        TUserInput::Click(*d.ChkS1Repeat);
        EXPECT_EQ(d.TxtS1RepeatDisplay->Caption(), "R");
        TUserInput::Click(*d.ChkD1Repeat);
        TUserInput::Retype(*d.CountField, "3");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1052);
    EXPECT_EQ(Operands(*mov, 3), (std::vector<std::string>{"COUNT", "D0020", "3"}));
    // Flags count from 0 in column order, S1 then D1, while operands count from 1.
    EXPECT_TRUE(mov->GetRepeatFlag(0));
    EXPECT_TRUE(mov->GetRepeatFlag(1));
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ColumnDialogs, TabWalksEachColumnDownThenTheCount)
{
    // Both operands are tags, so the allocation number and comment fields are shown and take part
    // in the walk. With unset operands they would be hidden.
    CRungElement* mov = PlaceWith(1052, {"COUNT", "LAMP", "2"});
    mov->SetRepeatFlag(0, true);
    std::vector<std::string> walked;
    Run(mov, [&](TNvtColumnDialog& d) {
        TUserInput::Focus(*d.TxtS1Tag);
        // Nine steps from the S1 tag: three to the end of the S1 column, four through D1, one to
        // the count and one to the Type buttons.
        for (int i = 0; i < 9; ++i) {
            TUserInput::Key(d, VK_TAB);
            walked.push_back(Focused(d));
        }
        TUserInput::Key(d, VK_ESCAPE);
    });
    EXPECT_EQ(walked, (std::vector<std::string>{"TxtS1AllocationNumber", "ChkS1Repeat", "MemS1Comment", "TxtD1Tag",
                                                "TxtD1AllocationNumber", "ChkD1Repeat", "MemD1Comment",
                                                "TxtRepNumber", "RdoType01"}));

    // A shift's bits come after its Type buttons.
    CRungElement* sftl = PlaceWith(1069, {"COUNT", "3"});
    walked.clear();
    Run(sftl, [&](TNvtColumnDialog& d) {
        TUserInput::Focus(*d.TxtS1Tag);
        // A shift has no Repeat box, so the walk goes straight from the allocation number to the
        // comment.
        for (int i = 0; i < 4; ++i) {
            TUserInput::Key(d, VK_TAB);
            walked.push_back(Focused(d));
        }
        TUserInput::Key(d, VK_ESCAPE);
    });
    EXPECT_EQ(walked, (std::vector<std::string>{"TxtS1AllocationNumber", "MemS1Comment", "RdoType01", "TxtBit"}));
}

// Each row: the dialog's fields as the user leaves them, then the refusal of OK.
TEST_F(ColumnDialogs, BrokenRepeatSettingsAreRefusedOnTheRepeatBox)
{
    // The focus column names the box that OK must return to. It is S1's even where D1 alone is
    // ticked, as in the second row; a constant that is repeated in S2 sends it to the S2 box.
    struct TCase {
        const char* name;
        int coilType;
        std::vector<std::string> operands;   // from operand 1, the count last
        std::vector<std::string> repeated;   // Repeat boxes to check
        std::string focus;
        TModelChoice family = TModelChoice::Norvet;
    } cases[] = {
        {"count without repeat", 1052, {"D0001", "D0002", "5"}, {}, "ChkS1Repeat"},
        {"repeat without count", 1052, {"D0001", "D0002", ""}, {"ChkD1Repeat"}, "ChkS1Repeat"},
        {"repeated constant source", 1052, {"100", "D0002", "3"}, {"ChkS1Repeat", "ChkD1Repeat"}, "ChkS1Repeat"},
        {"repeated constant S2", 1056, {"D0001", "5", "M0001", "2"}, {"ChkS2Repeat", "ChkD1Repeat"}, "ChkS2Repeat"},
        {"compare count without repeat", 1062, {"D0001", "D0002", "D0003", "4"}, {}, "ChkS1Repeat"},
        {"indirect repeat without count", 1054, {"D0001", "D0002", "D0003", "", ""}, {"ChkS1Repeat"},
         "ChkS1Repeat"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseFamily(c.family);
        CRungElement* e = PlaceWith(c.coilType, c.operands);
        e->SetDataType(CRungElement::dtInteger);
        // A second element of the same code and position takes a full copy, so the comparison at
        // the end covers whatever equality covers and not just the operands. It is made after the
        // data type is set, or that change would count as a difference.
        auto before = MakeRungElement(c.coilType, e->GetInPos());
        *before = *e;
        boxes.ClearLog();
        boxes.Answer(mrOk);
        const int code = Run(e, [&](TNvtColumnDialog& d) {
            // The names in the table must be those of check boxes on this form: the cast is static
            // and does not test what FindComponent returned.
            for (const std::string& name : c.repeated)
                TUserInput::Click(*static_cast<TCheckBox*>(d.FindComponent(name)));
            TUserInput::Click(*d.CmdOK);
            EXPECT_FALSE(d.ModalEnded());
            EXPECT_EQ(Focused(d), c.focus);
            // A refused OK keeps the dialog open for that click only: Cancel closes it.
            TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(code, 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "Invalid repeat setting");
        EXPECT_EQ(boxes.Last().caption, "Error");
        EXPECT_TRUE(*e == *before);
    }
}

// Each field is checked when the user leaves it, the S1 allocation number of a compare as well:
// entering it checks nothing, and what was typed there is named as the field is left.
TEST_F(ColumnDialogs, FieldsAreCheckedOnLeavingThem)
{
    // The element starts with COUNT in S1; the script types another tag over it and cancels, so
    // COUNT must still be there at the end.
    CRungElement* cmp = PlaceWith(1058, {"COUNT", "D0002", "M0001", ""});
    boxes.Answer(mrOk);
    Run(cmp, [&](TNvtColumnDialog& d) {
        TUserInput::Retype(*d.TxtS1Tag, "LEVEL");
        TUserInput::Focus(*d.TxtS1AllocationNumber);
        EXPECT_EQ(boxes.Count(), 0u);
        // D0500 is refused when Tab leaves the field, and the focus stays there. D0050 is then
        // accepted without a second box, which is why one queued answer is enough.
        TUserInput::Retype(*d.TxtS1AllocationNumber, "D0500");
        TUserInput::Key(d, VK_TAB);
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(Focused(d), "TxtS1AllocationNumber");
        TUserInput::Retype(*d.TxtS1AllocationNumber, "D0050");
        TUserInput::Key(d, VK_TAB);
        EXPECT_NE(Focused(d), "TxtS1AllocationNumber");
        TUserInput::Key(d, VK_ESCAPE);
    });
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().caption, "Error");
    // The tag table took the pair as the field was left, and keeps it after Cancel.
    EXPECT_EQ(symbols->GetAllocationNumber("LEVEL"), "D0050");
    EXPECT_EQ(cmp->GetOperand(1), "COUNT");
}

TEST_F(ColumnDialogs, ASourceRepeatedAloneIsWarnedOfAndSaved)
{
    for (int coilType : {1052, 1054}) {
        SCOPED_TRACE(coilType);
        const bool indirect = coilType == 1054;
        // The indirect move has four columns, so its count is operand 5, where the plain move has
        // it as operand 3.
        CRungElement* e = PlaceWith(coilType, indirect ? std::vector<std::string>{"D0001", "D0002", "D0003", "", ""}
                                                        : std::vector<std::string>{"D0001", "D0002", ""});
        boxes.ClearLog();
        boxes.Answer(mrOk);
        const int code = Run(e, [&](TNvtColumnDialog& d) {
            TUserInput::Click(*d.ChkS1Repeat);
            TUserInput::Retype(*d.CountField, "3");
            TUserInput::Click(*d.CmdOK);
        });
        EXPECT_EQ(code, coilType);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "Invalid repeat setting");
        // The text is the same as for a refused setting. Only the caption and the icon tell the
        // two apart, and here the element is stored all the same.
        EXPECT_EQ(boxes.Last().caption, "Warning");
        EXPECT_EQ(boxes.Last().icon, miWarning);
        EXPECT_TRUE(e->GetRepeatFlag(0));
        EXPECT_EQ(e->GetOperand(indirect ? 5 : 3), "3");
    }
    // The compare dialog gives no warning: only D1 repeated passes quietly.
    CRungElement* cmp = PlaceWith(1059, {"D0001", "D0002", "M0001", ""});
    boxes.ClearLog();
    EXPECT_EQ(Run(cmp,
                  [&](TNvtColumnDialog& d) {
                      TUserInput::Click(*d.ChkD1Repeat);
                      TUserInput::Retype(*d.CountField, "9");
                      TUserInput::Click(*d.CmdOK);
                  }),
              1059);
    EXPECT_EQ(boxes.Count(), 0u);
    // A compare has the columns S1, S2 and D1, so D1's flag is number 2, where for a move it is
    // number 1.
    EXPECT_TRUE(cmp->GetRepeatFlag(2));
}

TEST_F(ColumnDialogs, MovTurnsIntoMovnKeepingItsOperands)
{
    UseFamily(TModelChoice::Lumivex);
    CRungElement* mov = PlaceWith(1052, {"COUNT", "D0020", ""});
    const int code = Run(mov, [&](TNvtColumnDialog& d) {
        EXPECT_EQ(DataTypes(d), (std::vector<std::string>{"Word*", "Integer"}));
        TUserInput::Select(*d.CboDataTypeComboBox, 1);
        // Leaves the data-type list and moves between two fields before the type changes, so the
        // choice of Integer has to survive the focus changes as well as the switch to MOVN.
        TUserInput::Focus(*d.TxtD1Tag);
        TUserInput::Focus(*d.TxtS1Tag);
        TUserInput::Click(*TypeButton(d, 1));
        EXPECT_EQ(d.Caption(), "Move Not (MOVN)");
        // The family answers alike for MOVN: the list and its choice stand.
        EXPECT_EQ(DataTypes(d), (std::vector<std::string>{"Word", "Integer*"}));
        // The click already gives the dialog an element of code 1053 with the operands carried
        // over. Outside, the new code is seen in the value Run returns, while the data type and
        // the operands are read from the placed element after OK.
        ASSERT_NE(d.GetElement(), nullptr);
        EXPECT_EQ(d.GetElement()->GetCoilType(), 1053);
        EXPECT_EQ(Operands(*d.GetElement(), 2), (std::vector<std::string>{"COUNT", "D0020"}));
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1053);
    EXPECT_EQ(mov->GetDataType(), CRungElement::dtInteger);
    EXPECT_EQ(Operands(*mov, 2), (std::vector<std::string>{"COUNT", "D0020"}));
}

TEST_F(ColumnDialogs, TheDataTypesAreThoseTheFamilyAnswers)
{
    // The answer is a set of bits: 1 is Word, 2 Integer, 4 Double and 8 Long. 15 offers all four,
    // and 6 is 2 + 4, Integer and Double. 0, 254 and 255 are not read as bits. In the last row the
    // element's own Word is not on offer, so the first item is chosen and OK stores Integer.
    struct TCase {
        int answer;
        CRungElement::DATATYPE own;
        std::vector<std::string> items;   // empty: the list and its group are hidden
        CRungElement::DATATYPE stored;
    } cases[] = {
        {0, CRungElement::dtWord, {}, CRungElement::dtNone},
        {255, CRungElement::dtWord, {}, CRungElement::dtNone},
        // 254: the element's own type alone, nothing when it has none.
        {254, CRungElement::dtWord, {"Word*"}, CRungElement::dtWord},
        {254, CRungElement::dtNone, {}, CRungElement::dtNone},
        {15, CRungElement::dtDoubleWord, {"Word", "Integer", "Double*", "Long"}, CRungElement::dtDoubleWord},
        {6, CRungElement::dtWord, {"Integer*", "Double"}, CRungElement::dtInteger},
    };
    // The ladder owns the PLC from the next line on. The raw pointer stays good because nothing
    // here replaces the PLC again, and through it each row changes the answer.
    auto* plc = new TLenient<CNorvet>;
    ladder->SetPlc(std::unique_ptr<CPlc>(plc));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.answer);
        plc->dataTypes = c.answer;
        // One code for each of the four dialogs, as DialogNumber sorts them.
        for (int coilType : {1052, 1062, 1054, 1069}) {
            SCOPED_TRACE(coilType);
            CRungElement* e = PlaceWith(coilType, coilType == 1069   ? std::vector<std::string>{"D0001", "3"}
                                                  : coilType == 1052 ? std::vector<std::string>{"D0001", "D0002", ""}
                                                                     : std::vector<std::string>{"D0001", "D0002", "D0003"});
            e->SetDataType(c.own);
            const int code = Run(e, [&](TNvtColumnDialog& d) {
                EXPECT_EQ(DataTypes(d), c.items);
                EXPECT_EQ(d.GrpDataType->Visible(), !c.items.empty());
                EXPECT_EQ(d.CboDataTypeComboBox->Visible(), !c.items.empty());
                TUserInput::Click(*d.CmdOK);
            });
            EXPECT_EQ(code, coilType);
            // Where no list is shown, OK stores dtNone, even over the dtWord that the element had
            // in the first two rows.
            EXPECT_EQ(e->GetDataType(), c.stored);
        }
    }
}

TEST_F(ColumnDialogs, CancelLeavesTheElementButKeepsTheTypedComment)
{
    CRungElement* e = PlaceWith(1054, {"D0001", "START", "D0003", "COUNT", "2"});
    e->SetRepeatFlag(0, true);
    // Copied after the repeat flag is set, so that flag has to survive the script, which clears it
    // in the dialog.
    auto before = MakeRungElement(1054, e->GetInPos());
    *before = *e;
    boxes.Answer(mrOk);
    EXPECT_EQ(Run(e,
                  [&](TNvtColumnDialog& d) {
                      // The D2 memo writes the D2 tag's comment, whatever the D1 memo holds.
                      TUserInput::Retype(*d.MemD2Comment, "offset");
                      // The switch to IMOVN, the new S1 and the new count live in the dialog
                      // alone, and Cancel drops them. The comment typed before goes to the tag
                      // table and stays.
                      TUserInput::Click(*TypeButton(d, 1));
                      TUserInput::Retype(*d.TxtS1Tag, "D0012");
                      TUserInput::Click(*d.ChkS1Repeat);   // clears the flag loaded
                      TUserInput::Retype(*d.CountField, "7");
                      TUserInput::Click(*d.CmdOK);   // refused: count without repeat
                      EXPECT_FALSE(d.ModalEnded());
                      TUserInput::Click(*d.CmdCancel);
                  }),
              0);
    EXPECT_TRUE(*e == *before);
    // COUNT is operand 4, the D2 column, and START is operand 2, the S2 column. The typed comment
    // must reach the first and leave the second as the fixture set it.
    EXPECT_EQ(symbols->GetComment("COUNT"), "offset");
    EXPECT_EQ(symbols->GetComment("START"), "start button");
}

TEST_F(ColumnDialogs, CompareButtonsFollowTheGroupAndTheModel)
{
    struct TCase {
        TModelChoice family;
        int coilType;
        std::vector<std::string> buttons;
        std::string caption;
        int help;
    } cases[] = {
        {TModelChoice::Norvet, 1056, {"CMP=*", "CMP<>", "CMP<", "CMP>", "CMP<=", "CMP>="}, "Compare Equal To", 1052},
        {TModelChoice::Halvic, 1056, {"CMP=*", "CMP<>", "CMP<", "CMP>", "CMP<=", "CMP>=", "CMP2"}, "Compare Equal To",
         1052},
        {TModelChoice::Halvic, 1089, {"CMP=", "CMP<>", "CMP<", "CMP>", "CMP<=", "CMP>=", "CMP2*"}, "Compare Double Word",
         1070},
        {TModelChoice::Norvet, 1057, {"CMP=", "CMP<>*", "CMP<", "CMP>", "CMP<=", "CMP>="}, "Compare Uneqaul To", 1052},
        {TModelChoice::Norvet, 1064,
         {"Addition (ADD)", "Subtraction (SUB)", "Multiplication (MUL)*", "Division (DIV)"}, "Multiplication (MUL)",
         1053},
        {TModelChoice::Norvet, 1068, {"AND Word (ANDW)", "OR Word (ORW)", "Exclusive OR Word (XORW)*"},
         "Exclusive OR Word (XORW)", 1054},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.caption);
        UseFamily(c.family);
        // The dialog is opened, read and left with Escape, so OK does not get to check these
        // operands, and one list can serve compares and arithmetic alike.
        CRungElement* e = PlaceWith(c.coilType, {"D0001", "D0002", "D0003", ""});
        Run(e, [&](TNvtColumnDialog& d) {
            EXPECT_EQ(ShownButtons(d), c.buttons);
            EXPECT_EQ(d.Caption(), c.caption);
            EXPECT_EQ(d.HelpContextNumber(), c.help);
            EXPECT_EQ(d.Column(1).Heading->Caption(), "S2");
            TUserInput::Key(d, VK_ESCAPE);
        });
    }
}

TEST_F(ColumnDialogs, AddBecomesDivAndACmp2ElsewhereKeepsItsCode)
{
    CRungElement* add = PlaceWith(1062, {"D0001", "D0002", "D0003", ""});
    EXPECT_EQ(Run(add,
                  [&](TNvtColumnDialog& d) {
                      // The arithmetic buttons follow the codes: index 3 is Division, and 1062 + 3
                      // gives the 1065 that Run returns.
                      TUserInput::Click(*TypeButton(d, 3));
                      EXPECT_EQ(d.Caption(), "Division (DIV)");
                      EXPECT_EQ(d.HelpContextNumber(), 1053);
                      TUserInput::Click(*d.CmdOK);
                  }),
              1065);

    // The Norvet model has no CMP2: no button of the group stands for it and none shows chosen.
    ladder->SetPlc(std::make_unique<TLenient<CNorvet>>());
    // The operands are valid, so OK passes without a box. The one answer queued is for the Help
    // button, which has no page for an instruction the model lacks and tells so in a message.
    CRungElement* cmp2 = PlaceWith(1089, {"D0001", "D0002", "M0003", ""});
    boxes.Answer(mrOk);
    EXPECT_EQ(Run(cmp2,
                  [&](TNvtColumnDialog& d) {
                      EXPECT_EQ(ShownButtons(d),
                                (std::vector<std::string>{"CMP=", "CMP<>", "CMP<", "CMP>", "CMP<=", "CMP>="}));
                      TUserInput::Click(*d.CmdHelp);
                      TUserInput::Click(*d.CmdOK);
                  }),
              1089);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Instruction is invalid for this PLC: No help is available");
    // The help log must stay empty: Help showed the message instead of opening a topic.
    EXPECT_TRUE(Recorder().HelpLog().empty());
}

TEST_F(ColumnDialogs, IndirectBitMovesAreOfferedOnTwoLumivexModelsOnly)
{
    struct TCase {
        unsigned char model;
        bool bitMoves;
    } cases[] = {
        {CTesrin::Lumivex10, false}, {CTesrin::Lumivex16, false}, {CTesrin::Lumivex20Tr, false},
        {CTesrin::Lumivex24, false}, {CTesrin::Lumivex40, true},  {CTesrin::Lumivex20Ry, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.model));
        UseFamily(TModelChoice::Lumivex);
        // Set on the PLC the ladder holds after UseFamily, and before Run, as the dialog picks its
        // buttons by the model.
        ladder->GetPlc()->SetPLCExtensionType(c.model);
        CRungElement* e = PlaceWith(1054, {"D0001", "D0002", "D0003", "", ""});
        Run(e, [&](TNvtColumnDialog& d) {
            std::vector<std::string> expected{"Indirect Move (IMOV)*", "Indirect Move Not (IMOVN)"};
            if (c.bitMoves) {
                expected.push_back("Indirect Bit Move (IBMV)");
                expected.push_back("Indirect Bit Move Not (IBMVN)");
            }
            EXPECT_EQ(ShownButtons(d), expected);
            TUserInput::Key(d, VK_ESCAPE);
        });
    }

    // Choosing IBMV hides the data-type list; the help follows the instruction.
    ladder->GetPlc()->SetPLCExtensionType(CTesrin::Lumivex40);
    // The ladder still has the Lumivex PLC of the last row. Setting the model again makes this
    // part independent of how the table ends.
    CRungElement* imov = PlaceWith(1054, {"D0001", "D0002", "D0003", "", ""});
    Run(imov, [&](TNvtColumnDialog& d) {
        EXPECT_TRUE(d.CboDataTypeComboBox->Visible());
        // Index 2 is IBMV, which works on bits and so has no data type to choose. Going back to
        // IMOVN brings the list back, and the help number moves from 1080 to 1042.
        TUserInput::Click(*TypeButton(d, 2));
        EXPECT_FALSE(d.CboDataTypeComboBox->Visible());
        EXPECT_EQ(d.Caption(), "Indirect Bit Move (IBMV)");
        EXPECT_EQ(d.HelpContextNumber(), 1080);
        TUserInput::Click(*TypeButton(d, 1));
        EXPECT_TRUE(d.CboDataTypeComboBox->Visible());
        EXPECT_EQ(d.HelpContextNumber(), 1042);
        TUserInput::Key(d, VK_ESCAPE);
    });

    // An IBMV of a Norvet PLC: no button shows chosen, and OK keeps the code.
    ladder->SetPlc(std::make_unique<TLenient<CNorvet>>());
    // The code is not among the buttons shown, so none is marked. OK must then keep 1273 instead
    // of falling back to the first button.
    CRungElement* ibmv = PlaceWith(1273, {"D0001", "D0002", "D0003", "", ""});
    EXPECT_EQ(Run(ibmv,
                  [&](TNvtColumnDialog& d) {
                      EXPECT_EQ(ShownButtons(d), (std::vector<std::string>{"Indirect Move (IMOV)",
                                                                           "Indirect Move Not (IMOVN)"}));
                      TUserInput::Click(*d.CmdOK);
                  }),
              1273);
}

TEST_F(ColumnDialogs, IndirectOffsetsMayNotBothBeEmpty)
{
    // An empty S2 or an empty D2 is allowed as long as the other one is filled. When both are
    // empty, OK is refused and the focus goes to S2.
    struct TCase {
        std::string s2, d2;
        std::string message;   // empty: accepted
        std::string focus;
    } cases[] = {
        {"", "", "S2 and D2 are not abridgable at the same time", "TxtS2Tag"},
        {"COUNT", "", "", ""},
        {"", "D0004", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.s2 + "/" + c.d2);
        CRungElement* e = PlaceWith(1055, {"D0001", c.s2, "D0003", c.d2, ""});
        boxes.ClearLog();
        // An answer is queued just for the row that expects a box, so none is left over for the
        // rows that pass.
        if (!c.message.empty())
            boxes.Answer(mrOk);
        const int code = Run(e, [&](TNvtColumnDialog& d) {
            TUserInput::Click(*d.CmdOK);
            // An accepted OK has already ended the dialog, so Escape is sent in the refused row
            // alone.
            if (c.message.empty())
                return;
            EXPECT_FALSE(d.ModalEnded());
            EXPECT_EQ(Focused(d), c.focus);
            TUserInput::Key(d, VK_ESCAPE);
        });
        if (c.message.empty()) {
            EXPECT_EQ(code, 1055);
            EXPECT_EQ(boxes.Count(), 0u);
            EXPECT_EQ(Operands(*e, 4), (std::vector<std::string>{"D0001", c.s2, "D0003", c.d2}));
        } else {
            EXPECT_EQ(code, 0);
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, c.message);
        }
    }
}

TEST_F(ColumnDialogs, ShiftButtonsAreTheInstructionsTheFamilyKnows)
{
    CRungElement* sftl = PlaceWith(1069, {"D0001", "3"});
    Run(sftl, [&](TNvtColumnDialog& d) {
        EXPECT_EQ(ShownButtons(d), (std::vector<std::string>{"Shift Left*", "Shift Right", "Rotate Left",
                                                             "Rotate Right"}));
        EXPECT_EQ(d.CountLabel->Caption(), "bits");
        TUserInput::Key(d, VK_ESCAPE);
    });

    ladder->SetPlc(NewSorbel());
    CRungElement* bcdls = PlaceWith(1110, {"D0001", "2"});
    Run(bcdls, [&](TNvtColumnDialog& d) {
        // Seven buttons match the seven codes that DialogNumber gives to this dialog: 1069 to 1072
        // and 1108 to 1110.
        EXPECT_EQ(ShownButtons(d).size(), 7u);
        EXPECT_EQ(ShownButtons(d).back(), "BCD Left Shift (BCDLS)*");
        EXPECT_EQ(d.Caption(), "BCD Left Shift (BCDLS)");
        // The label follows the instruction: a BCD shift counts digits where the other shifts
        // count bits.
        EXPECT_EQ(d.CountLabel->Caption(), "digits");
        EXPECT_EQ(d.HelpContextNumber(), 1056);
        TUserInput::Key(d, VK_ESCAPE);
    });
}

TEST_F(ColumnDialogs, ShiftToRotateMovesTheHelpAndAnEmptyCountStaysEmpty)
{
    CRungElement* sftl = PlaceWith(1069, {"D0001", "01"});
    const int code = Run(sftl, [&](TNvtColumnDialog& d) {
        EXPECT_EQ(d.Caption(), "Shift Left");
        EXPECT_EQ(d.HelpContextNumber(), 1055);
        // Index 2 is Rotate Left, code 1069 + 2 = 1071, and the help moves from the page of the
        // shifts to that of the rotates.
        TUserInput::Click(*TypeButton(d, 2));
        EXPECT_EQ(d.Caption(), "Rotate Left");
        EXPECT_EQ(d.HelpContextNumber(), 1056);
        // An empty count is not an error for a shift: OK stores it as it is and shows no box.
        TUserInput::Retype(*d.CountField, "");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1071);
    EXPECT_EQ(sftl->GetOperand(2), "");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ColumnDialogs, ACountTheFamilyRefusesIsNamedOnLeavingAndRefusedOnOk)
{
    struct TCase {
        int coilType;
        std::vector<std::string> operands;
        std::string count;
    } cases[] = {
        {1069, {"D0001", "01"}, "16"},            // shifts take 1 to 15 bits
        {1052, {"D0001", "D0002", ""}, "32"},     // repeats run from 1 to 31
        {1062, {"D0001", "D0002", "D0003", ""}, "0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.coilType);
        CRungElement* e = PlaceWith(c.coilType, c.operands);
        boxes.ClearLog();
        // Two answers, one for the box on leaving the count and one for the box when OK refuses
        // it.
        boxes.Answer(mrOk).Answer(mrOk);
        Run(e, [&](TNvtColumnDialog& d) {
            // The shift dialog has no Repeat box and the pointer is null there. For the others the
            // box is ticked, since a count without repeat would be refused for that reason and not
            // for its range.
            if (d.ChkS1Repeat)
                TUserInput::Click(*d.ChkS1Repeat);
            TUserInput::Retype(*d.CountField, c.count);
            TUserInput::Focus(*d.TxtS1Tag);
            // Leaving the field only tells: the focus goes where the user sent it.
            EXPECT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(Focused(d), "TxtS1Tag");
            TUserInput::Click(*d.CmdOK);
            EXPECT_FALSE(d.ModalEnded());
            EXPECT_EQ(Focused(d), d.CountField->Name());
            TUserInput::Key(d, VK_ESCAPE);
        });
        ASSERT_EQ(boxes.Count(), 2u);
        EXPECT_EQ(boxes.Last().caption, "Error");
        // Leaving the field and OK must name the fault in the same words.
        EXPECT_EQ(boxes.Log()[0].text, boxes.Log()[1].text);
    }
}

// The Lumivex range of each operand with the width its instruction gives it.
TEST_F(ColumnDialogs, LumivexRangesUseTheWidthOfEachOperand)
{
    // A row names the one operand that is too wide for its address, or an empty focus if all of
    // them fit. Q0000 shows the difference: ADD writes a word there and passes, MUL writes a
    // double word and is refused. Where no model is given, Lumivex24 is used.
    struct TCase {
        const char* name;
        int coilType;
        std::vector<std::string> operands;
        std::string focus;   // empty: accepted
        unsigned char model = CTesrin::Lumivex24;
    } cases[] = {
        // I0001 and Q0001 are single bits, but no word of the base unit starts there; Q0000 starts
        // one word, and no double word.
        {"MOV source a word", 1052, {"I0001", "D0002", ""}, "TxtS1AllocationNumber"},
        {"MOV destination a word", 1052, {"D0001", "Q0001", ""}, "TxtD1AllocationNumber"},
        {"IMOV source a unit", 1054, {"I0001", "D0002", "D0003", "", ""}, ""},
        {"IMOV destination a unit", 1054, {"D0001", "", "Q0001", "D0004", ""}, ""},
        {"IMOV offset a word", 1054, {"D0001", "I0001", "D0003", "", ""}, "TxtS2AllocationNumber"},
        {"compare sources words", 1056, {"D0001", "I0001", "M0001", ""}, "TxtS2AllocationNumber"},
        {"compare destination a bit", 1056, {"D0001", "D0002", "Q0001", ""}, ""},
        {"ADD destination a word", 1062, {"D0001", "D0002", "Q0000", ""}, ""},
        {"MUL destination a double word", 1064, {"D0001", "D0002", "Q0000", ""}, "TxtD1AllocationNumber"},
        {"ANDW destination a word", 1066, {"D0001", "D0002", "Q0001", ""}, "TxtD1AllocationNumber"},
        {"shift operand a word", 1069, {"D0010", "3"}, "", CTesrin::Lumivex10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseFamily(TModelChoice::Lumivex);
        ladder->GetPlc()->SetPLCExtensionType(c.model);
        CRungElement* e = PlaceWith(c.coilType, c.operands);
        boxes.ClearLog();
        if (!c.focus.empty())
            boxes.Answer(mrOk);
        const int code = Run(e, [&](TNvtColumnDialog& d) {
            TUserInput::Click(*d.CmdOK);
            if (c.focus.empty())
                return;
            EXPECT_FALSE(d.ModalEnded());
            // The focus goes to the allocation number box of the refused column, not to its tag
            // box, even though the address was given as the operand itself.
            EXPECT_EQ(Focused(d), c.focus);
            TUserInput::Key(d, VK_ESCAPE);
        });
        if (c.focus.empty()) {
            EXPECT_EQ(code, c.coilType);
            EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
        } else {
            EXPECT_EQ(code, 0);
            ASSERT_EQ(boxes.Count(), 1u);
            // Looks for the fixed part of the message, so the rows need not spell out the address
            // each of them is refused for.
            EXPECT_NE(boxes.Last().text.find("is not valid for the selected PLC"), std::string::npos)
                << boxes.Last().text;
        }
    }
}

// The range of a repeated operand covers every repeat.
TEST_F(ColumnDialogs, ALumivexRepeatCountWidensTheRange)
{
    UseFamily(TModelChoice::Lumivex);
    for (bool repeated : {false, true}) {
        SCOPED_TRACE(repeated);
        // Q0000 can hold the single word of an unrepeated destination. With a count of 9 and D1
        // repeated, the range has to hold nine words from there, and it does not.
        CRungElement* e = PlaceWith(1052, {"D0001", "Q0000", ""});
        boxes.ClearLog();
        // Either way one box appears: the warning when S1 is repeated alone, or the refusal of
        // Q0000 when D1 is repeated too.
        boxes.Answer(mrOk);
        const int code = Run(e, [&](TNvtColumnDialog& d) {
            TUserInput::Click(*d.ChkS1Repeat);
            if (repeated)
                TUserInput::Click(*d.ChkD1Repeat);
            TUserInput::Retype(*d.CountField, "9");
            TUserInput::Click(*d.CmdOK);
            // The warning still lets OK close the dialog, so Escape is needed just after the
            // refusal.
            if (!d.ModalEnded())
                TUserInput::Key(d, VK_ESCAPE);
        });
        if (repeated) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(boxes.Last().text, "Allocation number 'Q0000' is not valid for the selected PLC");
        } else {
            EXPECT_EQ(code, 1052);   // with the warning for the source repeated alone
            EXPECT_EQ(boxes.Last().caption, "Warning");
        }
    }
}

} // namespace
