// The dialogs of the newer advanced instructions, opened from the rung as the editor opens them on
// the Lumivex models and the Dravon family: their Type buttons and data-type lists, the Lumivex
// range rows and per-program limits, the codes they hand back, the mode lists kept in operand 0,
// the N data set and week table windows, and the lines the elements give afterwards.
#include <functional>
#include <map>

#include "dialogs/edit/edit_flexible_operand_coil.h"
#include "dialogs/edit/newer_dialogs.h"
#include "newer_test_support.h"
#include "platform/ui/ext_controls.h"

namespace {

using TLines = std::vector<std::string>;

// Scripts get the dialog by its base type, so one fixture serves the many instructions, and the
// code Open returns is the new instruction code, or 0 when the dialog was cancelled.
class NewerDialogs : public NewerDialogTest {
protected:
    // Edits the element through the rung; the script acts on whichever dialog it opens.
    int Open(CRungElement* element, std::function<void(TEdit1OperandCoil&)> script)
    {
        return Edit<TEdit1OperandCoil>(element, "", script);
    }

    // For the dialogs with a scroll bar. The helpers that take a TEdit1OperandCoil still work on
    // what the script receives, since the flexible type derives from it.
    int OpenFlexible(CRungElement* element, std::function<void(TEditFlexibleOperandCoil&)> script)
    {
        return Edit<TEditFlexibleOperandCoil>(element, "", script);
    }

    // Opens and cancels, answering what the probe saw.
    template <class TResult>
    TResult Look(CRungElement* element, std::function<TResult(TEdit1OperandCoil&)> probe)
    {
        // Value-initialised, so the caller gets an empty result and not an undefined one if the
        // script never runs. Callers name TResult themselves, as in Look<std::string>, because it
        // cannot be deduced through std::function.
        TResult result{};
        Open(element, [&](TEdit1OperandCoil& d) {
            result = probe(d);
            TUserInput::Key(d, VK_ESCAPE);
        });
        return result;
    }
};

// Tables compare this name as std::string, since comparing the char pointers would only compare
// addresses.
const char* const kLumivex40 = "Lumivex-40";

// ---- Type buttons and data types -------------------------------------------------------------

TEST_F(NewerDialogs, TypeButtonsFollowTheFamily)
{
    // The buttons shown depend on the family as well as the code: 1096 has only its own button on
    // a Lumivex-40 but gains NRS on Dravon. The caption always equals the text of the checked
    // button.
    struct TCase {
        const char* plc;
        int coilType;
        TLines shown;
        std::string caption;
        int checked;   // 1 = RdoType01
    } cases[] = {
        {kLumivex40, 1096, {"Block Move (BMOV)"}, "Block Move (BMOV)", 1},
        {"Dravon", 1096, {"Block Move (BMOV)", "N Data Repeat Set (NRS)"}, "Block Move (BMOV)", 1},
        {"Dravon", 1098, {"Block Move (BMOV)", "N Data Repeat Set (NRS)"}, "N Data Repeat Set (NRS)", 2},
        {"Lumivex-24", 1112, {"Hex to BCD (HTOB)", "BCD to Hex (BTOH)"}, "BCD to Hex (BTOH)", 2},
        {"Dravon", 1117,
         {"Hex to BCD (HTOB)", "BCD to Hex (BTOH)", "Data Combine (DTCB)", "Data Divide (DTDV)"},
         "Data Divide (DTDV)", 4},
        {"Dravon", 1115,
         {"Hex to ASCII (HTOA)", "ASCII to Hex (ATOH)", "BCD to ASCII (BTOA)", "ASCII to BCD (ATOB)"},
         "BCD to ASCII (BTOA)", 3},
        {"Dravon", 1107, {"Increment (INC)", "Decrement (DEC)", "Negate (NEG)"}, "Negate (NEG)", 3},
        {"Lumivex-10", 1130, {"Label Jump (LJMP)", "Label Call (LCAL)"}, "Label Call (LCAL)", 2},
        {"Dravon", 1100, {"Indirect Bit Move (IBMV)", "Indirect Bit Move Not (IBMVN)"},
         "Indirect Bit Move Not (IBMVN)", 2},
        {kLumivex40, 1281,
         {"1-sec Dual Timer (DTML)", "100-msec Dual Timer (DTIM)", "10-msec Dual Timer (DTMH)",
          "1-msec Dual Timer (DTMS)"},
         "1-msec Dual Timer (DTMS)", 4},
        {"Lumivex-24", 1260, {"PID Control (PID)"}, "PID Control (PID)", 1},
        {kLumivex40, 1287, {"Zero Return (ZRN)"}, "Zero Return (ZRN)", 1},
        {"Dravon", 1097, {"N Data Set (NSET)"}, "N Data Set (NSET)", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.plc) + " " + std::to_string(c.coilType));
        // The name in the table picks the PLC. Any name that is neither Dravon, Lumivex-40 nor
        // Lumivex-24 ends up as a Lumivex-10, so a new model in the table needs its own branch
        // here.
        if (std::string(c.plc) == "Dravon")
            UseDravon();
        else
            UseLumivex(std::string(c.plc) == kLumivex40 ? CTesrin::Lumivex40
                       : std::string(c.plc) == "Lumivex-24" ? CTesrin::Lumivex24
                                                            : CTesrin::Lumivex10);
        Open(Place(c.coilType), [&](TEdit1OperandCoil& d) {
            EXPECT_EQ(ShownButtons(d), c.shown);
            EXPECT_EQ(d.Caption(), c.caption);
            // In screen order, so the case's number, which counts from 1, is reduced by one to
            // index it.
            TRadioButton* const buttons[] = {d.RdoType01, d.RdoType02, d.RdoType03, d.RdoType04};
            EXPECT_TRUE(buttons[c.checked - 1]->Checked());
            TUserInput::Key(d, VK_ESCAPE);
        });
    }
}

