// The newer advanced instructions: what a new element of every class converts to, its prompts,
// monitored operands and file record, and how the lines follow what a dialog stored.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../element_test_support.h"
#include "support/mnemonic_probe.h"
#include "support/element_probe.h"
#include "elements/basic/newer_factory.h"
#include "elements/basic/newer_lumivex.h"
#include "elements/element_registry.h"
#include "elements/mnemonic.h"
#include "platform/system/file.h"

namespace {


// The registry installs the makers on first use; registering again must be harmless.
class TNewerMakers {
public:
    // MakeNewer builds one of these on each call, so the registration is repeated for every
    // element a test makes.
    TNewerMakers() { RegisterNewerInstructionElements(); }
};

std::unique_ptr<CRungElement> MakeNewer(int coilType, TWinPoint position = TWinPoint(2, 1))
{
    TNewerMakers makers;
    return MakeRungElement(coilType, position);
}

// The mnemonic is kept for the first line only; HeaderAndOperandsOf checks that it is blank on the
// others, so their operand texts are enough.
struct THeaderAndOperands {
    std::string header;
    std::string headerOperand;
    std::vector<std::string> operands;   // the lines after the header
};

// Converts the element into a fresh list and splits it into the header line and the operand lines
// behind it. The rules that hold for every conversion are checked on the way, so each test calling
// this also tests them. These are non-fatal checks: after a failure the function still returns
// what it collected.
THeaderAndOperands HeaderAndOperandsOf(const CRungElement& element)
{
    CMnemonicList list;
    // The text passed here must not surface in the result. An element that used it would show
    // "ignored" where the callers expect its own header operand.
    EXPECT_TRUE(element.AppendMnemonic(&list, "ignored"));
    THeaderAndOperands lines;
    // A failed EXPECT does not leave the function, so an empty list must be caught here before
    // list[0] is read. The caller then sees empty texts and no operand lines.
    if (list.empty())
        return lines;
    lines.header = list[0]->GetMnemonic();
    lines.headerOperand = list[0]->GetOperand();
    for (std::size_t i = 1; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->GetMnemonic(), "") << element.GetCoilName() << " line " << i;
        lines.operands.push_back(list[i]->GetOperand());
    }
    // The blank flag is demanded of CNewerInstruction elements only. The Lumivex indirect bit
    // moves pass through here too and mark their operand lines with '-' or 'R'.
    const bool plain = dynamic_cast<const CNewerInstruction*>(&element) != nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (plain) {
            EXPECT_EQ(TMnemonicProbe::Flag(*list[i]), ' ');
        }
        // Every line, not just the header, must point back to the cell of the element it came
        // from.
        EXPECT_EQ(list[i]->GetPosition(), element.GetInPos(0));
    }
    return lines;
}

// A new element of each class: its first line, that line's operand, and how many operand lines
// follow (all empty, or the placeholders of IOREF and of the interrupt mask).
struct TNewCase {
    int coilType;
    const char* header;
    // Operand 0 of a new element as it appears on the header line: empty for most, but "ADD" for
    // SUM, "ON" for WKCMP and "0" for WKTIM.
    const char* headerOperand;
    // The header is not counted: AVRG has 5 here and converts to six lines.
    int operandLines;
    const char* description;
};

