/*
 * Tests what ladder elements share, mostly through a small probe class: operand texts and their
 * types, repeat flags, position and size, comparison, assignment, file records and editing. Record
 * tests go through a temporary file, written and read in separate scopes so that each file object
 * is gone before the path is used again. Editing tests depend on dialogs registered by name, which
 * is state outside the element; scoped objects install and withdraw them in nested order. Several
 * tests pin down the difference between an element with an empty operand list and one with no
 * list, because assignment treats the two differently.
 */
#include <gtest/gtest.h>

#include "element_test_support.h"
#include "support/element_probe.h"
#include "elements/box_elements.h"
#include "elements/element_edit_dialog.h"
#include "elements/operand_prefix.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "support/element_dialog_scope.h"

using element_test::TProbeElement;

namespace {

// The first character selects the type, but for digits and L the rest of the text matters too: "5"
// is 20 while "1a" and "12.5" are 255, and "L12" is 21 while "L12.3" is 22.
TEST(RungElementTest, OperandTypeOfATextFollowsItsFirstCharacter)
{
    // Letter case makes no difference, as "x5" and "l0100.05" show. A dot with nothing behind it,
    // as in "L1.", still counts as 21. Letters with no type of their own and the leading '#' all
    // end in 23.
    const struct {
        const char* text;
        int type;
    } cases[] = {
        {"", 1},      {"?", 0},      {"?12", 0},    {"***", 1},     {"+", 20},      {"-", 20},
        {"-12", 20},  {"+007", 20},  {"5", 20},     {"1a", 255},    {"12.5", 255},  {"x5", 2},
        {"I0010", 2}, {"q5", 3},     {"Y17", 3},    {"m12", 4},     {"t5", 6},      {"c3", 7},
        {"D100", 8},  {"r2", 9},     {"L12", 21},   {"L1", 21},     {"L1.", 21},    {"L12.3", 22},
        {"l0100.05", 22}, {"Z9", 23}, {"H3", 23},   {"#D10", 23},
    };
    TProbeElement element(TWinPoint(0, 0));
    for (const auto& c : cases)
        EXPECT_EQ(element.NvtGetOperandType(c.text), c.type) << '"' << c.text << '"';
}

TEST(RungElementTest, DataTypeSymbols)
{
    // The position in this array is the numeric data type. Values 5 and 6 must give an empty
    // symbol, just as 0 does.
    const char* expected[] = {"", "(W)", "(I)", "(D)", "(L)", "", ""};
    TProbeElement element(TWinPoint(0, 0));
    for (int type = 0; type < 7; ++type) {
        element.SetDataType(static_cast<CRungElement::DATATYPE>(type));
        EXPECT_EQ(element.GetDataTypeSymbol(), expected[type]) << type;
    }
}

TEST(RungElementTest, RepeatFlagsExistForOperandsZeroToSevenOnly)
{
    TProbeElement element(TWinPoint(0, 0));
    element.SetRepeatFlag(0, true);
    element.SetRepeatFlag(7, true);
    // There is no bit for index 8. The call must be ignored and not wrap round to another flag, so
    // the mask stays at bits 0 and 7, which is 0x81.
    element.SetRepeatFlag(8, true);
    EXPECT_EQ(TRungElementProbe::RepeatFlags(element), 0x81);
    EXPECT_FALSE(element.GetRepeatFlag(8));
    // Clearing one flag must leave the others: 0x81 becomes 0x80.
    element.SetRepeatFlag(0, false);
    EXPECT_EQ(TRungElementProbe::RepeatFlags(element), 0x80);
    EXPECT_TRUE(element.GetRepeatFlag(7));
}

// Each probe differs from the first in exactly one respect, so a failure names the property that
// is or is not compared.
TEST(RungElementTest, ComparisonLooksAtPlaceAndShapeNotAtOperandTexts)
{
    TProbeElement a(TWinPoint(2, 1), "X0001");
    TProbeElement b(TWinPoint(2, 1), "M0100");
    TProbeElement otherType(TWinPoint(2, 1), "X0001", 1003);
    TProbeElement otherCell(TWinPoint(3, 1), "X0001");
    // One operand against none: the number of operands counts, though their texts do not.
    TProbeElement noOperands(TWinPoint(2, 1));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a != otherType);
    EXPECT_TRUE(a != otherCell);
    EXPECT_TRUE(a != noOperands);

