// What the Kvx dialogs keep in operand 0: the format, block or instruction number chosen from the
// list, the tag and step numbers typed into the one field of the tag-jump dialog (checked in place
// against the instruction's span), the KVX-NET route held at "0", and the JDISP limit.
#include "kvx_dialog_test_support.h"

namespace {

using TLines = std::vector<std::string>;
using KvxOperandZero = KvxDialogTest;

TLines Digits(int count)
{
    TLines items;
    for (int i = 0; i < count; ++i)
        items.push_back(std::to_string(i));
    return items;
}

TEST_F(KvxOperandZero, FormatListsShowAndStoreOperandZero)
{
    struct TCase {
        int coilType;
        std::string operand0;
        std::string caption;
        int items;
        std::string selected;
        int pick;   // -1: leave the list as it opened
        std::string stored;
    } cases[] = {
        {1195, "7", "Data Type:", 10, "7", -1, "7"},
        {1196, "", "Data Type:", 10, "0", 4, "4"},
        {1190, "3", "Number", 10, "3", -1, "3"},
        {1213, "2", "Block", 4, "2", -1, "2"},
        {1213, "5", "Block", 4, "0", -1, "0"},
        {1207, "3", "Instruction number", 10, "3", 9, "9"},
        {1208, "12", "Instruction number", 10, "0", -1, "0"},
        {1183, "", "Data Type:", 10, "0", -1, "0"},
        {1235, "6", "Number", 10, "6", -1, "6"},
        {1194, "12", "Data Type:", 10, "0", -1, "0"},
        {1231, "9", "Number", 10, "9", -1, "9"},
        {1229, " 3", "Data Type:", 10, "0", -1, "0"},
        {1247, "10", "Number", 10, "0", 5, "5"},
        {1230, "", "Number", 10, "0", -1, "0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.coilType) + " \"" + c.operand0 + "\"");
        CRungElement* e = PlaceKvx(c.coilType, {c.operand0});
        e->SetDataType(CRungElement::dtInteger);
        const int rows = e->nOperands() - 1;
        const int code = Open(e, [&](TEdit1OperandCoil& d) {
            EXPECT_TRUE(d.GrpDataType->Visible());
            EXPECT_EQ(d.GrpDataType->Caption(), c.caption);
            EXPECT_EQ(DataTypes(d), Digits(c.items));
            EXPECT_EQ(SelectedDataType(d), c.selected);
            for (int k = 1; k <= rows; ++k)
                TUserInput::Retype(*d.Row(k).Tag, "D00" + std::to_string(10 + k));
            if (c.pick >= 0)
                TUserInput::Select(*d.CboDataTypeComboBox, c.pick);
            OkOrEscape(d);
        });
        EXPECT_EQ(code, c.coilType);
        EXPECT_EQ(e->GetOperand(0), c.stored);
        EXPECT_EQ(e->GetDataType(), CRungElement::dtInteger);   // the list is no data type
        EXPECT_EQ(e->GetOperand(rows), "D00" + std::to_string(10 + rows));
    }
}

TEST_F(KvxOperandZero, CancelLeavesAFormatOutsideTheListUntouched)
{
    for (int coilType : {1229, 1247, 1230}) {
        SCOPED_TRACE(coilType);
        CRungElement* e = PlaceKvx(coilType, {"10"});
        Look(e, [&](TEdit1OperandCoil& d) { EXPECT_EQ(SelectedDataType(d), "0"); });
        EXPECT_EQ(e->GetOperand(0), "10");
    }
}

TEST_F(KvxOperandZero, TheKvxNetRouteIsHeldAtZero)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        CRungElement* e = PlaceKvx(1256, {"", "1", "5", "D0001", "D0002", "D0003", "D0004"});
        const int code = Open(e, [&](TEdit1OperandCoil& d) {
            EXPECT_EQ(d.Row(2).Tag->Text(), "0");
            EXPECT_FALSE(d.Row(2).Tag->Enabled());
            EXPECT_FALSE(d.Row(2).AllocationNumber->Enabled());
            EXPECT_FALSE(d.Row(2).Comment->Enabled());
            EXPECT_EQ(d.Row(2).Prompt->Caption(), "cNROT");
            EXPECT_EQ(d.Row(6).Prompt->Caption(), "N-W");
            TUserInput::Click(*d.RdoType03);
            EXPECT_EQ(d.Row(6).Prompt->Caption(), "N-b");
            TUserInput::Click(ok ? *d.CmdOK : *d.CmdCancel);
        });
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(code, ok ? 1257 : 0);
        EXPECT_EQ(Operands(*e), (TLines{"", "1", ok ? "0" : "5", "D0001", "D0002", "D0003", "D0004"}));
        EXPECT_EQ(symbols->GetSymbol("0"), nullptr);   // the route names no tag
        EXPECT_EQ(symbols->GetSymbol("D0004"), nullptr);   // nor does an address typed
    }
}