// Three tests walk this table: the conversion of new elements, the factory and the file round
// trip. A row added here is therefore covered by all three, and its class must support writing and
// reading as well. Header texts are not unique, since 1099 and 1273 both give IBMV(W); only the
// coil type tells rows apart.
const TNewCase kNewCases[] = {
    {1096, "BMOV(W)", "", 3, "Block Move (BMOV)"},
    {1098, "NRS(W)", "", 3, "N Data Repeat Set (NRS)"},
    {1113, "HTOA(W)", "", 3, "Hex to ASCII (HTOA)"},
    {1114, "ATOH(W)", "", 3, "ASCII to Hex (ATOH)"},
    {1115, "BTOA(W)", "", 3, "BCD to ASCII (BTOA)"},
    {1116, "ATOB(W)", "", 3, "ASCII to BCD (ATOB)"},
    {1111, "HTOB(W)", "", 2, "Hex to BCD (HTOB)"},
    {1112, "BTOH(W)", "", 2, "BCD to Hex (BTOH)"},
    {1117, "DTDV(W)", "", 2, "Data Divide (DTDV)"},
    {1118, "DTCB(W)", "", 2, "Data Combine (DTCB)"},
    {1135, "CVXTY(I)", "", 3, "Convert X to Y (CVXTY)"},
    {1136, "CVYTX(I)", "", 3, "Convert Y to X (CVYTX)"},
    {1137, "AVRG(W)", "", 5, "Average (AVRG)"},
    {1102, "ICMP>=(W)", "", 4, "Interval Compare (ICMP>=)"},
    {1103, "INC(W)", "", 1, "Increment (INC)"},
    {1104, "DEC(W)", "", 1, "Decrement (DEC)"},
    {1107, "NEG(I)", "", 1, "Negate (NEG)"},
    {1129, "LJMP", "", 1, "Label Jump (LJMP)"},
    {1130, "LCAL", "", 1, "Label Call (LCAL)"},
    {1131, "DJNZ(W)", "", 2, "Decrement Jump Non-zero (DJNZ)"},
    {1099, "IBMV(W)", "", 4, "Indirect Bit Move (IBMV)"},
    {1100, "IBMVN(W)", "", 4, "Indirect Bit Move Not (IBMVN)"},
    {1097, "NSET(W)", "", 2, "N Data Set (NSET)"},
    {1260, "PID", "", 5, "PID Control (PID)"},
    {1105, "ROOT(W)", "", 2, "Root (ROOT)"},
    {1106, "SUM(W)", "ADD", 3, "Sum (SUM)"},
    {1101, "XCHG(W)", "", 2, "Exchange (XCHG)"},
    {1119, "WKCMP", "ON", 4, "Week Compare (WKCMP)"},
    {1267, "WKTIM", "0", 4, "Week Timer (WKTIM)"},
    {1120, "WKTBL", "", 1, "Week Table (WKTBL)"},
    {1134, "XYFS", "", 3, "XY Convert Format (XYFS)"},
    {1268, "PULS", "", 2, "Pulse Output (PULS)"},
    {1269, "PWM", "", 2, "Pulse Width Modulation (PWM)"},
    {1270, "RAMP", "", 2, "Ramp Control (RAMP)"},
    {1271, "IOREF(W)", "", 1, "I/O Refresh (IOREF)"},
    {1283, "EI", "", 1, "Enable Interrupt (EI)"},
    {1284, "DI", "", 1, "Disable Interrupt (DI)"},
    {1278, "ALT", "", 1, "Alternate Output (ALT)"},
    {1285, "TTIM", "", 1, "Teaching Timer (TTIM)"},
    {1279, "DTIM", "", 4, "100-msec Dual Timer (DTIM)"},
    {1280, "DTMH", "", 4, "10-msec Dual Timer (DTMH)"},
    {1281, "DTMS", "", 4, "1-msec Dual Timer (DTMS)"},
    {1282, "DTML", "", 4, "1-sec Dual Timer (DTML)"},
    {1272, "WSFT", "", 3, "Word Shift (WSFT)"},
    {1277, "BCNT", "", 3, "Bit Count (BCNT)"},
    {1286, "BCDLS", "", 2, "BCD Left Shift (BCDLS)"},
    {1273, "IBMV(W)", "", 4, "Indirect Bit Move (IBMV)"},
    {1274, "IBMVN(W)", "", 4, "Indirect Bit Move Not (IBMVN)"},
    {1275, "ENCO", "", 2, "Encode (ENCO)"},
    {1276, "DECO", "", 2, "Decode (DECO)"},
    {1287, "ZRN", "", 3, "Zero Return (ZRN)"},
};

} // namespace

// Checks elements straight from the factory, before any dialog or setter has touched them, so the
// table states the defaults of each class.
TEST(NewerElements, EveryNewElementConvertsToItsHeaderAndEmptyOperandLines)
{
    for (const TNewCase& c : kNewCases) {
        // The trace also labels failures raised inside HeaderAndOperandsOf, which does not know
        // the table row.
        SCOPED_TRACE(c.header);
        auto element = MakeNewer(c.coilType);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetCoilType(), c.coilType);
        EXPECT_EQ(element->GetCoilDescription(), c.description);
        const THeaderAndOperands lines = HeaderAndOperandsOf(*element);
        EXPECT_EQ(lines.header, c.header);
        EXPECT_EQ(lines.headerOperand, c.headerOperand);
        // The count is compared before the contents because the loop below would pass on an empty
        // list.
        ASSERT_EQ(static_cast<int>(lines.operands.size()), c.operandLines);
        for (const std::string& operand : lines.operands)
            EXPECT_TRUE(operand.empty() || operand == "*****" || operand == "****" || operand == "0") << operand;
        // Every element places its out-pos right of its box on its own line.
        EXPECT_EQ(element->GetOutPos(), TWinPoint(2 + element->Size().width, 1));
    }
}