    // Grid order: line first, then column.
    TProbeElement firstLine(TWinPoint(5, 0));
    TProbeElement secondLine(TWinPoint(0, 1));
    EXPECT_TRUE(firstLine < secondLine);
    EXPECT_FALSE(secondLine < firstLine);
    EXPECT_TRUE(TProbeElement(TWinPoint(1, 1)) < TProbeElement(TWinPoint(2, 1)));
}

TEST(RungElementTest, PositionsMoveTogetherAndReformFollowsTheSize)
{
    TProbeElement element(TWinPoint(1, 0));
    EXPECT_EQ(element.GetOutPos(), TWinPoint(2, 0));
    element.SetOutPos(TWinPoint(4, 0));
    // Moving the in-pos from (1, 0) to (3, 2) shifts the out-pos by the same two columns and two
    // lines, from (4, 0) to (6, 2), so the width of 3 is kept.
    element.SetInPos(TWinPoint(3, 2), 0);
    EXPECT_EQ(element.GetInPos(0), TWinPoint(3, 2));
    EXPECT_EQ(element.GetOutPos(), TWinPoint(6, 2));
    EXPECT_EQ(element.Size(), TWinSize(3, 1));

    // A size of width 2 or more sets the out-pos just right of the element; it is unchanged here.
    EXPECT_FALSE(element.ReformElement());
    // In column 3 plus width 3 is column 6, where the out-pos already stands. ReformElement
    // returns true only when it moves something.
    EXPECT_EQ(element.GetOutPos(), TWinPoint(6, 2));

    // A size of width 0 still leaves one column.
    element.SetOutPos(TWinPoint(3, 2));
    EXPECT_EQ(element.Size(), TWinSize(0, 1));
    // The out-pos may not share the column of the in-pos, so it goes from 3 to 4 and the call
    // reports a change. The second call finds it in place and returns false.
    EXPECT_TRUE(element.ReformElement());
    EXPECT_EQ(element.GetOutPos(), TWinPoint(4, 2));
    EXPECT_FALSE(element.ReformElement());
    EXPECT_EQ(element.GetOutPos(), TWinPoint(4, 2));
}

TEST(RungElementTest, OperandListGrowsOnDemandAndAnswersEmptyOutsideIt)
{
    TProbeElement bare(TWinPoint(0, 0));
    EXPECT_EQ(bare.nOperands(), 0);
    EXPECT_EQ(bare.GetOperand(0), "");
    bare.RemoveOperand(0); // nothing to remove, no harm

    TProbeElement element(TWinPoint(0, 0), "X1");
    // Storing at index 3 of a one-entry list fills indices 1 and 2 with empty texts, giving four
    // entries.
    element.SetOperand(3, "D100");
    ASSERT_EQ(element.nOperands(), 4);
    EXPECT_EQ(element.GetOperand(0), "X1");
    EXPECT_EQ(element.GetOperand(2), "");
    EXPECT_EQ(element.GetOperand(3), "D100");
    EXPECT_EQ(element.GetOperand(4), "");
    EXPECT_EQ(element.GetOperand(-1), "");
    // The integer overload stores the number as decimal text, so it reads back as a string.
    element.SetOperand(1, 42);
    EXPECT_EQ(element.GetOperand(1), "42");
    // Removal closes the gap: the "42" of index 1 moves to index 0 and three entries remain. The
    // next removal, at index 9, is outside the list and changes nothing.
    element.RemoveOperand(0);
    EXPECT_EQ(element.GetOperand(0), "42");
    element.RemoveOperand(9);
    EXPECT_EQ(element.nOperands(), 3);
    element.DestroyOperand();
    EXPECT_EQ(element.nOperands(), 0);
    // DestroyOperand empties the list but keeps the list itself, so the element still counts as
    // having one.
    EXPECT_TRUE(TRungElementProbe::HasOperandList(element));
}