TEST_F(NewerDialogs, DataTypeListsAreTheFamilysTable)
{
    // A newly placed instruction opens on the first type of its list, and one without data types
    // gives an empty list and an empty selection. The same code can offer less on another family:
    // 1111 has Word and Double on Dravon, but only Word on a Lumivex-10.
    struct TCase {
        const char* plc;
        unsigned char model;   // Lumivex only
        int coilType;
        TLines types;
        std::string selected;
    } cases[] = {
        {"Dravon", 0, 1111, {"Word", "Double"}, "Word"},
        {"Dravon", 0, 1113, {"Word"}, "Word"},
        {"Dravon", 0, 1135, {"Integer"}, "Integer"},
        {"Dravon", 0, 1098, {"Word", "Integer", "Double", "Long"}, "Word"},
        {"Dravon", 0, 1102, {"Word", "Integer", "Double", "Long"}, "Word"},
        {"Dravon", 0, 1137, {"Word", "Integer"}, "Word"},
        {"Dravon", 0, 1101, {"Word", "Double"}, "Word"},
        {"Dravon", 0, 1129, {}, ""},
        {"Dravon", 0, 1131, {}, ""},
        {"Dravon", 0, 1260, {}, ""},
        {"Lumivex", CTesrin::Lumivex10, 1111, {"Word"}, "Word"},
        {"Lumivex", CTesrin::Lumivex20Tr, 1135, {"Integer"}, "Integer"},
        {"Lumivex", CTesrin::Lumivex40, 1102, {"Word", "Integer"}, "Word"},
        {"Lumivex", CTesrin::Lumivex24, 1260, {}, ""},
        {"Lumivex", CTesrin::Lumivex40, 1279, {}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.plc) + " " + std::to_string(c.model) + " " + std::to_string(c.coilType));
        // The model alone decides the family, with 0 meaning Dravon. The plc text is used just for
        // the trace.
        if (c.model)
            UseLumivex(c.model);
        else
            UseDravon();
        Open(Place(c.coilType), [&](TEdit1OperandCoil& d) {
            EXPECT_EQ(DataTypes(d), c.types);
            EXPECT_EQ(SelectedDataType(d), c.selected);
            TUserInput::Key(d, VK_ESCAPE);
        });
    }
}

// INC offers Word and Double, NEG Integer and Long, so no type chosen before the switch could stay
// valid. The list is filled again and its first entry selected, while the text typed in row 1
// remains.
TEST_F(NewerDialogs, SwitchingTheTypeRefillsTheDataTypesAndKeepsTheOperands)
{
    UseDravon();
    CRungElement* inc = Place(1103);
    const int code = Open(inc, [&](TEdit1OperandCoil& d) {
        EXPECT_EQ(DataTypes(d), (TLines{"Word", "Double"}));
        TypeRows(d, {"D0011"});
        TUserInput::Click(*d.RdoType03);
        EXPECT_EQ(d.Caption(), "Negate (NEG)");
        EXPECT_EQ(DataTypes(d), (TLines{"Integer", "Long"}));
        EXPECT_EQ(SelectedDataType(d), "Integer");
        EXPECT_EQ(d.Row(1).Tag->Text(), "D0011");
        TUserInput::Click(*d.CmdOK);
    });
    // The element takes the type of the new instruction: dtInteger, which INC does not offer,
    // arrives together with the code of NEG.
    EXPECT_EQ(code, 1107);
    EXPECT_EQ(inc->GetOperand(1), "D0011");
    EXPECT_EQ(inc->GetDataType(), CRungElement::dtInteger);

    // BMOV to NRS: the texts stay in their entries, the prompts follow the instruction.
    CRungElement* bmov = Place(1096, "", TWinPoint(1, 1));
    ladder->SetCurrentInPos(TWinPoint(1, 1));
    // The texts belong to the rows and not to their meaning: D0001, typed for BMOV's first
    // operand, stands under N_W after the switch.
    Open(bmov, [&](TEdit1OperandCoil& d) {
        TypeRows(d, {"D0001", "D0002", "D0003"});
        TUserInput::Click(*d.RdoType02);
        EXPECT_EQ(d.Row(1).Prompt->Caption(), "N_W");
        EXPECT_EQ(d.Row(2).Prompt->Caption(), "S1");
        EXPECT_EQ(d.Row(1).Tag->Text(), "D0001");
        TUserInput::Key(d, VK_ESCAPE);
    });
}