// Calls MakeRungElement directly with a single registration ahead of the loop, so one registration
// has to serve every coil type in the table.
TEST(NewerElements, FactoryMakesEveryNewerCoilType)
{
    TNewerMakers makers;
    for (const auto& row : kNewCases) {
        const int code = row.coilType;
        std::unique_ptr<CRungElement> element = MakeRungElement(code, TWinPoint(0, 0));
        ASSERT_NE(element, nullptr) << code;
        EXPECT_EQ(element->GetCoilType(), code);
    }
}

// Stores values through the setters and converts again. HeaderAndOperandsOf starts a new list each
// time, so calling it twice on the same element gives the same lines instead of adding to the
// earlier ones.
TEST(NewerElements, LinesFollowTheStoredOperandsAndDataType)
{
    // AVRG keeps the operands as typed, tag names included.
    auto avrg = MakeNewer(1137);
    // Operands 2 to 4 are left unset and must still produce empty lines; otherwise "Result" would
    // move up from the fifth line. The leading zeros of D0010 are kept too.
    avrg->SetOperand(1, "D0010");
    avrg->SetOperand(5, "Result");
    EXPECT_EQ(HeaderAndOperandsOf(*avrg).operands, (std::vector<std::string>{"D0010", "", "", "", "Result"}));

    // SUM keeps its mode in operand 0 and its data type W.
    auto sum = MakeNewer(1106);
    // Operand 0 never becomes a line of its own here. It replaces the "ADD" of a new SUM on the
    // header line.
    sum->SetOperand(0, "XOR");
    EXPECT_EQ(HeaderAndOperandsOf(*sum).header, "SUM(W)");
    EXPECT_EQ(HeaderAndOperandsOf(*sum).headerOperand, "XOR");

    // WKTIM "Skip Days in Table".
    auto wktim = MakeNewer(1267);
    wktim->SetOperand(0, "2");
    EXPECT_EQ(HeaderAndOperandsOf(*wktim).header, "WKTIM");
    EXPECT_EQ(HeaderAndOperandsOf(*wktim).headerOperand, "2");

    // DJNZ loses its suffix once a dialog on a family without data types stored 0.
    auto djnz = MakeNewer(1131);
    djnz->SetDataType(CRungElement::dtNone);
    EXPECT_EQ(HeaderAndOperandsOf(*djnz).header, "DJNZ");

    // XCHG stored as Double.
    auto xchg = MakeNewer(1101);
    xchg->SetDataType(CRungElement::dtDoubleWord);
    EXPECT_EQ(HeaderAndOperandsOf(*xchg).header, "XCHG(D)");

    // XYFS with S1 and three points after its dialog: data type Integer, every operand a line.
    auto xyfs = MakeNewer(1134);
    // Entry 0 is the header's and stays empty, so the expected lines run from xy + 1 up to but not
    // including xy + 8. That makes seven lines, where a new XYFS has three.
    const char* xy[] = {"", "D0000", "D0001", "D0002", "D0003", "D0004", "D0005", "D0006"};
    for (int i = 0; i < 8; ++i)
        xyfs->SetOperand(i, xy[i]);
    // A new XYFS has no suffix in its header; the "(I)" comes solely from this call.
    xyfs->SetDataType(CRungElement::dtInteger);
    const THeaderAndOperands xyLines = HeaderAndOperandsOf(*xyfs);
    EXPECT_EQ(xyLines.header, "XYFS(I)");
    EXPECT_EQ(xyLines.operands, (std::vector<std::string>(xy + 1, xy + 8)));

    // ENCO carries its bit count; DECO does not, and does not draw operand 0.
    auto enco = MakeNewer(1275);
    // ENCO and DECO get the same operand 0 but treat it differently: ENCO puts it on the header
    // line and draws it as field type 2, while DECO leaves the header operand empty and answers
    // field type 0.
    enco->SetOperand(0, "8");
    EXPECT_EQ(HeaderAndOperandsOf(*enco).headerOperand, "8");
    EXPECT_EQ(enco->GetOperandFieldType(0), 2);
    auto deco = MakeNewer(1276);
    deco->SetOperand(0, "8");
    EXPECT_EQ(HeaderAndOperandsOf(*deco).headerOperand, "");
    EXPECT_EQ(deco->GetOperandFieldType(0), 0);

    // PULS on output 2 and ZRN on output 1 name their output; neither takes a suffix.
    auto puls = MakeNewer(1268);
    puls->SetOperand(0, "2");
    EXPECT_EQ(HeaderAndOperandsOf(*puls).header, "PULS");
    EXPECT_EQ(HeaderAndOperandsOf(*puls).headerOperand, "2");
    auto zrn = MakeNewer(1287);
    zrn->SetOperand(0, "1");
    EXPECT_EQ(HeaderAndOperandsOf(*zrn).headerOperand, "1");

    // IOREF starts with its placeholder and a suffix; its dialog stores data type 0.
    auto ioref = MakeNewer(1271);
    EXPECT_EQ(HeaderAndOperandsOf(*ioref).operands, std::vector<std::string>{"*****"});
    // Without a data type the header loses its "(W)", and the operand stored next takes the place
    // of the asterisks instead of adding a second line.
    ioref->SetDataType(CRungElement::dtNone);
    ioref->SetOperand(1, "I0000");
    EXPECT_EQ(HeaderAndOperandsOf(*ioref).header, "IOREF");
    EXPECT_EQ(HeaderAndOperandsOf(*ioref).operands, std::vector<std::string>{"I0000"});

    // A WKTBL of three entries converts to the header and three lines.
    auto wktbl = MakeNewer(1120);
    // A new WKTBL has a single operand line. Storing operands 2 and 3 lengthens its list, and the
    // number of lines follows.
    wktbl->SetOperand(1, "D0100");
    wktbl->SetOperand(2, "D0101");
    wktbl->SetOperand(3, "D0102");
    EXPECT_EQ(HeaderAndOperandsOf(*wktbl).operands, (std::vector<std::string>{"D0100", "D0101", "D0102"}));
}

