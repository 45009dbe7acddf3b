// The Kvx instruction dialogs opened from the rung as the editor opens them: which dialog each
// instruction gets, the Type buttons of its sibling group per PLC, the instruction each choice (or
// no choice) hands back, the prompts and caption that follow the choice, Cancel, and Help.
#include "kvx_dialog_test_support.h"
#include "elements/kvx/kvx_descriptors.h"
#include "platform/ui/application.h"
#include "support/ui_recorder.h"

namespace {

using TLines = std::vector<std::string>;
using KvxTypeButtons = KvxDialogTest;

// Opens an instruction of each code listed and compares the class name of the dialog that appears
// with the key it is listed under.
TEST_F(KvxTypeButtons, EachInstructionOpensTheDialogOfItsGroup)
{
    const std::map<std::string, std::vector<int>> dialogs = {
        {"DzKVXedit0operandcoilDlg", {1192, 1193, 1248, 1249, 1250, 1251}},
        {"DzKVXedit1operandcoilDlg", {1141, 1146, 1148, 1152, 1155, 1160, 1181, 1186, 1191, 1202, 1204, 1234, 1262,
                                      1263}},
        {"DzKVX_FIEXcoilDlg", {1195, 1196}},
        {"DzKVX_SPRUNcoilDlg", {1190}},
        {"DzKVXedit2operandcoilDlg", {1164, 1169, 1176, 1199, 1215, 1218, 1237, 1246, 1259}},
        {"DzKVXeditFormatAnd2operandcoilDlg", {1207, 1208, 1213}},
        {"DzKVXedit3operandcoilDlg", {1161, 1165, 1177, 1172, 1180, 1197, 1203, 1264}},
        {"DzKVX_PDFMTcoilDlg", {1183}},
        {"DzKVX_STXFTcoilDlg", {1235}},
        {"DzKVX_FIFOFcoilDlg", {1194}},
        {"DzKVXedit4operandcoilDlg", {1175, 1220, 1241, 1242, 1265}},
        {"DzKVX_DSQEXcoilDlg", {1231}},
        {"DzKVXedit5operandcoilDlg", {1211, 1227, 1228}},
        {"DzKVXedit6operandcoilDlg", {1224, 1226, 1214}},
        {"DzKVX_KYMTXcoilDlg", {1229}},
        {"DzKXNWRDlg", {1255, 1256, 1257, 1258}},
        {"DzKVXedit7operandcoilDlg", {1225}},
        {"DzKVX_ANNFTcoilDlg", {1247}},
        {"DzKVXedit8operandcoilDlg", {1232}},
        {"DzKVX_DSQFTcoilDlg", {1230}},
    };
    for (const auto& [name, coilTypes] : dialogs) {
        for (int coilType : coilTypes) {
            SCOPED_TRACE(name + " " + std::to_string(coilType));
            // Declared anew for each code, so if no dialog opens the text stays empty and the
            // comparison fails instead of passing on the previous name.
            std::string shown;
            Look(PlaceKvx(coilType), [&](TEdit1OperandCoil& d) { shown = d.ClassName(); });
            EXPECT_EQ(shown, name);
        }
    }
    // The no-operand instructions and the clock adjust open nothing and stay as they were.
    for (int coilType : {1138, 1139, 1140, 1185, 1201, 1205, 1217, 1266}) {
        SCOPED_TRACE(coilType);
        CRungElement* e = PlaceKvx(coilType);
        // The number of modal dialogs is noted first, because a return value of 0 alone could also
        // mean that a dialog opened and was cancelled.
        const std::size_t modals = Recorder().ModalLog().size();
        EXPECT_EQ(ladder->GetCurrentRung()->EditObject(nullptr, e, symbols, ladder.get()), 0);
        EXPECT_EQ(Recorder().ModalLog().size(), modals);
        // An untouched element of this kind holds one empty text, its operand 0. An extra entry
        // would mean that the edit had added an operand.
        EXPECT_EQ(Operands(*e), TLines{""});
    }
}

// The refused set is what the PLC does not accept, and the two lists are the buttons seen and the
// one checked. In the groups of one to three operands a refused sibling is hidden, and if it is
// the element's own code nothing is checked: 1249 refused leaves "Tag" alone, unchecked. The
// dialogs with a format, block or instruction list do not filter: 1196 still shows both buttons
// with 1195 and 1196 refused.
TEST_F(KvxTypeButtons, ButtonsShownCaptionedAndCheckedPerPlc)
{
    struct TCase {
        int coilType;
        std::set<unsigned> refused;
        TLines shown;
        TLines checked;
    } cases[] = {
        // tag and step numbers
        {1249, {}, {"Tag Jump", "Tag"}, {"Tag Jump"}},
        {1249, {1249}, {"Tag"}, {}},
        {1193, {}, {"Step Force", "Step Inhibit", "Step"}, {"Step Inhibit"}},
        {1248, {}, {"Annunciator Execute"}, {"Annunciator Execute"}},
        // one operand
        {1141, {}, {"Compare"}, {"Compare"}},
        {1142, {}, {"Add with carry", "Subtract with borrow", "Multiplication", "Division"}, {"Add with carry"}},
        {1144, {1144}, {"Add with carry", "Subtract with borrow", "Division"}, {}},
        {1181, {}, {"Data Shift", "Binary coded decimal (BCD) shift", "Word Right Rotation with Carry",
                    "Word Left Rotation with Carry"}, {"Word Right Rotation with Carry"}},
        {1150, {1149}, {"Load data register D0", "Load data register D0, indirect", "Load data register D1",
                        "Load data register D1, byte data"}, {"Load data register D0, indirect"}},
        {1154, {}, {"Increment", "Decrement"}, {"Decrement"}},
        {1159, {}, {"Store data register D0", "Store data register D0, byte data", "Store data register D0, indirect",
                    "Store Data Register D1", "Store Data Register D1, Byte Data "},
         {"Store Data Register D1, Byte Data "}},
        {1160, {}, {"Data Display"}, {"Data Display"}},
        {1187, {}, {"Indirect Tag Jump", "Indirect Tag Call"}, {"Indirect Tag Call"}},
        {1191, {}, {"Step Jump"}, {"Step Jump"}},
        {1202, {}, {"User Internal Clock Interrupt Jump"}, {"User Internal Clock Interrupt Jump"}},
        {1204, {}, {"Soft Wait"}, {"Soft Wait"}},
        {1234, {1234}, {}, {}},
        {1262, {}, {"Clock Set", "Clock Read"}, {"Clock Set"}},
        {1263, {1262}, {"Clock Read"}, {"Clock Read"}},
        {1196, {1195, 1196}, {"First-in Execution", "First-out Execution"}, {"First-out Execution"}},
        {1190, {1190}, {"Step Run"}, {"Step Run"}},
        // two operands
        {1166, {1168}, {"Word Addition", "Word Subtraction", "Word Division"}, {"Word Subtraction"}},
        {1171, {}, {"10,000 Multiplication", "10,000 Division"}, {"10,000 Division"}},
        {1221, {}, {"Word Move", "TIM/CNT Preset Value Load", "TIM/CNT Current Value Store"},
         {"TIM/CNT Preset Value Load"}},
        {1259, {}, {"Decrement Jump Non-zero (DJNZ)"}, {"Decrement Jump Non-zero (DJNZ)"}},
        {1246, {}, {"Bit Indirect Load", "Bit Indirect Store", "Data Register Bit Set/Reset", "Data Register Bit Read"},
         {"Data Register Bit Read"}},
        {1215, {}, {"User Program Read- and Write-Protection"}, {"User Program Read- and Write-Protection"}},
        {1219, {}, {"High-speed Interrupt Input Read", "High-speed Interrupt Output Write"},
         {"High-speed Interrupt Output Write"}},
        {1237, {}, {"User Interrupt Execute Time Measure"}, {"User Interrupt Execute Time Measure"}},
        {1213, {1213}, {"Serial Communication Operand Write-Protect"}, {"Serial Communication Operand Write-Protect"}},
        {1208, {1207}, {"Convert X to Y (CVXTY)", "Convert Y to X (CVYTX)"}, {"Convert Y to X (CVYTX)"}},
        // three operands
        {1161, {1162}, {"Word Greater Than or Equal To", "Word Equal To"}, {"Word Greater Than or Equal To"}},
        {1167, {}, {"10,000 Addition 3 Operand", "10,000 Subtraction 3 Operand"}, {"10,000 Subtraction 3 Operand"}},
        {1223, {}, {"Word Block Move", "Word N Repeat Set", "Byte Move with TRS Mode"}, {"Byte Move with TRS Mode"}},
        {1173, {}, {"Word AND 3 Operand", "Word OR 3 Operand", "Word Exclusive OR 3 Operand"}, {"Word OR 3 Operand"}},
        {1240, {}, {"Convert N Bits to Number", "Bit Set/Reset", "Bit NOT", "Bit Move", "Bit Set Counter"},
         {"Bit Move"}},
        {1197, {}, {"Word S1/D2 Indirect Move", "Word S2/D1 Indirect Move"}, {"Word S1/D2 Indirect Move"}},
        {1203, {}, {"High-speed 10-msec Timer"}, {"High-speed 10-msec Timer"}},
        {1264, {1264}, {}, {}},
        {1183, {1183}, {"Print/Display Format"}, {"Print/Display Format"}},
        {1235, {}, {"Serial TX Format"}, {"Serial TX Format"}},
        {1194, {}, {"First-in, First-out Format"}, {"First-in, First-out Format"}},
        // four operands and up show every button whatever the PLC takes
        {1242, {1241, 1242, 1243}, {"Bit AND", "Bit OR", "Bit Exclusive OR"}, {"Bit OR"}},
        {1175, {1175}, {"Word Comparison"}, {"Word Comparison"}},
        {1220, {}, {"T3 to Double Word"}, {"T3 to Double Word"}},
        {1265, {1265}, {"Clock Comparison"}, {"Clock Comparison"}},
        {1231, {1231}, {"Drum Sequencer Execute"}, {"Drum Sequencer Execute"}},
        {1227, {1227}, {"4 Rules of Arithmetic #1 with Data Units", "Data File to Operand", "Convert Data Type"},
         {"Data File to Operand"}},
        {1214, {}, {"N Data Search", "N Data Add", "Remote I/O"}, {"Remote I/O"}},
        {1229, {}, {"Key Matrix"}, {"Key Matrix"}},
        {1257, {}, {"KVX-NET Word Read", "KVX-NET Word Write", "KVX-NET Bit Read", "KVX-NET Bit Write"},
         {"KVX-NET Bit Read"}},
        {1225, {}, {"Data Replace"}, {"Data Replace"}},
        {1247, {}, {"Annunciator Format"}, {"Annunciator Format"}},
        {1232, {}, {"Serial RX Format"}, {"Serial RX Format"}},
        {1230, {}, {"Drum Sequencer Format"}, {"Drum Sequencer Format"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.coilType);
        // A new PLC for each case, so the refusals of one row do not carry over to the next.
        UseChoosy(c.refused);
        Look(PlaceKvx(c.coilType), [&](TEdit1OperandCoil& d) {
            EXPECT_EQ(ShownButtons(d), c.shown);
            // Checked skips hidden buttons, so an empty list here means that no visible button is
            // chosen.
            EXPECT_EQ(Checked(d), c.checked);
        });
    }
}

// The same filtering on real models. The JorvanC is held to captions written out here, while the
// first models are held to what their own IsValidInstructionCode answers.
TEST_F(KvxTypeButtons, RealModelsShowTheSiblingsTheirTablesHold)
{
    // The JorvanC and JorvanD take every one-operand instruction; the first models lack the
    // step and first-in/first-out ones and the user-defined communication mode.
    auto shown = [&](int coilType) {
        // The captions are copied out while the dialog is open, since Look closes it before
        // returning.
        TLines buttons;
        Look(PlaceKvx(coilType), [&](TEdit1OperandCoil& d) { buttons = ShownButtons(d); });
        return buttons;
    };
    UseModel<CJorvanC>();
    EXPECT_EQ(shown(1142), (TLines{"Add with carry", "Subtract with borrow", "Multiplication", "Division"}));
    EXPECT_EQ(shown(1249), (TLines{"Tag Jump", "Tag"}));
    for (int model = 0; model < 2; ++model) {
        // Both arms are cast to the base class because a conditional expression needs one common
        // type. Pass 0 is the JorvanA and pass 1 the Pellic.
        CPlc* plc = model == 0 ? static_cast<CPlc*>(UseModel<CJorvanA>()) : static_cast<CPlc*>(UseModel<CPellic>());
        SCOPED_TRACE(plc->GetPlcName());
        for (int coilType : {1142, 1155, 1234, 1262, 1249, 1192, 1164, 1161}) {
            SCOPED_TRACE(coilType);
            // The dialog of a code is not known here, so the four names are tried in turn and the
            // first group that has the code on a button is taken.
            const TKvxTypeGroup* group = nullptr;
            for (const char* name : {"DzKVXedit0operandcoilDlg", "DzKVXedit1operandcoilDlg",
                                     "DzKVXedit2operandcoilDlg", "DzKVXedit3operandcoilDlg"})
                if (!group)
                    if (const TKvxTypeGroup* g = FindKvxTypeGroup(name, uint16_t(coilType));
                        g && std::count(g->buttons.begin(), g->buttons.end(), coilType))
                        group = g;
            ASSERT_NE(group, nullptr);
            TLines expected;
            // The expected captions keep the order of the group's buttons, leave out the siblings
            // this PLC refuses, and come from a temporary element of each remaining code. If the
            // model refuses all of them, the list is empty and the dialog must show no button.
            for (uint16_t sibling : group->buttons)
                if (plc->IsValidInstructionCode(sibling))
                    expected.push_back(MakeRungElement(sibling, TWinPoint(0, 0))->GetCoilDescription());
            EXPECT_EQ(shown(coilType), expected);
        }
    }
}

// OK hands back the code of the checked button. When the element's own code is refused, its button
// is hidden and nothing is checked. For 1144 the result is then 1145, the code behind the fourth
// button, while an instruction without siblings, such as 1141, comes back as itself.
TEST_F(KvxTypeButtons, TheChoiceOrItsAbsenceDecidesTheInstruction)
{
    struct TCase {
        const char* what;
        int coilType;
        std::set<unsigned> refused;
        int click;   // 0: none
        int code;
    } cases[] = {
        {"JADDC kept", 1142, {}, 0, 1142},
        {"JADDC to Division", 1142, {}, 4, 1145},
        {"JMUL refused, nothing chosen", 1144, {1144}, 0, 1145},
        {"JCMP refused stays JCMP", 1141, {1141}, 0, 1141},
        {"SPJMP refused stays SPJMP", 1191, {1191}, 0, 1191},
        {"JDSFT refused", 1146, {1146}, 0, 1182},
        {"JLD0 refused", 1148, {1148}, 0, 1152},
        {"JST0 refused", 1155, {1155}, 0, 1159},
        {"CLKST to CLKRD", 1262, {}, 2, 1263},
        {"CLKRD to CLKST", 1263, {}, 1, 1262},
        {"FOEX to FIEX", 1196, {}, 1, 1195},
        {"SPRUN kept", 1190, {}, 0, 1190},
        {"WMUL refused", 1168, {1168}, 0, 1170},
        {"WADD to WSUB", 1164, {}, 2, 1166},
        {"DRBRD to BILD", 1246, {}, 1, 1199},
        {"SCOWP kept", 1213, {}, 0, 1213},
        {"CVXTY to CVYTX", 1207, {}, 2, 1208},
        {"WLE refused", 1162, {1162}, 0, 1163},
        {"CLKCF refused stays CLKCF", 1264, {1264}, 0, 1264},
        {"T10MS refused stays T10MS", 1203, {1203}, 0, 1203},
        {"BIAND to BIXOR", 1241, {}, 3, 1243},
        {"CLKCP kept", 1265, {}, 0, 1265},
        {"FRA1U to DFTOR", 1211, {}, 2, 1227},
        {"RMTIO to NDSRC", 1214, {}, 1, 1224},
        {"KXNWR to KXNBW", 1255, {}, 4, 1258},
        {"DSQFT kept", 1230, {}, 0, 1230},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        UseChoosy(c.refused);
        CRungElement* e = PlaceKvx(c.coilType);
        // Operand 0 has no row in these dialogs, so an element of two operands has one row to
        // fill.
        const int rows = e->nOperands() - 1;
        const int code = Open(e, [&](TEdit1OperandCoil& d) {
            TLines texts;
            // Each row gets its own address, D0011 for the first, D0012 for the second and so on,
            // so that a mix-up of rows could be told apart.
            for (int k = 1; k <= rows; ++k)
                texts.push_back("D00" + std::to_string(10 + k));
            // A locked field is passed over. The KVX-NET dialog of 1255 has one, the route in row
            // 2 that is held at "0".
            for (int k = 1; k <= rows; ++k)
                if (d.Row(k).Tag->Enabled())
                    TUserInput::Retype(*d.Row(k).Tag, texts[std::size_t(k - 1)]);
            // The button is clicked after the rows are filled, so the typed texts also have to
            // survive the change of instruction. Button counts from 1, which leaves 0 free to mean
            // no click.
            if (c.click)
                TUserInput::Click(*Button(d, c.click));
            OkOrEscape(d);
        });
        EXPECT_EQ(code, c.code);
        // No message box may come up on the way, which shows that the code was reached by a plain
        // OK and not after a refusal.
        EXPECT_EQ(boxes.Count(), 0u);
        // Row 1 belongs to operand 1, so its text lands there whichever sibling was chosen.
        EXPECT_EQ(e->GetOperand(1), "D0011");
    }
}

// The prompts belong to the instruction and not to the dialog, so a click on another type must
// replace them at once, before OK.
TEST_F(KvxTypeButtons, TheCaptionAndPromptsFollowTheChosenSibling)
{
    // The second button turns 1211 into 1227, whose five operands have their own prompts. They are
    // read after the click, from row 1 to row 5.
    Look(PlaceKvx(1211), [&](TEdit1OperandCoil& d) {
        TUserInput::Click(*d.RdoType02);
        EXPECT_EQ(d.Caption(), "Data File to Operand");
        TLines prompts;
        for (int k = 1; k <= 5; ++k)
            prompts.push_back(d.Row(k).Prompt->Caption());
        EXPECT_EQ(prompts, (TLines{"DFLNO", "H.R", "NR", "D", "MODE"}));
    });
    Look(PlaceKvx(1224), [&](TEdit1OperandCoil& d) {
        // The prompt is read before and after the click, so a dialog that showed the second
        // sibling's text from the start would fail as well.
        EXPECT_EQ(d.Row(3).Prompt->Caption(), "DATA");
        TUserInput::Click(*d.RdoType02);
        EXPECT_EQ(d.Row(3).Prompt->Caption(), "S.TOP");
    });
    Look(PlaceKvx(1262), [&](TEdit1OperandCoil& d) {
        // The same row stands for the source when the clock is set and for the destination when it
        // is read, hence drS and then drD.
        EXPECT_EQ(d.Row(1).Prompt->Caption(), "drS");
        TUserInput::Click(*d.RdoType02);
        EXPECT_EQ(d.Caption(), "Clock Read");
        EXPECT_EQ(d.Row(1).Prompt->Caption(), "drD");
    });
    // The space at the end is part of the instruction's description. Trimming the caption would
    // break this check and the button texts expected for 1159 above.
    Look(PlaceKvx(1159), [&](TEdit1OperandCoil& d) { EXPECT_EQ(d.Caption(), "Store Data Register D1, Byte Data "); });
}

// Type, first row and list are all changed before Cancel, so a dialog that wrote any of them to
// the element ahead of OK would be caught.
TEST_F(KvxTypeButtons, CancelLeavesTheElementAsItWas)
{
    // The text typed is D0077 unless a row gives its own. The tag jump, 1249, types "99" because
    // its first row holds operand 0, a plain number, and not an address.
    struct TCase {
        int coilType;
        int click;
        TLines operands;
        std::string typed = "D0077";
    } cases[] = {
        {1142, 4, {"", "D0001"}},
        {1196, 1, {"7", "D0002"}},
        {1249, 2, {"12"}, "99"},
        {1164, 2, {"", "D0001", "D0002"}},
        {1207, 2, {"3", "D0001", "D0002"}},
        {1241, 3, {"", "D0001", "D0002", "D0003", "D0004"}},
        {1255, 3, {"", "1", "5", "D0001", "D0002", "D0003", "D0004"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.coilType);
        CRungElement* e = PlaceKvx(c.coilType, c.operands);
        const int code = Open(e, [&](TEdit1OperandCoil& d) {
            TUserInput::Click(*Button(d, c.click));
            TUserInput::Retype(*d.Row(1).Tag, c.typed);
            // The list is there only in the dialogs that choose operand 0 from it, such as 1196
            // and 1207. Moving it to index 1 would store "1" in place of their "7" and "3" if
            // Cancel let it through.
            if (d.CboDataTypeComboBox->Visible())
                d.CboDataTypeComboBox->SetItemIndex(1);
            TUserInput::Click(*d.CmdCancel);
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(e->GetCoilType(), c.coilType);
        // The whole list is compared, so the route "5" of 1255 must also stay, although the dialog
        // shows it as "0".
        EXPECT_EQ(Operands(*e), c.operands);
    }
}

// The help request is followed through the recorder, which logs the file and context asked for,
// and an instruction the PLC refuses gets a message box instead.
TEST_F(KvxTypeButtons, HelpOpensTheFamilysHelpOrSaysTheInstructionIsInvalid)
{
    Look(PlaceKvx(1142), [&](TEdit1OperandCoil& d) { TUserInput::Click(*d.CmdHelp); });
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].file, ladder->GetPlc()->HelpFileName());
    EXPECT_EQ(Recorder().HelpLog()[0].context, 1017);

    // Help asks for the instruction the buttons choose: JMUL refused and nothing chosen is JDIV.
    UseChoosy({1144, 1145});
    // Both codes are refused: 1144 hides its own button, and 1145, which then stands in for it, is
    // not valid either. The answer has to be waiting before the click, because the message box
    // opens inside it.
    boxes.Answer(mrOk);
    Look(PlaceKvx(1144), [&](TEdit1OperandCoil& d) { TUserInput::Click(*d.CmdHelp); });
    // Still the one entry from the first half of the test, so the refused instruction asked for no
    // help page.
    EXPECT_EQ(Recorder().HelpLog().size(), 1u);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Instruction is invalid for this PLC: No help is available");
    EXPECT_EQ(boxes.Last().caption, "Help Error");
}

} // namespace

namespace {

// The groups and the instructions agree: every instruction of a dialog that offers groups finds
// its own group, on one of its buttons, and every sibling on those buttons opens the same dialog.
TEST(KvxTypeGroups, EveryInstructionOfADialogIsInOneOfItsGroups)
{
    // The first pass collects the dialogs in which at least one instruction finds a group. The
    // second pass then demands a group for every instruction of those dialogs, so a code forgotten
    // in the tables is caught.
    std::set<std::string> grouped;
    for (const TKvxDescriptor& row : KvxDescriptors())
        if (row.dialog && FindKvxTypeGroup(row.dialog, row.coilType))
            grouped.insert(row.dialog);
    // A lower bound that keeps the test from passing on nothing: if the lookup found no group at
    // all, the loop below would skip every row.
    EXPECT_GE(grouped.size(), 10u);
    for (const TKvxDescriptor& row : KvxDescriptors()) {
        // Rows without a dialog, and dialogs that offer no groups, have nothing to agree with.
        if (!row.dialog || !grouped.count(row.dialog))
            continue;
        SCOPED_TRACE(row.coilType);
        const TKvxTypeGroup* group = FindKvxTypeGroup(row.dialog, row.coilType);
        ASSERT_NE(group, nullptr);
        // Exactly once: 0 would mean that the lookup returned a group without the instruction, and
        // 2 that two buttons stand for the same code.
        EXPECT_EQ(std::count(group->buttons.begin(), group->buttons.end(), row.coilType), 1);
        for (uint16_t sibling : group->buttons) {
            // Both the descriptor and its dialog name are asserted before use, since the
            // comparison below reads through them and a null would crash the test.
            const TKvxDescriptor* other = FindKvxDescriptor(sibling);
            ASSERT_NE(other, nullptr) << sibling;
            ASSERT_NE(other->dialog, nullptr) << sibling;
            // Made a std::string so that the characters are compared. Two plain pointers could
            // differ even for equal names.
            EXPECT_EQ(std::string(other->dialog), row.dialog) << sibling;
        }
    }
}

} // namespace