TEST_F(NewerDialogs, CodesHandedBack)
{
    // Button order is not code order: 1282 is the first of the four dual timers and 1281 the last.
    // A click therefore has to be turned into a code through the buttons and not by adding an
    // offset.
    struct TCase {
        const char* what;
        bool dravon;   // else Lumivex-40
        int coilType;
        int rows;
        int click;   // 0: no click
        int code;
    } cases[] = {
        {"LCAL to LJMP", false, 1130, 1, 1, 1129},
        {"IBMVN kept", true, 1100, 4, 0, 1100},
        {"DTMS to the first button", false, 1281, 4, 1, 1282},
        {"DTML to the last button", false, 1282, 4, 4, 1281},
        {"HTOA to ATOB", true, 1113, 3, 4, 1116},
        {"CVXTY to CVYTX", false, 1135, 3, 2, 1136},
        {"interval compare", false, 1102, 4, 0, 1102},
        {"average", true, 1137, 5, 0, 1137},
        {"alternate output", false, 1278, 1, 0, 1278},
        {"word shift", false, 1272, 3, 0, 1272},
        {"bit count", false, 1277, 3, 0, 1277},
        {"BCD left shift", false, 1286, 2, 0, 1286},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.dravon)
            UseDravon();
        else
            UseLumivex(CTesrin::Lumivex40);
        CRungElement* e = Place(c.coilType);
        const int code = Open(e, [&](TEdit1OperandCoil& d) {
            // Row k gets the number 10 + k, so the rows hold D0011, D0012 and so on, and a text
            // stored under the wrong operand would show.
            std::vector<std::string> rows;
            for (int k = 1; k <= c.rows; ++k)
                rows.push_back("D00" + std::to_string(10 + k));
            TypeRows(d, rows);
            TRadioButton* const buttons[] = {d.RdoType01, d.RdoType02, d.RdoType03, d.RdoType04};
            // Clicked after the rows are typed, so the check of the last operand below also proves
            // that the switch kept the text.
            if (c.click)
                TUserInput::Click(*buttons[c.click - 1]);
            OkOrEscape(d);
        });
        EXPECT_EQ(code, c.code);
        // Row k is stored as operand k because operand 0 is reserved. For the average with five
        // rows, operand 5 must be D0015.
        EXPECT_EQ(e->GetOperand(c.rows), "D00" + std::to_string(10 + c.rows));
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

// ---- Lumivex range rows and limits ------------------------------------------------------------

TEST_F(NewerDialogs, LumivexRangeRowsRefuseWithTheChecksText)
{
    // The check goes by instruction and row, not by the number alone: D1999 is refused in row 3 of
    // ICMP>= but accepted in its row 4. For TTIM, D7999 is refused while D7990 passes.
    struct TCase {
        const char* what;
        int coilType;
        TLines rows;
        std::string refused;   // the allocation number the check names; empty: accepted
        std::string focus;
    } cases[] = {
        {"BMOV row 1", 1096, {"D1999", "D0013", "D0020"}, "D1999", "TxtOperand1AllocationNumber"},
        {"BMOV row 3", 1096, {"D0013", "D0011", "D1999"}, "D1999", "TxtOperand3AllocationNumber"},
        {"NRS has none", 1098, {"D1999", "D1999", "D1999"}, "", ""},
        {"ICMP>= row 3", 1102, {"D0013", "D0011", "D1999", "M0001"}, "D1999", "TxtOperand3AllocationNumber"},
        {"ICMP>= D1 is not checked", 1102, {"D0013", "D0011", "D0012", "D1999"}, "", ""},
        {"ROOT row 2", 1105, {"D0013", "D1999"}, "D1999", "TxtOperand2AllocationNumber"},
        {"HTOB row 2", 1111, {"D0013", "D1999"}, "D1999", "TxtOperand2AllocationNumber"},
        {"DTDV has none", 1117, {"D1999", "D1999"}, "", ""},
        {"WSFT row 3", 1272, {"D0013", "D0011", "D1999"}, "D1999", "TxtOperand3AllocationNumber"},
        {"WKTIM row 2", 1267, {"D0013", "D1999", "D0012", "M0001"}, "D1999", "TxtOperand2AllocationNumber"},
        {"TTIM over three words", 1285, {"D7999"}, "D7999", "TxtOperand1AllocationNumber"},
        {"TTIM within", 1285, {"D7990"}, "", ""},
        {"ALT has none", 1278, {"D1999"}, "", ""},
        {"average has none", 1137, {"D1999", "D1999", "D1999", "D1999", "D1999"}, "", ""},
    };
    // The same texts run on both families. Dravon must accept every one of them, which shows that
    // the refusals come from the Lumivex check and not from the numbers typed.
    for (bool lumivex : {true, false}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(lumivex ? "Lumivex-40 " : "Dravon ") + c.what);
            if (lumivex)
                UseLumivex(CTesrin::Lumivex40);
            else
                UseDravon();
            boxes.ClearLog();
            // An empty refused field means that the case passes on Lumivex too. Everything below
            // branches on this one flag.
            const bool refused = lumivex && !c.refused.empty();
            // Queued just for the cases that show a box, so that no answer is left over for the
            // next one.
            if (refused)
                boxes.Answer(mrOk);
            std::string focus;
            CRungElement* e = Place(c.coilType);
            const int code = Open(e, [&](TEdit1OperandCoil& d) {
                TypeRows(d, c.rows);
                TUserInput::Click(*d.CmdOK);
                focus = Focused(d);
                // OK has already ended the dialog when the texts are accepted. Only a refusal
                // leaves it open and needs Escape.
                if (!d.ModalEnded())
                    TUserInput::Key(d, VK_ESCAPE);
            });
            EXPECT_EQ(code, refused ? 0 : c.coilType);
            ASSERT_EQ(boxes.Count(), refused ? 1u : 0u);
            if (refused) {
                EXPECT_EQ(boxes.Last().text,
                          "Allocation number '" + c.refused + "' is not valid for the selected PLC");
                EXPECT_EQ(boxes.Last().caption, "Error");
                EXPECT_EQ(focus, c.focus);
                // The element was placed without operands, so an empty operand 1 shows that the
                // refused texts were not written.
                EXPECT_EQ(e->GetOperand(1), "");
            } else {
                EXPECT_EQ(e->GetOperand(1), c.rows[0]);
            }
        }
    }
}