// NSET has a variable number of sources, with the destination held in the last entry. Prompts and
// lines therefore depend on the current number of entries, not on fixed indices.
TEST(NewerElements, NDataSetNumbersItsSourcesAndEndsWithTheDestination)
{
    auto nset = MakeNewer(1097);
    // Prompt indices start at the first operand line, so prompt k belongs to operand k + 1. A new
    // NSET has operands 1 and 2, hence S1 and D1.
    EXPECT_EQ(nset->GetOperandPrompt(0), "S1");
    EXPECT_EQ(nset->GetOperandPrompt(1), "D1");
    // Both widths count entries including index 0: 202 is index 0, 200 sources and the
    // destination, and 3 is index 0, one source and the destination.
    EXPECT_EQ(nset->GetMaximumCoilWidth(), 202);
    EXPECT_EQ(nset->GetMinimumCoilWidth(), 3);

    // Sources S1 to S3 and D1: five entries, every one a line in index order.
    const char* texts[] = {"", "D0001", "D0002", "D0003", "D0100"};
    // Writing index 4 grows the list to five entries, which turns the former destination entry,
    // operand 2, into the second source.
    for (int i = 0; i < 5; ++i)
        nset->SetOperand(i, texts[i]);
    const THeaderAndOperands lines = HeaderAndOperandsOf(*nset);
    EXPECT_EQ(lines.header, "NSET(W)");
    EXPECT_EQ(lines.operands, (std::vector<std::string>(texts + 1, texts + 5)));
    // Prompt 2 is operand 3, the third source, and prompt 3 is operand 4, the last of five
    // entries. With three entries, prompt 1 was D1.
    EXPECT_EQ(nset->GetOperandPrompt(2), "S3");
    EXPECT_EQ(nset->GetOperandPrompt(3), "D1");
    // Unlike the fixed classes, NSET monitors every index.
    EXPECT_EQ(nset->GetRawMonitorType(0), 3);
}