TEST_F(KvxOperandZero, TheNinthJdispIsRefused)
{
    std::vector<CRungElement*> shown;
    for (int i = 0; i < 8; ++i)
        shown.push_back(PlaceKvx(1160, {"", "D00" + std::to_string(20 + i)}));
    // Editing one of the eight counts the other seven.
    ladder->SetCurrentRung(static_cast<unsigned short>(ladder->GetItemsInContainer() - 1));
    EXPECT_EQ(Open(shown.back(), [&](TEdit1OperandCoil& d) { OkOrEscape(d); }), 1160);
    EXPECT_EQ(boxes.Count(), 0u);

    // A ninth is refused with the message, and the dialog stays open.
    CRungElement* ninth = PlaceKvx(1160, {"", "D0001"});
    boxes.Answer(mrOk);
    bool stayedOpen = false;
    const int code = Open(ninth, [&](TEdit1OperandCoil& d) {
        TUserInput::Click(*d.CmdOK);
        stayedOpen = !d.ModalEnded();
        if (stayedOpen)
            TUserInput::Key(d, VK_ESCAPE);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "JDISP instruction over the limit");
    EXPECT_EQ(boxes.Last().caption, "Error");
}

// The tag, step and annunciator numbers: operand 0 is the only text these elements hold, and the
// field keeps it within the span the function numbers leave the instruction.
TEST_F(KvxOperandZero, TagAndStepNumbersAreCheckedInPlace)
{
    struct TCase {
        int coilType;
        std::string typed;
        bool accepted;
    } cases[] = {
        {1249, "12", true},   {1249, "255", true},  {1249, "256", false}, {1249, "abc", false},
        {1249, "-1", false},  {1249, "D0010", false}, {1250, "0", true},  {1250, "", true},
        {1251, "499", true},  {1251, "500", false}, {1192, "9", true},    {1192, "10", false},
        {1193, "0", true},    {1248, "9", true},    {1248, "12", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.coilType) + " " + c.typed);
        CRungElement* e = PlaceKvx(c.coilType, {"7"});
        boxes.ClearLog();
        if (!c.accepted)
            boxes.Answer(mrOk);
        std::string focus;
        TLines during;
        const int code = Open(e, [&](TEdit1OperandCoil& d) {
            EXPECT_EQ(d.Row(1).Tag->Text(), "7");
            EXPECT_EQ(d.Row(1).Prompt->Caption(), "");
            d.Row(1).Tag->SetText(c.typed);   // typed, then OK: the check runs once, on OK
            TUserInput::Click(*d.CmdOK);
            focus = Focused(d);
            if (!d.ModalEnded())
                TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(code, c.accepted ? c.coilType : 0);
        EXPECT_EQ(Operands(*e), TLines{c.accepted ? c.typed : "7"});
        if (!c.accepted) {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().caption, "Error");
            EXPECT_NE(boxes.Last().text.find("Enter a constant between 0 and"), std::string::npos) << boxes.Last().text;
            EXPECT_EQ(focus, "TxtOperand1Tag");
        }
    }
}

TEST_F(KvxOperandZero, LeavingTheFieldChecksOperandZeroAndAddsNoOperand)
{
    CRungElement* e = PlaceKvx(1249, {"3"});
    boxes.Answer(mrOk);
    const int code = Open(e, [&](TEdit1OperandCoil& d) {
        TUserInput::Retype(*d.Row(1).Tag, "M0001");
        TUserInput::Key(d, VK_TAB);   // leaving the field checks it; the refusal keeps it there
        // Cancel throws the entry away unchecked and closes at once.
        TUserInput::Click(*d.CmdCancel);
        if (!d.ModalEnded())
            TUserInput::Key(d, VK_ESCAPE);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(Operands(*e), TLines{"3"});
    EXPECT_EQ(symbols->GetSymbol("M0001"), nullptr);
}

TEST_F(KvxOperandZero, ATagJumpTurnedIntoATagWritesTheTagsNumber)
{
    // On a PLC without TJMP its button hides, and OK without a choice gives TAG.
    UseChoosy({1249});
    CRungElement* e = PlaceKvx(1249, {"3"});
    const int code = Open(e, [&](TEdit1OperandCoil& d) {
        EXPECT_EQ(ShownButtons(d), TLines{"Tag"});
        EXPECT_EQ(Checked(d), TLines{});
        TUserInput::Retype(*d.Row(1).Tag, "12");
        EXPECT_FALSE(d.Row(1).AllocationNumber->Visible());   // 12 is a number here, not the relay 0012
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1250);
    EXPECT_EQ(Operands(*e), TLines{"12"});
    auto tag = MakeRungElement(code, TWinPoint(1, 0));
    *tag = *e;
    EXPECT_EQ(Lines(*tag), (TLines{"F147|", "|8012"}));
    EXPECT_EQ(Lines(*e), (TLines{"F147|", "|5012"}));
    EXPECT_EQ(symbols->GetSymbol("12"), nullptr);   // a number is no tag
}

} // namespace

namespace {

TEST_F(KvxOperandZero, TheLinesOperandChecksRefuseARowWithTheirMessage)
{
    UseChoosy()->lenient = false;
    struct TCase {
        int coilType;
        int row;
        std::string typed;
        std::string message;
        std::string focus;
    } cases[] = {
        {1141, 1, "#D0010", "JCMP has an invalid allocation number", "TxtOperand1Tag"},
        // a constant has no allocation number: the field it was typed in is refused
        {1186, 1, "300", "Constant out of range: Enter a constant between 0 and 255", "TxtOperand1Tag"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.coilType);
        CRungElement* e = PlaceKvx(c.coilType, {"", "D0001"});
        boxes.ClearLog();
        boxes.Answer(mrOk);
        std::string focus;
        const int code = Open(e, [&](TEdit1OperandCoil& d) {
            d.Row(c.row).Tag->SetText(c.typed);
            TUserInput::Click(*d.CmdOK);
            focus = Focused(d);
            if (!d.ModalEnded())
                TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(code, 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, c.message);
        EXPECT_EQ(boxes.Last().caption, "Error");
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(e->GetOperand(1), "D0001");
    }
}

} // namespace