TEST(RungElementTest, ByteDataCommunicationDataAndCurrentValues)
{
    TProbeElement element(TWinPoint(0, 0));
    EXPECT_EQ(element.GetByteData(0), 0);
    EXPECT_EQ(element.GetSizeOfByteData(), 0u);
    element.SetByteData(0, 0x41);
    // An index equal to the current size appends.
    element.SetByteData(1, 0x43);
    element.SetByteData(1, 0x42); // inserts: the bytes from 1 on move up
    element.AddByteData(0x44);
    ASSERT_EQ(element.GetSizeOfByteData(), 4u);
    EXPECT_EQ(element.GetByteData(1), 0x42);
    EXPECT_EQ(element.GetByteData(2), 0x43);
    EXPECT_EQ(element.GetByteData(3), 0x44);
    element.FlushByteData();
    EXPECT_EQ(element.GetSizeOfByteData(), 0u);

    // Storing item 2 first creates empty items 0 and 1, so the container holds three.
    element.SetCommunicationData(2, "\"AB\"");
    EXPECT_EQ(element.GetCommunicationDataItemsInContainer(), 3);
    EXPECT_EQ(element.GetCommunicationData(0), "");
    EXPECT_EQ(element.GetCommunicationData(2), "\"AB\"");
    EXPECT_EQ(element.GetCommunicationData(3), "");
    element.DestroyCommunicationDataContents();
    EXPECT_EQ(element.GetCommunicationDataItemsInContainer(), 0);

    // Reading before any value was stored gives 0 instead of failing.
    EXPECT_EQ(element.GetCurrentValue(1), 0u);
    element.SetCurrentValue(0, 7);
    // 70000 does not fit in 16 bits, so the values have to be held in a wider type.
    element.SetCurrentValue(1, 70000);
    // Unlike SetByteData, storing at an existing index replaces the value, so index 1 keeps its
    // 70000.
    element.SetCurrentValue(0, 8);
    EXPECT_EQ(element.GetCurrentValue(0), 8u);
    EXPECT_EQ(element.GetCurrentValue(1), 70000u);
}

// Sets every kind of data on the source, then checks which of it reaches the target. A field added
// to the element needs a decision here on which side it belongs.
TEST(RungElementTest, AssignmentCopiesTheElementDataThatTheEditorKeeps)
{
    TProbeElement source(TWinPoint(2, 3), "X1", 1003);
    source.SetOutPos(TWinPoint(5, 3));
    source.SetOperand(1, "D5");
    source.SetRepeatFlag(1, true);
    source.SetDataType(CRungElement::dtLong);
    source.SetCommunicationData(0, "item");
    source.SetMacroReadWrite(1);
    source.SetMacroStartingType(1);
    source.AddByteData(9);
    source.SetLSRSIndicator(CRungElement::RSU);
    source.SetMnemonicAddress(12);
    source.SetCurrentValue(0, 4);

    // The target gets an operand list through the empty text. The copy depends on that, as the
    // bare element at the end shows.
    TProbeElement target(TWinPoint(0, 0), "", 1003);
    // The old item must be replaced; were the items appended, index 0 would still read "old".
    target.SetCommunicationData(0, "old");
    target = source;
    EXPECT_EQ(target.GetInPos(0), TWinPoint(2, 3));
    EXPECT_EQ(target.GetOutPos(), TWinPoint(5, 3));
    EXPECT_EQ(target.GetOperand(0), "X1");
    // The target had a single operand, so its list has to grow to take the second.
    EXPECT_EQ(target.GetOperand(1), "D5");
    EXPECT_TRUE(target.GetRepeatFlag(1));
    EXPECT_EQ(target.GetDataType(), CRungElement::dtLong);
    EXPECT_EQ(target.GetCommunicationData(0), "item");
    EXPECT_EQ(target.GetMacroReadWrite(), 1);
    EXPECT_EQ(target.GetMacroStartingType(), 1);
    // Not copied: byte data, conversion state, mnemonic address, and current values (the
    // target had no list of them).
    EXPECT_EQ(target.GetSizeOfByteData(), 0u);
    EXPECT_EQ(target.GetLSRSIndicator(), 0);
    // -1 stands for no address and is what the target had before the assignment; the 12 of the
    // source stays behind.
    EXPECT_EQ(target.GetMnemonicAddress(), -1);
    EXPECT_FALSE(TRungElementProbe::HasCurrentValues(target));

    // An element without an operand list gains no operands.
    TProbeElement bare(TWinPoint(0, 0));
    bare = source;
    EXPECT_EQ(bare.nOperands(), 0);
}