// Indices beyond the last operand are asked for on purpose: each class has to give a defined
// answer there instead of reading outside its table.
TEST(NewerElements, PromptsAndMonitoredOperands)
{
    struct TPrompt {
        int coilType;
        int k;
        const char* prompt;
    };
    // Past the end, the fixed classes in this table repeat their last prompt, as AVRG does with D2
    // for k = 4, 5 and 9. XYFS computes its prompts after S1: an odd k gives X with (k - 1) / 2
    // and an even k gives Y with k / 2 - 1, so 3 is X1 and 58 is Y28.
    const TPrompt prompts[] = {
        {1137, 3, "D1"}, {1137, 4, "D2"}, {1137, 5, "D2"}, {1137, 9, "D2"}, {1102, 3, "D1"},
        {1103, 0, "S/D"}, {1103, 9, "S/D"}, {1096, 1, "N_W"}, {1098, 0, "N_W"}, {1098, 1, "S1"},
        {1111, 2, "D1"}, {1113, 2, "D1"}, {1099, 7, "D2"}, {1260, 3, "S4"}, {1260, 4, "D1"},
        {1101, 0, "D1"}, {1101, 5, "D2"}, {1131, 9, "S2"}, {1129, 9, "S1"}, {1278, 3, "D1"},
        {1279, 2, "D1"}, {1279, 3, "D2"}, {1286, 1, "S2"}, {1120, 0, "S1"}, {1120, 49, "S50"},
        {1134, 0, "S1"}, {1134, 1, "X0"}, {1134, 2, "Y0"}, {1134, 3, "X1"}, {1134, 58, "Y28"},
        {1271, 4, "S1"}, {1283, 2, "S1"}, {1268, 0, "S1"}, {1268, 1, "D1"},
    };
    for (const TPrompt& p : prompts) {
        auto element = MakeNewer(p.coilType);
        EXPECT_EQ(element->GetOperandPrompt(p.k), p.prompt) << p.coilType << " " << p.k;
    }

    struct TMonitor {
        int coilType;
        int expected[7];   // raw monitor type of operands 0 to 6
    };
    // Here the index is the operand itself, not the prompt index. Most rows answer 0 for operand 0
    // and again after their last operand: AVRG has 3 for operands 1 to 5 and 0 for 6. DJNZ and SUM
    // answer 3 for every index tried, even past their operands.
    const TMonitor monitors[] = {
        {1137, {0, 3, 3, 3, 3, 3, 0}}, {1103, {0, 3, 0, 0, 0, 0, 0}}, {1131, {3, 3, 3, 3, 3, 3, 3}},
        {1105, {0, 3, 3, 0, 0, 0, 0}}, {1106, {3, 3, 3, 3, 3, 3, 3}}, {1268, {0, 3, 1, 0, 0, 0, 0}},
        {1270, {0, 3, 1, 0, 0, 0, 0}}, {1271, {0, 3, 0, 0, 0, 0, 0}}, {1283, {0, 0, 0, 0, 0, 0, 0}},
        {1287, {0, 3, 3, 3, 0, 0, 0}}, {1286, {0, 3, 3, 0, 0, 0, 0}}, {1260, {0, 3, 3, 3, 3, 3, 0}},
    };
    for (const TMonitor& m : monitors) {
        auto element = MakeNewer(m.coilType);
        for (int n = 0; n < 7; ++n)
            EXPECT_EQ(element->GetRawMonitorType(n), m.expected[n]) << m.coilType << " operand " << n;
    }

    // Field kinds: the week compare and dual timers draw operand 0 as text; so do PULS's output
    // and its source cell.
    auto wkcmp = MakeNewer(1119);
    EXPECT_EQ(wkcmp->GetOperandFieldType(0), 2);
    EXPECT_EQ(wkcmp->GetOperandFieldType(4), 1);
    EXPECT_EQ(wkcmp->GetOperandFieldType(5), 2);
    auto puls = MakeNewer(1268);
    EXPECT_EQ(puls->GetOperandFieldType(1), 2);
    EXPECT_EQ(puls->GetOperandFieldType(2), 1);
    EXPECT_EQ(MakeNewer(1113)->GetOperandFieldType(0), 0);
}