// The limit counts the other PID instructions in the program. On a Lumivex-24 a new one passes
// beside 7 others and fails beside 8, so it holds 8. On a Lumivex-40 the step lies between 13 and
// 14, so it holds 14.
TEST_F(NewerDialogs, PidLimitByModelAndEditingAnExistingOnePasses)
{
    struct TCase {
        unsigned char model;
        int others;
        bool accepted;
    } cases[] = {{CTesrin::Lumivex24, 7, true},
                 {CTesrin::Lumivex24, 8, false},
                 {CTesrin::Lumivex40, 13, true},
                 {CTesrin::Lumivex40, 14, false}};
    // Shared by the edits that should pass and those that should fail. All five rows are filled,
    // so a refusal can only come from the limit.
    auto fill = [](TEdit1OperandCoil& d) {
        TypeRows(d, {"D0100", "M0100", "D0200", "D0201", "D0202"});
        OkOrEscape(d);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + "/" + std::to_string(c.others));
        // The counts below hold only if the program starts without the PID instructions of the
        // case before, which is why the PLC is set up again for every case.
        UseLumivex(c.model);
        boxes.ClearLog();
        std::vector<CRungElement*> placed;
        for (int r = 0; r < c.others; ++r) {
            // The first instruction goes on the rung already there, and each later one gets a rung
            // of its own.
            if (r > 0)
                NextRung();
            placed.push_back(Place(1260));
        }
        // One of those already in the program is edited without counting against itself.
        EXPECT_EQ(Open(placed.back(), fill), 1260);
        NextRung();
        // The new element is already on its rung when its dialog opens, so here too the count must
        // leave out the element being edited.
        CRungElement* pid = Place(1260);
        if (!c.accepted)
            boxes.Answer(mrOk);
        EXPECT_EQ(Open(pid, fill), c.accepted ? 1260 : 0);
        ASSERT_EQ(boxes.Count(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(boxes.Last().text, "PID instruction over the limit");
        }
    }
    // The Dravon family has no dialog limit.
    UseDravon();
    // With the one placed afterwards the program has 21, well above the highest Lumivex limit of
    // 14.
    for (int r = 0; r < 20; ++r) {
        if (r > 0)
            NextRung();
        Place(1260);
    }
    NextRung();
    EXPECT_EQ(Open(Place(1260), fill), 1260);
}