TEST(RungElementTest, CleaningForConversionResetsTheConversionState)
{
    TProbeElement element(TWinPoint(0, 0));
    // The index list does not exist until CleanForConversionToMnemonics creates it, so that call
    // has to come before any use of the list.
    EXPECT_EQ(element.GetIndexList(), nullptr);
    // The indicators are bits and can be combined; cleaning has to clear all of them at once.
    element.SetLSRSIndicator(CRungElement::LSD | CRungElement::RSD);
    element.SetCntPush(true);
    element.CleanForConversionToMnemonics();
    ASSERT_NE(element.GetIndexList(), nullptr);
    element.GetIndexList()->Add(5);
    element.GetIndexList()->Add(2);
    element.GetIndexList()->Add(5);   // a successor reached twice is held once
    // Added as 5, 2, 5 but held as 2, 5: the list is sorted as well as free of duplicates.
    EXPECT_EQ(element.GetIndexList()->Items(), (std::vector<uint32_t>{2, 5}));
    EXPECT_EQ(element.GetLSRSIndicator(), 0);
    EXPECT_FALSE(element.IsCntPush());
    // The second cleaning empties the existing list, so entries of an earlier conversion do not
    // leak into the next.
    element.CleanForConversionToMnemonics();
    EXPECT_TRUE(element.GetIndexList()->empty());
}

TEST(RungElementTest, BaseRecordIsFourBytesBeforeVersionFourAndEightFromThenOn)
{
    TTempFile temp;
    // The four trailing bytes are not part of an old record. They would appear in the positions,
    // or move the file position past 4, if the reader took the longer form.
    temp.WriteBytes({1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE});
    {
        TFile file(temp.Path(), fmOpenRead);
        TProbeElement element(TWinPoint(0, 0));
        // Below version 4 each coordinate is one byte: in column, in line, out column, out line.
        ASSERT_TRUE(element.ReadStream(3, file));
        EXPECT_EQ(file.Tell(), 4);
        EXPECT_EQ(element.GetInPos(0), TWinPoint(1, 2));
        EXPECT_EQ(element.GetOutPos(), TWinPoint(3, 4));
    }
    // Two bytes per coordinate, low byte first: 01 01 is 257, and FF FF is 65535, not -1, because
    // the words are unsigned.
    temp.WriteBytes({0x01, 0x01, 2, 0, 0xFF, 0xFF, 4, 0});
    {
        TFile file(temp.Path(), fmOpenRead);
        TProbeElement element(TWinPoint(0, 0));
        ASSERT_TRUE(element.ReadStream(4, file));
        EXPECT_EQ(file.Tell(), 8);
        EXPECT_EQ(element.GetInPos(0), TWinPoint(257, 2));
        EXPECT_EQ(element.GetOutPos(), TWinPoint(65535, 4));
    }
    // Every short record is a failure.
    for (int length = 0; length < 8; ++length) {
        // Lengths 0 to 7 cover a cut at every byte. Four bytes would be complete for version 3 but
        // are too short for version 7.
        temp.WriteBytes(std::vector<uint8_t>(static_cast<std::size_t>(length), 1));
        TFile file(temp.Path(), fmOpenRead);
        TProbeElement element(TWinPoint(0, 0));
        EXPECT_FALSE(element.ReadStream(7, file)) << length;
    }
}

TEST(RungElementTest, BaseRecordIsWrittenAsFourLittleEndianWords)
{
    TTempFile temp;
    // 258 is 0x0102 and 259 is 0x0103. Both need the high byte, so the expected 2, 1 and 3, 1 show
    // the byte order.
    TProbeElement element(TWinPoint(258, 1));
    element.SetOutPos(TWinPoint(259, 1));
    {
        TFile file(temp.Path(), fmCreate);
        ASSERT_TRUE(element.WriteStream(file));
    }
    EXPECT_EQ(temp.ReadBytes(), (std::vector<uint8_t>{2, 1, 1, 0, 3, 1, 1, 0}));
}