// The class relations matter because behaviour comes from the base class; a changed base would
// alter prompts or conversion without any change in the derived class.
TEST(NewerElements, DerivedClassesKeepTheirBaseLine)
{
    // The temporary unique_ptr lives until the end of the full expression, so the raw pointer is
    // still valid while the cast is compared. The cast also succeeds for a class further down the
    // hierarchy.
    EXPECT_NE(dynamic_cast<CHexToASCII*>(MakeNewer(1287).get()), nullptr);   // ZRN
    EXPECT_NE(dynamic_cast<CHexToASCII*>(MakeNewer(1272).get()), nullptr);   // WSFT
    EXPECT_NE(dynamic_cast<CHexToBCD*>(MakeNewer(1276).get()), nullptr);     // DECO
    EXPECT_NE(dynamic_cast<CIncrement*>(MakeNewer(1285).get()), nullptr);    // TTIM
    EXPECT_NE(dynamic_cast<CWeekCompare*>(MakeNewer(1281).get()), nullptr);  // DTMS
    EXPECT_NE(dynamic_cast<CBlockMove*>(MakeNewer(1098).get()), nullptr);    // NRS
    // NEG keeps INC's help context apart; DI keeps EI's.
    EXPECT_EQ(MakeNewer(1107)->GetHelpId(), 1054);
    EXPECT_EQ(MakeNewer(1104)->GetHelpId(), 1053);
    EXPECT_EQ(MakeNewer(1284)->GetHelpId(), 1511);
    // Help contexts are independent of coil types: coil type 1134 answers 1133.
    EXPECT_EQ(MakeNewer(1134)->GetHelpId(), 1133);
}

// Writes a changed element and reads it into a new one of the same type at another cell. Each
// value is chosen to differ from what the new element starts with, so a match shows that it came
// from the record.
TEST(NewerElements, FileRecordsRoundTripForEveryClass)
{
    for (const TNewCase& c : kNewCases) {
        SCOPED_TRACE(c.header);
        auto original = MakeNewer(c.coilType, TWinPoint(3, 2));
        // Each operand gets its own text, D0011 for index 1 and D0012 for index 2, so exchanged or
        // shifted entries are noticed.
        for (int i = 1; i < original->nOperands(); ++i)
            original->SetOperand(i, "D00" + std::to_string(10 + i));
        original->SetOperand(0, "2");
        // No header in the table carries "(L)", so this type cannot be mistaken for a default of
        // the reading element.
        original->SetDataType(CRungElement::dtLong);
        // Bit k is the flag of operand k, so 0x05 marks operands 0 and 2.
        TRungElementProbe::SetRepeatFlags(*original, 0x05);

        TTempFile temp;
        {
            // The block ends the writing TFile before the same path is opened for reading.
            TFile file(temp.Path(), fmCreate);
            ASSERT_TRUE(original->WriteStream(file));
        }
        auto copy = MakeNewer(c.coilType, TWinPoint(0, 0));
        {
            TFile file(temp.Path(), fmOpenRead);
            // The first argument is the format version; from version 4 on, the base record takes
            // eight bytes.
            ASSERT_TRUE(copy->ReadStream(7, file));
        }
        // This comparison looks at place and shape, not at operand texts, so the texts are
        // compared one by one below.
        EXPECT_TRUE(*copy == *original);
        ASSERT_EQ(copy->nOperands(), original->nOperands());
        for (int i = 0; i < original->nOperands(); ++i)
            EXPECT_EQ(copy->GetOperand(i), original->GetOperand(i));
        EXPECT_EQ(copy->GetDataType(), CRungElement::dtLong);
        EXPECT_EQ(TRungElementProbe::RepeatFlags(*copy), 0x05);
        EXPECT_EQ(copy->GetInPos(0), TWinPoint(3, 2));
        EXPECT_EQ(copy->GetOutPos(), original->GetOutPos());
    }
}

TEST(NewerElements, AVariableLengthRecordKeepsItsEntries)
{
    // An NSET with 200 sources and a damaged record that ends inside its operand list.
    auto nset = MakeNewer(1097);
    // Indices 1 to 200 are sources and 201 is the destination, with texts D1001 to D1201. Index 0
    // brings the count to 202.
    for (int i = 1; i <= 201; ++i)
        nset->SetOperand(i, "D" + std::to_string(1000 + i));
    TTempFile temp;
    {
        TFile file(temp.Path(), fmCreate);
        ASSERT_TRUE(nset->WriteStream(file));
    }
    auto copy = MakeNewer(1097);
    {
        TFile file(temp.Path(), fmOpenRead);
        ASSERT_TRUE(copy->ReadStream(7, file));
    }
    EXPECT_EQ(copy->nOperands(), 202);
    EXPECT_EQ(HeaderAndOperandsOf(*copy).operands.back(), "D1201");

    std::vector<uint8_t> bytes = temp.ReadBytes();
    // The 201 texts of five characters alone take 1005 bytes, so half the file reaches well past
    // the eight-byte base record and the cut falls among the operands.
    bytes.resize(bytes.size() / 2);
    temp.WriteBytes(bytes);
    auto damaged = MakeNewer(1097);
    // Declared after temp, so it is destroyed first and the file is closed before its temporary
    // path goes away.
    TFile file(temp.Path(), fmOpenRead);
    EXPECT_FALSE(damaged->ReadStream(7, file));
}