// ---- mode lists --------------------------------------------------------------------------------

TEST_F(NewerDialogs, ModeListsAreKeptInOperandZero)
{
    // SUM and WKCMP use the data-type list for a mode, whose text goes to operand 0. The real data
    // type must then be left alone: Word for SUM, none for WKCMP.
    UseDravon();
    // SUM: "XOR" stored, the data type stays.
    CRungElement* sum = Place(1106);
    EXPECT_EQ(Open(sum,
                   [&](TEdit1OperandCoil& d) {
                       EXPECT_EQ(DataTypes(d), (TLines{"ADD", "XOR"}));
                       EXPECT_EQ(SelectedDataType(d), "ADD");
                       EXPECT_EQ(d.GrpDataType->Caption(), "Data Type:");
                       TypeRows(d, {"D0001", "D0002", "D0003"});
                       TUserInput::Select(*d.CboDataTypeComboBox, 1);
                       TUserInput::Click(*d.CmdOK);
                   }),
              1106);
    EXPECT_EQ(sum->GetDataType(), CRungElement::dtWord);
    // The first line joins the name and data type with operand 0, so "SUM(W)|XOR" shows both that
    // the mode was stored and that Word was kept.
    EXPECT_EQ(Lines(*sum), (TLines{"SUM(W)|XOR", "|D0001", "|D0002", "|D0003"}));

    // A foreign text opens as "ADD" and is written back as "ADD".
    sum->SetOperand(0, "NAND");
    // Nothing is chosen here. OK alone replaces the unknown text, because the dialog writes back
    // what its list shows.
    EXPECT_EQ(Open(sum,
                   [&](TEdit1OperandCoil& d) {
                       EXPECT_EQ(SelectedDataType(d), "ADD");
                       TUserInput::Click(*d.CmdOK);
                   }),
              1106);
    EXPECT_EQ(sum->GetOperand(0), "ADD");

    // WKCMP: "OFF", no data type.
    CRungElement* wkcmp = Place(1119, "", TWinPoint(1, 1));
    ladder->SetCurrentInPos(TWinPoint(1, 1));
    EXPECT_EQ(Open(wkcmp,
                   [&](TEdit1OperandCoil& d) {
                       EXPECT_EQ(DataTypes(d), (TLines{"ON", "OFF"}));
                       EXPECT_EQ(SelectedDataType(d), "ON");
                       TypeRows(d, {"D0001", "D0002", "D0003", "M0004"});
                       TUserInput::Select(*d.CboDataTypeComboBox, 1);
                       TUserInput::Click(*d.CmdOK);
                   }),
              1119);
    // With no data type the name stands without a "(W)" in the line below.
    EXPECT_EQ(wkcmp->GetDataType(), CRungElement::dtNone);
    EXPECT_EQ(Lines(*wkcmp), (TLines{"WKCMP|OFF", "|D0001", "|D0002", "|D0003", "|M0004"}));
}

// The list shows captions, but operand 0 stores the index of the entry: choosing entry 2, "Skip
// Days in Table", stores "2", and opening the dialog again must lead back to the same caption.
TEST_F(NewerDialogs, WeekTimerKeepsItsSpecialDateAsADigit)
{
    UseLumivex(CTesrin::Lumivex40);
    CRungElement* wktim = Place(1267);
    EXPECT_EQ(Open(wktim,
                   [&](TEdit1OperandCoil& d) {
                       EXPECT_EQ(d.GrpDataType->Caption(), "Special date");
                       EXPECT_EQ(DataTypes(d), (TLines{"Disable Table", "Additional Days in Table",
                                                       "Skip Days in Table"}));
                       EXPECT_EQ(SelectedDataType(d), "Disable Table");
                       TypeRows(d, {"D0001", "D0002", "D0003", "M0004"});
                       TUserInput::Select(*d.CboDataTypeComboBox, 2);
                       TUserInput::Click(*d.CmdOK);
                   }),
              1267);
    EXPECT_EQ(wktim->GetOperand(0), "2");
    EXPECT_EQ(Lines(*wktim), (TLines{"WKTIM|2", "|D0001", "|D0002", "|D0003", "|M0004"}));
    EXPECT_EQ(Look<std::string>(wktim, SelectedDataType), "Skip Days in Table");

    // Anything but 0, 1 or 2 opens on the first entry, never on one the list lacks.
    for (const char* stored : {"1", "x", "7", "-1", "", "2b", " 1"}) {
        // The text has to match a digit exactly. "2b" and " 1" begin with or contain a valid
        // digit, yet they open on the first entry, so a lenient number conversion would break
        // this.
        SCOPED_TRACE(stored);
        wktim->SetOperand(0, stored);
        EXPECT_EQ(Look<std::string>(wktim, SelectedDataType),
                  std::string(stored) == "1" ? "Additional Days in Table" : "Disable Table");
        // Look cancels, so even a text that the list cannot show stays stored as it was.
        EXPECT_EQ(wktim->GetOperand(0), stored);
    }
}