TEST(RungElementTest, MonitorTypeOfAnOperandResolvedThroughTheTagTable)
{
    CSymbolTable symbols;
    // Tags are resolved to their address before the type is decided: Pump counts as Q0001 and
    // gives 1, and Preset counts as the number 100.
    symbols.Add("Preset", "", "100");
    symbols.Add("Pump", "", "Q0001");
    // A plain number normally gives 0, but 1 for coil types 1085 and 1088. The neighbours 1084 and
    // 1089 are listed to mark where that exception ends.
    const struct {
        const char* operand;
        uint16_t coilType;
        int type;
    } cases[] = {
        {"", 1001, 0},        {"Pump", 1001, 1},    {"X0001", 1001, 1}, {"T005", 1001, 6},
        {"C010", 1001, 6},    {"Preset", 1001, 0},  {"100", 1001, 0},   {"100", 1085, 1},
        {"Preset", 1088, 1},  {"100", 1089, 0},     {"100", 1084, 0},   {"F70", 1001, 0},
    };
    for (const auto& c : cases) {
        TProbeElement element(TWinPoint(0, 0), c.operand, c.coilType);
        EXPECT_EQ(element.GetMonitorType(0, &symbols), c.type) << c.operand << " in " << c.coilType;
    }
}

TEST(RungElementTest, OperandPrefixTableComesFromTheStringTable)
{
    InitOperandPrefixTable();
    // The order must follow TOperandPrefix. The array is sized by opPrefixCount, so a new
    // enumerator without a text here would leave a null pointer at the end.
    const char* expected[opPrefixCount] = {"**", "***", "****", "*****", "S", "S1", "S2", "D1", "D2", "REP"};
    for (int i = 0; i < opPrefixCount; ++i)
        EXPECT_EQ(GetOperandPrefix(static_cast<TOperandPrefix>(i)), expected[i]) << i;
}

// Adds just the four accessors needed for a concrete class. Reading and writing are inherited, so
// the record tests exercise COneInputElements itself.
class TOneInput : public COneInputElements {
public:
    using COneInputElements::COneInputElements;
    std::string GetCoilName() const override { return "OUT"; }
    std::string GetCoilDescription() const override { return "Output (OUT)"; }
    uint16_t GetCoilType() const override { return 1003; }
    int GetHelpId() const override { return 0; }
};

TEST(RungElementTest, OneInputRecordsCarryTheOperandAfterTheBaseRecord)
{
    TTempFile temp;
    TOneInput element(TWinPoint(1, 2));
    ASSERT_EQ(element.nOperands(), 1);
    EXPECT_EQ(element.GetOperand(0), "");
    element.SetOperand(0, "Q0001");
    {
        TFile file(temp.Path(), fmCreate);
        ASSERT_TRUE(element.WriteStream(file));
    }
    std::vector<uint8_t> bytes = temp.ReadBytes();
    // Eight bytes of positions, in (1, 2) and out (2, 2), then the text length 5 in four bytes
    // with the low byte first, then the characters without a terminator.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 2, 0, 2, 0, 2, 0, 5, 0, 0, 0, 'Q', '0', '0', '0', '1'}));

    TOneInput back(TWinPoint(0, 0));
    {
        TFile file(temp.Path(), fmOpenRead);
        ASSERT_TRUE(back.ReadStream(7, file));
    }
    EXPECT_EQ(back.GetOperand(0), "Q0001");
    EXPECT_EQ(back.GetInPos(0), TWinPoint(1, 2));

    // A text length of 65536 or more, or a text cut short, fails the record.
    const std::vector<std::vector<uint8_t>> damaged = {
        {1, 0, 2, 0, 2, 0, 2, 0, 0, 0, 1, 0, 'Q'},
        {1, 0, 2, 0, 2, 0, 2, 0, 5, 0, 0, 0, 'Q', '0'},
        {1, 0, 2, 0, 2, 0, 2, 0, 5, 0},
    };
    // The first record claims 0x00010000, or 65536, characters; the second promises five and holds
    // two; the third ends after two of the four length bytes.
    for (const auto& record : damaged) {
        temp.WriteBytes(record);
        TFile file(temp.Path(), fmOpenRead);
        TOneInput reader(TWinPoint(0, 0));
        EXPECT_FALSE(reader.ReadStream(7, file)) << record.size();
    }
}