// The repeat count is stored in operand 5 at all times, but whether it becomes a line depends on
// the repeat flags.
TEST(NewerElements, LumivexIndirectBitMoveWritesTheRepeatCountOnlyWhenRepeated)
{
    auto ibmv = MakeNewer(1273);
    EXPECT_NE(dynamic_cast<CMoveIndirect*>(ibmv.get()), nullptr);
    EXPECT_EQ(ibmv->GetHelpId(), 1080);
    EXPECT_EQ(MakeNewer(1274)->GetHelpId(), 1436);
    EXPECT_EQ(ibmv->GetOperandPrompt(4), "REP");
    EXPECT_TRUE(ibmv->HasRepeatFlag(2));
    ibmv->SetOperand(5, "3");

    CMnemonicList plain;
    ibmv->AppendMnemonic(&plain, "");
    // Header and four operand lines: the "3" already stored in operand 5 is held back while no
    // repeat flag is set.
    ASSERT_EQ(plain.size(), 5u);
    EXPECT_EQ(TMnemonicProbe::Flag(*plain[1]), '-');

    ibmv->SetRepeatFlag(0, true);
    // A second list is needed because AppendMnemonic adds to the one it is given.
    CMnemonicList repeated;
    ibmv->AppendMnemonic(&repeated, "");
    ASSERT_EQ(repeated.size(), 6u);
    EXPECT_EQ(TMnemonicProbe::Flag(*repeated[1]), 'R');
    EXPECT_EQ(repeated[5]->GetOperand(), "3");
}

// ExpandForEditing opens all source entries and parks the destination at index 201;
// TrimAfterEditing drops the unused entries and brings it back behind the last source. The two
// belong together around an edit.
TEST(NewerElements, NDataSetMovesItsDestinationForEditingAndBack)
{
    CSrbNDataSet nset(TWinPoint(1, 0));
    nset.SetOperand(1, "D0001");
    nset.SetOperand(2, "D0100");
    nset.ExpandForEditing();
    ASSERT_EQ(nset.nOperands(), 202);
    EXPECT_EQ(nset.GetOperand(1), "D0001");
    // The old destination entry has to be cleared, or D0100 would also be taken as the second
    // source.
    EXPECT_EQ(nset.GetOperand(2), "");
    EXPECT_EQ(nset.GetOperand(201), "D0100");

    // Sources S1 to S3 entered: stored with five entries, D1 last.
    nset.SetOperand(2, "D0002");
    nset.SetOperand(3, "D0003");
    nset.TrimAfterEditing();
    // Index 0, three sources and the destination make five entries, so D0100 moves from 201 to 4.
    ASSERT_EQ(nset.nOperands(), 5);
    EXPECT_EQ(nset.GetOperand(3), "D0003");
    EXPECT_EQ(nset.GetOperand(4), "D0100");
    // Trimming changes the number of entries, so the out-pos must again agree with the resulting
    // size.
    EXPECT_EQ(nset.GetOutPos(), TWinPoint(1 + nset.Size().width, 0));

    // Nothing but empty entries: S1 and D1 stay.
    CSrbNDataSet empty(TWinPoint(0, 0));
    empty.ExpandForEditing();
    empty.TrimAfterEditing();
    EXPECT_EQ(empty.nOperands(), 3);

    // A full element is loaded unchanged.
    CSrbNDataSet full(TWinPoint(0, 0));
    // With all 202 entries in use, the destination already stands at 201. Expanding must neither
    // move it nor clear the source at 200.
    for (int i = 1; i < 202; ++i)
        full.SetOperand(i, "D" + std::to_string(i));
    full.ExpandForEditing();
    EXPECT_EQ(full.nOperands(), 202);
    EXPECT_EQ(full.GetOperand(201), "D201");
    EXPECT_EQ(full.GetOperand(200), "D200");
}