// The limit is one ZRN for each output, and the output is the text in operand 0. The message names
// the output concerned, as in "ZRN1".
TEST_F(NewerDialogs, ZeroReturnChoosesItsOutputAndHoldsOnePerOutput)
{
    UseLumivex(CTesrin::Lumivex40);
    CRungElement* first = Place(1287);
    // Leaves the output alone, so a new element is stored with the "1" selected on opening. It
    // also ends the dialog, so a script that wants another output must select it before calling
    // fill.
    auto fill = [](TEdit1OperandCoil& d) {
        TypeRows(d, {"D0100", "D0200", "M0020"});
        OkOrEscape(d);
    };
    EXPECT_EQ(Open(first,
                   [&](TEdit1OperandCoil& d) {
                       EXPECT_EQ(d.GrpDataType->Caption(), "Output");
                       EXPECT_EQ(DataTypes(d), (TLines{"1", "2"}));
                       EXPECT_EQ(SelectedDataType(d), "1");
                       fill(d);
                   }),
              1287);
    EXPECT_EQ(first->GetOperand(0), "1");
    EXPECT_EQ(first->GetDataType(), CRungElement::dtNone);
    EXPECT_EQ(Lines(*first), (TLines{"ZRN|1", "|D0100", "|D0200", "|M0020"}));
    // Re-editing the one on output 1 passes.
    EXPECT_EQ(Open(first, fill), 1287);

    // A second one on output 1 is refused; on output 2 it is taken.
    NextRung();
    CRungElement* second = Place(1287);
    boxes.Answer(mrOk);
    EXPECT_EQ(Open(second, fill), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "ZRN1 instruction over the limit");
    // The refused attempt must not leave its output behind. A stored "1" here would make this
    // element count as a second one on output 1.
    EXPECT_EQ(second->GetOperand(0), "");
    // The same element is tried again with the second entry selected, and no answer is queued
    // because no box should appear.
    EXPECT_EQ(Open(second,
                   [&](TEdit1OperandCoil& d) {
                       TUserInput::Select(*d.CboDataTypeComboBox, 1);
                       fill(d);
                   }),
              1287);
    EXPECT_EQ(second->GetOperand(0), "2");
}

// ---- scrolling dialogs -------------------------------------------------------------------------

class NDataSet : public NewerDialogs {
protected:
    // An NSET as stored: the spare entry, the sources, then D1.
    CRungElement* PlaceNSet(const TLines& sources, const std::string& destination)
    {
        // Source i goes to operand i + 1 and D1 directly after the last source: with three sources
        // D1 is operand 4. Empty sources still take their place, so a case can store a gap.
        CRungElement* e = Place(1097);
        for (std::size_t i = 0; i < sources.size(); ++i)
            e->SetOperand(int(i) + 1, sources[i]);
        e->SetOperand(int(sources.size()) + 1, destination);
        return e;
    }

    // Row 5 is D1 at every position, and rows 1 to 4 are the sources scrolled to.
    static TLines Tags(TEdit1OperandCoil& d)
    {
        TLines tags;
        for (int k = 1; k <= 5; ++k)
            tags.push_back(d.Row(k).Tag->Text());
        return tags;
    }
    // Read from the rows on the screen, so the numbers in the prompts tell which sources are in
    // view.
    static TLines Prompts(TEdit1OperandCoil& d)
    {
        TLines prompts;
        for (int k = 1; k <= 5; ++k)
            prompts.push_back(d.Row(k).Prompt->Caption());
        return prompts;
    }
};