// Plays the user's answer to a dialog. With edOk it changes the element and the coil type as a
// real edit would; with any other answer it leaves both alone.
class TRecordedDialog : public IElementEditDialog {
public:
    explicit TRecordedDialog(int answer) : answer_(answer) {}
    void SetLadder(CLadder* ladder) override { ladder_ = ladder; }
    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType) override
    {
        // Records the ladder as it stands when Execute runs, so the later check also proves that
        // SetLadder was called first.
        executedWithLadder = ladder_;
        executedWithSymbols = symbols;
        if (answer_ == edOk) {
            element->SetOperand(0, "M0100");
            coilType = 1002;
        }
        return answer_;
    }
    // Static because the dialog object is created inside the edit call and the test has no handle
    // on it afterwards. The values are those of the latest Execute.
    static inline CLadder* executedWithLadder = nullptr;
    static inline CSymbolTable* executedWithSymbols = nullptr;

private:
    int answer_;
    CLadder* ladder_ = nullptr;
};

// Gives the probe a fixed dialog name. TProbeElement itself has none, which the test uses for
// comparison.
class TDialogElement : public TProbeElement {
public:
    using TProbeElement::TProbeElement;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override
    {
        return EditWithDialog("TProbeDialog", owner, symbols, ladder, coilType);
    }
};

// Runs through no dialog, a cancelled one, a hidden one and a confirmed one in turn. The order
// matters, because each step relies on the registration left by the scopes before it.
TEST(RungElementTest, EditingGoesThroughTheDialogRegisteredUnderItsName)
{
    TDialogElement element(TWinPoint(0, 0), "X1");
    CSymbolTable symbols;
    CLadder document;   // only passed through to the dialog
    CLadder* ladder = &document;
    uint16_t coilType = 1001;

    // No dialog yet: nothing is edited.
    EXPECT_FALSE(IsElementEditDialogRegistered("TProbeDialog"));
    // Without a registered dialog the call returns false and must not touch the coil type, which
    // is passed by reference.
    EXPECT_FALSE(element.EditRungElement(nullptr, &symbols, ladder, coilType));
    EXPECT_EQ(coilType, 1001);

    {
        TScopedElementEditDialog cancelling("TProbeDialog",
                                            [](TForm*) { return std::make_unique<TRecordedDialog>(edCancel); });
        EXPECT_FALSE(element.EditRungElement(nullptr, &symbols, ladder, coilType));
        EXPECT_EQ(element.GetOperand(0), "X1");
        EXPECT_EQ(coilType, 1001);
        {
            // A stand-in over a stand-in gives the outer one back.
            TScopedElementEditDialog none("TProbeDialog", nullptr);
            // An empty maker hides the cancelling dialog while its scope lasts; the name then
            // counts as not registered.
            EXPECT_FALSE(IsElementEditDialogRegistered("TProbeDialog"));
        }
        EXPECT_TRUE(IsElementEditDialogRegistered("TProbeDialog"));
    }
    EXPECT_FALSE(IsElementEditDialogRegistered("TProbeDialog"));

    // Stays registered to the end of the test, so the probe below is installed on top of a working
    // dialog.
    TScopedElementEditDialog confirming("TProbeDialog", [](TForm*) { return std::make_unique<TRecordedDialog>(edOk); });
    EXPECT_TRUE(element.EditRungElement(nullptr, &symbols, ladder, coilType));
    EXPECT_EQ(element.GetOperand(0), "M0100");
    EXPECT_EQ(coilType, 1002);
    EXPECT_EQ(TRecordedDialog::executedWithLadder, ladder);
    EXPECT_EQ(TRecordedDialog::executedWithSymbols, &symbols);

    // The base element has no dialog.
    TProbeElement plain(TWinPoint(0, 0));
    EXPECT_FALSE(plain.EditRungElement(nullptr, &symbols, ladder, coilType));

    // A probe records the name asked for and opens nothing.
    TElementEditDialogProbe probe;
    // The confirming dialog is still registered, yet the probe takes the request and the edit
    // reports false.
    EXPECT_FALSE(element.EditRungElement(nullptr, &symbols, ladder, coilType));
    EXPECT_EQ(probe.Requested(), std::vector<std::string>{"TProbeDialog"});
}

} // namespace