// There are 200 sources and four rows for them, so the last position is 200 - 4 = 196 and shows
// S197 to S200. Position p starts at S(p + 1).
TEST_F(NDataSet, RowsScrollOverTheSourcesWithD1Fixed)
{
    UseDravon();
    CRungElement* nset = PlaceNSet({"D0001", "D0002", "D0003"}, "D0100");
    EXPECT_EQ(Lines(*nset), (TLines{"NSET(W)|", "|D0001", "|D0002", "|D0003", "|D0100"}));
    const int code = OpenFlexible(nset, [&](TEditFlexibleOperandCoil& d) {
        EXPECT_EQ(d.OperandScrollBar->Max(), 196);
        EXPECT_EQ(Tags(d), (TLines{"D0001", "D0002", "D0003", "", "D0100"}));
        EXPECT_EQ(Prompts(d), (TLines{"S1", "S2", "S3", "S4", "D1"}));
        TUserInput::Retype(*d.Row(4).Tag, "D0004");
        TUserInput::Scroll(*d.OperandScrollBar, scPosition, 196);
        EXPECT_EQ(Prompts(d), (TLines{"S197", "S198", "S199", "S200", "D1"}));
        // The stored list ends long before these sources, so the rows are empty and must not show
        // D1 or repeat earlier texts.
        EXPECT_EQ(Tags(d), (TLines{"", "", "", "", "D0100"}));
        // D1 is changed while the far end is in view, and S4 was changed at the start. Both texts
        // must be there after scrolling back.
        TUserInput::Retype(*d.Row(5).Tag, "D0101");
        TUserInput::Scroll(*d.OperandScrollBar, scPosition, 0);
        EXPECT_EQ(Tags(d), (TLines{"D0001", "D0002", "D0003", "D0004", "D0101"}));
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1097);
    // Trimmed: S1 to S4 and D1.
    EXPECT_EQ(nset->nOperands(), 6);
    EXPECT_EQ(Lines(*nset), (TLines{"NSET(W)|", "|D0001", "|D0002", "|D0003", "|D0004", "|D0101"}));
    // D1 is held in operand 5, but its prompt is asked for with 4: prompt numbers run one behind
    // operand numbers, since the spare entry has none.
    EXPECT_EQ(nset->GetOperandPrompt(4), "D1");
}

// A gap names no single row, so the focus goes to the first one. An empty S1 or D1 is reported in
// its own row instead, and D1 is row 5 however few sources there are.
TEST_F(NDataSet, OkRefusesGapsAndAnEmptyDestination)
{
    UseDravon();
    struct TCase {
        const char* what;
        TLines sources;
        std::string destination;
        std::string message, focus;
    } cases[] = {
        {"S1, S2 and S5", {"D0001", "D0002", "", "", "D0005"}, "D0100", "Something is wrong with the operand",
         "TxtOperand1Tag"},
        {"empty D1", {"D0001"}, "", "Tag name is not assigned", "TxtOperand5Tag"},
        {"empty S1", {"", "D0002"}, "D0100", "Tag name is not assigned", "TxtOperand1Tag"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.ClearLog();
        boxes.Answer(mrOk);
        CRungElement* nset = PlaceNSet(c.sources, c.destination);
        // A second element at the same position receives a copy, since the comparison at the end
        // covers the element as a whole and not just its operands.
        auto before = MakeRungElement(1097, nset->GetInPos());
        *before = *nset;
        std::string focus;
        EXPECT_EQ(OpenFlexible(nset,
                               [&](TEditFlexibleOperandCoil& d) {
                                   TUserInput::Click(*d.CmdOK);
                                   focus = Focused(d);
                                   EXPECT_FALSE(d.ModalEnded());
                                   TUserInput::Key(d, VK_ESCAPE);
                               }),
                  0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, c.message);
        EXPECT_EQ(focus, c.focus);
        EXPECT_TRUE(*nset == *before);
    }
}

// Two ends of the range: a list with every source filled, where nothing may be cut, and one with
// only D1, where S1 must stay as an empty entry.
TEST_F(NDataSet, AFullElementLoadsUnchangedAndTrimmingKeepsS1AndD1)
{
    UseDravon();
    CRungElement* full = Place(1097);
    for (int i = 1; i <= 200; ++i)
        full->SetOperand(i, "D" + std::to_string(1000 + i));
    full->SetOperand(201, "D0001");
    // The spare entry, 200 sources and D1 make 202, with D1 at 201.
    ASSERT_EQ(full->nOperands(), 202);
    const int code = OpenFlexible(full, [&](TEditFlexibleOperandCoil& d) {
        EXPECT_EQ(d.Row(1).Tag->Text(), "D1001");
        EXPECT_EQ(d.Row(5).Tag->Text(), "D0001");
        TUserInput::Scroll(*d.OperandScrollBar, scPosition, 196);
        // S200 is the highest source and is reached only at the last position, so this would catch
        // a scroll range one too short.
        EXPECT_EQ(d.Row(4).Tag->Text(), "D1200");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1097);
    EXPECT_EQ(full->nOperands(), 202);
    EXPECT_EQ(full->GetOperand(200), "D1200");

    TOwned<DzEditNDataSetDlg> dialog(new DzEditNDataSetDlg(nullptr, ladder.get()));
    auto trimmed = MakeRungElement(1097, TWinPoint(2, 1));
    // Fills the list to its full length with empty texts first, so that trimming has 199 unused
    // sources to remove between S1 and D1.
    for (int i = 1; i <= 201; ++i)
        trimmed->SetOperand(i, "");
    trimmed->SetOperand(201, "D0100");
    dialog->TrimOperands(trimmed.get());
    // The spare entry, the empty S1 and D1, which has moved from operand 201 to operand 2.
    EXPECT_EQ(trimmed->nOperands(), 3);
    EXPECT_EQ(trimmed->GetOperand(1), "");
    EXPECT_EQ(trimmed->GetOperand(2), "D0100");
    // The output lies one width to the right of input column 2, with the width taken after
    // trimming.
    EXPECT_EQ(trimmed->GetOutPos(), TWinPoint(2 + trimmed->Size().width, 1));
}

// All five rows scroll here, with no fixed destination, so the last position is the number of
// entries less five: 20 - 5 = 15 and 50 - 5 = 45.
TEST_F(NewerDialogs, WeekTableScrollsToS20OnLumivexAndS50OnDravon)
{
    for (bool lumivex : {true, false}) {
        SCOPED_TRACE(lumivex ? "Lumivex" : "Dravon");
        if (lumivex)
            UseLumivex(CTesrin::Lumivex24);
        else
            UseDravon();
        CRungElement* wktbl = Place(1120);
        const int code = OpenFlexible(wktbl, [&](TEditFlexibleOperandCoil& d) {
            EXPECT_EQ(d.OperandScrollBar->Max(), lumivex ? 15 : 45);
            TypeRows(d, {"D0001", "D0002", "D0003"});
            // Position 100 is past the end on both families and must stop at the maximum. Row 1
            // then shows S16 or S46 and row 5 the last entry.
            TUserInput::Scroll(*d.OperandScrollBar, scPosition, 100);
            EXPECT_EQ(d.Row(5).Prompt->Caption(), lumivex ? "S20" : "S50");
            EXPECT_EQ(d.Row(1).Prompt->Caption(), lumivex ? "S16" : "S46");
            TUserInput::Scroll(*d.OperandScrollBar, scPosition, 0);
            TUserInput::Click(*d.CmdOK);
        });
        EXPECT_EQ(code, 1120);
        // The trip to the far end must not have lengthened the list: only the three typed entries
        // are stored.
        EXPECT_EQ(Lines(*wktbl), (TLines{"WKTBL|", "|D0001", "|D0002", "|D0003"}));
    }

    // A gap is refused.
    boxes.Answer(mrOk);
    CRungElement* gap = Place(1120, "", TWinPoint(1, 1));
    ladder->SetCurrentInPos(TWinPoint(1, 1));
    EXPECT_EQ(OpenFlexible(gap,
                           [&](TEditFlexibleOperandCoil& d) {
                               // The empty middle text makes S2 a gap before a filled S3. Empty
                               // entries after the last filled one are simply trimmed, as above.
                               TypeRows(d, {"D0001", "", "D0003"});
                               OkOrEscape(d);
                           }),
              0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Something is wrong with the operand");
}

// ---- lines after editing -----------------------------------------------------------------------

TEST_F(NewerDialogs, LinesAfterOkAndNothingChangedByCancel)
{
    UseDravon();
    CRungElement* xchg = Place(1101);
    // The second entry of the list is Double, which the name line then shows as "(D)".
    EXPECT_EQ(Open(xchg,
                   [&](TEdit1OperandCoil& d) {
                       TypeRows(d, {"D0001", "D0002"});
                       TUserInput::Select(*d.CboDataTypeComboBox, 1);
                       TUserInput::Click(*d.CmdOK);
                   }),
              1101);
    EXPECT_EQ(Lines(*xchg), (TLines{"XCHG(D)|", "|D0001", "|D0002"}));

    // DJNZ has no data type on the family: it loses its "(W)" once edited.
    CRungElement* djnz = Place(1131, "", TWinPoint(1, 1));
    ladder->SetCurrentInPos(TWinPoint(1, 1));
    // Placing the instruction gives it Word, whatever the family offers, so the "(W)" is there
    // before the first edit.
    EXPECT_EQ(Lines(*djnz), (TLines{"DJNZ(W)|", "|", "|"}));
    // A copy of the element before the cancelled edit, data type included, so losing the "(W)" on
    // Escape would be noticed as well.
    auto before = MakeRungElement(1131, djnz->GetInPos());
    *before = *djnz;
    EXPECT_EQ(Open(djnz,
                   [&](TEdit1OperandCoil& d) {
                       TypeRows(d, {"D0001", "D0002"});
                       TUserInput::Key(d, VK_ESCAPE);
                   }),
              0);
    EXPECT_TRUE(*djnz == *before);
    // The same texts as in the cancelled run, this time ended with OK: now the operands are stored
    // and the data type goes.
    EXPECT_EQ(Open(djnz,
                   [&](TEdit1OperandCoil& d) {
                       TypeRows(d, {"D0001", "D0002"});
                       TUserInput::Click(*d.CmdOK);
                   }),
              1131);
    EXPECT_EQ(Lines(*djnz), (TLines{"DJNZ|", "|D0001", "|D0002"}));
}

} // namespace
