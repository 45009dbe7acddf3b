// The data file of a DFLTP, edited as the user edits it: sizes, counts, pages, display modes, the
// checks of OK, and what OK and Cancel leave in the element.
#include <functional>
#include <vector>

#include "../edit_test_support.h"
#include "dialogs/edit/tables/data_file_entry.h"
#include "elements/kvx/data_file_layout.h"
#include "platform/ui/std_controls.h"
#include "support/data_file_entry_probe.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Edits the byte data of element 1209 through TDataFileEntry and checks the dialog's state as well
// as what it leaves in the element. Scripts normally set the field sizes first, then the record
// count and display mode, and then the values, because sizes and count decide which value fields
// are shown and the mode decides how their text is read. OK encodes the table into bytes, with the
// file number in operand 1 and the word count in operand 2; Cancel leaves the element untouched.
// State without a control of its own, such as the page, is read through TDataFileEntryProbe.
class DataFileEntryTest : public EditDialogTest {
protected:
    // Runs the element's edit as the editor does; answers the code handed back, 0 when cancelled.
    int Run(CRungElement* element, std::function<void(TDataFileEntry&)> script)
    {
        return Edit<TDataFileEntry>(element, "DataFileEntry", script);
    }

    static Bytes Data(const CRungElement* element)
    {
        // An element that was never confirmed has no byte data and gives an empty vector.
        Bytes bytes(element->GetSizeOfByteData());
        for (unsigned i = 0; i < bytes.size(); ++i)
            bytes[i] = element->GetByteData(i);
        return bytes;
    }

    // This only replaces the text. Sizes and counts are taken when their field loses the focus, so
    // SetSize and SetCount move the focus on afterwards.
    static void Type(TEdit* edit, const std::string& text) { TUserInput::Retype(*edit, text); }
    // Types the text into the field of the page row, then leaves it.
    static void TypeValue(TDataFileEntry& d, int row, int field, const std::string& text)
    {
        // The value fields form one flat array, row after row. The row is counted from the top of
        // the page shown, not from record 0: with ten rows a page, row 0 of page 2 is record 20.
        Type(d.TxtValue[std::size_t(row * kDataFileFields + field)], text);
    }
    static std::string Value(TDataFileEntry& d, int row, int field)
    {
        return d.TxtValue[std::size_t(row * kDataFileFields + field)]->Text();
    }
    static bool ValueShown(TDataFileEntry& d, int row, int field)
    {
        // A field is visible only if its size is above 0 and its row holds a record.
        return d.TxtValue[std::size_t(row * kDataFileFields + field)]->Visible();
    }
    static void SetSize(TDataFileEntry& d, int field, const std::string& size)
    {
        Type(d.TxtFieldByte[std::size_t(field)], size);
        // Leaving the field makes the dialog take the size and update the record length, the
        // maximum count and the visible fields.
        TUserInput::Focus(*d.TxtDataFileNumber);
    }
    static void SetCount(TDataFileEntry& d, const std::string& count)
    {
        Type(d.TxtTotalRecords, count);
        TUserInput::Focus(*d.TxtDataFileNumber);
    }
    static void Mode(TDataFileEntry& d, int index) { TUserInput::Select(*d.CboDisp, index); }
};

TEST_F(DataFileEntryTest, ANewElementOpensWithOneRecordAndCancelLeavesItAlone)
{
    CRungElement* top = Place(1209);
    EXPECT_EQ(Run(top, [](TDataFileEntry& d) {
        EXPECT_EQ(d.Caption(), "Data File Entry");
        EXPECT_EQ(TDataFileEntryProbe::RecordCount(d), 1);
        EXPECT_EQ(d.TxtTotalRecords->Text(), "1");
        EXPECT_EQ(d.TxtDataFileNumber->Text(), "0");
        EXPECT_EQ(d.CboDisp->Text(), "Decimal");
        EXPECT_EQ(d.CboDisp->Items().Count(), 3);
        EXPECT_EQ(d.LblRecordLength->Caption(), "1");
        // The limits checked in these tests agree with 10000 divided by the record length, capped
        // at 9999: length 1 gives 9999, length 3 gives 3333 and length 16 gives 625.
        EXPECT_EQ(d.LblMaxRecord->Caption(), "9999");
        EXPECT_EQ(d.TxtFieldByte[0]->Text(), "1");
        EXPECT_EQ(d.TxtFieldByte[1]->Text(), "0");
        EXPECT_TRUE(ValueShown(d, 0, 0));
        EXPECT_FALSE(ValueShown(d, 0, 1));
        EXPECT_FALSE(ValueShown(d, 1, 0));
        EXPECT_EQ(d.LblRecordNo[0]->Caption(), "0");
        EXPECT_EQ(d.LblRecordNo[1]->Caption(), "");
        // A value is typed before Cancel, so the empty element afterwards shows that the edit was
        // dropped and not merely that nothing was entered.
        TypeValue(d, 0, 0, "7");
        TUserInput::Click(*d.CmdCancel);
    }), 0);
    EXPECT_EQ(top->GetSizeOfByteData(), 0u);
    EXPECT_EQ(top->GetOperand(1), "");
    EXPECT_EQ(top->GetOperand(2), "");
}

TEST_F(DataFileEntryTest, OkStoresTheTableInTheByteLayoutAndReopensIt)
{
    CRungElement* top = Place(1209);
    EXPECT_EQ(Run(top, [](TDataFileEntry& d) {
        // The sizes come first because a new table has a single one-byte field, which could not
        // hold 1234 and has no field B to type into.
        SetSize(d, 0, "2");
        SetSize(d, 1, "1");
        EXPECT_EQ(d.LblRecordLength->Caption(), "3");
        EXPECT_EQ(d.LblMaxRecord->Caption(), "3333");
        SetCount(d, "3");
        // Hexadecimal is chosen before typing, so "1234" is read as 0x1234.
        Mode(d, 1);
        TypeValue(d, 0, 0, "1234");
        TypeValue(d, 0, 1, "56");
        TypeValue(d, 1, 0, "ABCD");
        TypeValue(d, 1, 1, "1");
        Type(d.TxtDataFileNumber, "12");
        TUserInput::Click(*d.CmdOK);
    }), 1209);
    // After two header bytes come three-byte records with the low byte first: 34 12 56, then CD AB
    // 01, then zeros for the record never typed. That makes 2 + 9 = 11 bytes, and one more zero
    // brings them to an even 12.
    EXPECT_EQ(Data(top), (Bytes{0x12, 0x00, 0x34, 0x12, 0x56, 0xCD, 0xAB, 0x01, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(top->GetOperand(1), "12");
    // Twelve bytes are six words.
    EXPECT_EQ(top->GetOperand(2), "6");

    Run(top, [](TDataFileEntry& d) {
        EXPECT_EQ(TDataFileEntryProbe::RecordCount(d), 3);
        EXPECT_EQ(d.TxtDataFileNumber->Text(), "12");
        EXPECT_EQ(TDataFileEntryProbe::Sizes(d), (TDataFileSizes{2, 1, 0, 0, 0, 0}));
        // The dialog reopens in decimal although it was confirmed in hexadecimal, so 0x1234 reads
        // 4660 and 0xABCD reads 43981.
        EXPECT_EQ(Value(d, 0, 0), "4660");
        EXPECT_EQ(Value(d, 1, 0), "43981");
        // Hexadecimal in lower case; ASCII from the least significant byte up to a 0 byte.
        Mode(d, 1);
        EXPECT_EQ(Value(d, 1, 0), "abcd");
        EXPECT_EQ(Value(d, 2, 1), "0");
        Mode(d, 2);
        // The stored bytes 34 12 read as the character 4 followed by the one with code 0x12. The
        // all-zero record ends at its first byte and shows nothing.
        EXPECT_EQ(Value(d, 0, 0), "4\x12");
        EXPECT_EQ(Value(d, 2, 0), "");
        TUserInput::Click(*d.CmdCancel);
    });
}

TEST_F(DataFileEntryTest, ValuesAreCheckedAgainstTheirFieldsAtOk)
{
    // Spaces around a number are ignored, while a sign or a trailing letter makes it no number at
    // all. 4294967296 is one more than four bytes can hold. In ASCII three characters are too many
    // for two bytes, but seven typed into a four-byte field are accepted and the first four
    // stored.
    const struct {
        int size;
        int mode;   // 0 decimal, 1 hexadecimal, 2 ASCII
        const char* text;
        const char* message;   // empty: accepted
        Bytes record;
    } cases[] = {
        {1, 0, "255", "", {0xFF}},
        {1, 1, "ff", "", {0xFF}},
        {1, 0, " 17 ", "", {17}},
        {1, 0, "256", "The value of Field A in Record 0 does not fit in 1 byte(s)", {}},
        {4, 0, "4294967296", "The value of Field A in Record 0 does not fit in 4 byte(s)", {}},
        {1, 0, "12abc", "The value of Field A in Record 0 is not a Decimal number", {}},
        {1, 0, "-1", "The value of Field A in Record 0 is not a Decimal number", {}},
        {2, 1, "1g", "The value of Field A in Record 0 is not a Hexadecimal number", {}},
        {2, 2, "AB", "", {0x41, 0x42}},
        {2, 2, "ABC", "The value of Field A in Record 0 does not fit in 2 byte(s)", {}},
        {4, 2, "ABCDEFG", "", {0x41, 0x42, 0x43, 0x44}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CRungElement* top = Place(1209);
        const int result = Run(top, [&](TDataFileEntry& d) {
            SetSize(d, 0, std::to_string(c.size));
            // The second record is never typed, so an accepted case also shows that untouched
            // values are stored as zeros.
            SetCount(d, "2");
            Mode(d, c.mode);
            TypeValue(d, 0, 0, c.text);
            // Earlier entries are dropped so that the count below covers only this OK.
            boxes.ClearLog();
            if (*c.message)
                boxes.Answer(mrOk);
            TUserInput::Click(*d.CmdOK);
            if (*c.message) {
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(boxes.Last().text, c.message);
                EXPECT_EQ(boxes.Last().caption, "Error");
                // Control names count from 1, so TxtValue1 is element 0 of the array, field A of
                // record 0.
                EXPECT_EQ(Focused(d), "TxtValue1");
                TUserInput::Click(*d.CmdCancel);
            }
        });
        if (*c.message) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(top->GetSizeOfByteData(), 0u);
            continue;
        }
        EXPECT_EQ(result, 1209);
        // With a single field both halves of the first header byte hold the size less one: size 1
        // gives 0x00, size 2 gives 0x11 and size 4 gives 0x33.
        Bytes expected = {uint8_t((c.size - 1) | (c.size - 1) << 4), 0};
        expected.insert(expected.end(), c.record.begin(), c.record.end());
        // This appends the zero bytes of the second, untyped record.
        expected.resize(expected.size() + std::size_t(c.size), 0);
        // Rounds the length up to an even number. Two header bytes and two records of equal size
        // are even already, for example 2 + 1 + 1 = 4, so nothing is added in these cases.
        expected.resize((expected.size() + 1) / 2 * 2, 0);
        EXPECT_EQ(Data(top), expected);
    }
}

TEST_F(DataFileEntryTest, AValueRefusedWhilePagingBlocksNeitherOkNorCancel)
{
    // Both ways out are tried, since the earlier refusal must not linger and hold back either of
    // them.
    for (bool ok : {true, false}) {
        CRungElement* top = Place(1209);
        const int result = Run(top, [&](TDataFileEntry& d) {
            // Fifteen records need a second page, so Next has somewhere to go and must check the
            // values before leaving this one.
            SetCount(d, "15");
            TypeValue(d, 0, 0, "x");
            boxes.ClearLog();
            boxes.Answer(mrOk);
            TUserInput::Click(*d.CmdNext);
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, "The value of Field A in Record 0 is not a Decimal number");
            // The refused value keeps the dialog on its page, where the user can still correct it.
            EXPECT_EQ(TDataFileEntryProbe::Page(d), 0);
            TypeValue(d, 0, 0, "9");
            TUserInput::Click(ok ? *d.CmdOK : *d.CmdCancel);
            EXPECT_TRUE(d.ModalEnded());
        });
        EXPECT_EQ(result, ok ? 1209 : 0);
        // Byte 2 is the first one after the header, which makes it field A of record 0. After
        // Cancel the element has no such byte and 0 is expected.
        EXPECT_EQ(top->GetByteData(2), ok ? 9 : 0);
    }
}

TEST_F(DataFileEntryTest, FieldSizesFollowTheRecordRules)
{
    Run(Place(1209), [](TDataFileEntry& d) {
        // Four fields of four bytes give 16, the longest record the dialog takes.
        for (int f = 0; f < 4; ++f)
            SetSize(d, f, "4");
        EXPECT_EQ(d.LblRecordLength->Caption(), "16");
        EXPECT_EQ(d.LblMaxRecord->Caption(), "625");
        EXPECT_TRUE(d.TxtFieldByte[4]->Enabled());
        // A seventeenth byte is not taken, and the field shows the size it has.
        SetSize(d, 4, "1");
        EXPECT_EQ(TDataFileEntryProbe::Sizes(d)[4], 0);
        EXPECT_EQ(d.LblRecordLength->Caption(), "16");
        EXPECT_EQ(d.TxtFieldByte[4]->Text(), "0");
        EXPECT_TRUE(ValueShown(d, 0, 3));
        EXPECT_FALSE(ValueShown(d, 0, 4));
        // B = 0 leaves A alone in the record; C to F are disabled.
        SetSize(d, 1, "0");
        EXPECT_EQ(d.LblRecordLength->Caption(), "4");
        for (int f = 2; f < kDataFileFields; ++f)
            EXPECT_FALSE(d.TxtFieldByte[std::size_t(f)]->Enabled()) << f;
        EXPECT_FALSE(ValueShown(d, 0, 1));
        // Field A is never 0, nor above 4.
        SetSize(d, 0, "0");
        SetSize(d, 0, "7");
        EXPECT_EQ(TDataFileEntryProbe::Sizes(d)[0], 4);
        EXPECT_EQ(d.TxtFieldByte[0]->Text(), "4");
        TUserInput::Click(*d.CmdCancel);
    });
}

TEST_F(DataFileEntryTest, RecordCountsAndPages)
{
    Run(Place(1209), [&](TDataFileEntry& d) {
        // At ten rows a page, 25 records fill pages 0 and 1 and leave five rows on page 2.
        SetCount(d, "25");
        TUserInput::Click(*d.CmdNext);
        TUserInput::Click(*d.CmdNext);
        TUserInput::Click(*d.CmdNext);   // no page after the last
        EXPECT_EQ(TDataFileEntryProbe::Page(d), 2);
        EXPECT_EQ(TDataFileEntryProbe::RowsOnPage(d), 5);
        EXPECT_EQ(d.LblRecordNo[0]->Caption(), "20");
        EXPECT_EQ(d.LblRecordNo[5]->Caption(), "");
        // The value goes into record 20 before the count changes, to show that shrinking the table
        // keeps the entries that remain.
        TypeValue(d, 0, 0, "20");
        // Record 20 is the last one left, so page 2 stays open with a single row.
        SetCount(d, "21");
        EXPECT_EQ(TDataFileEntryProbe::Page(d), 2);
        EXPECT_EQ(TDataFileEntryProbe::RowsOnPage(d), 1);
        EXPECT_EQ(Value(d, 0, 0), "20");
        // Page 2 has no records any more, and the dialog returns to the first page rather than to
        // page 1, the last that exists.
        SetCount(d, "20");
        EXPECT_EQ(TDataFileEntryProbe::Page(d), 0);
        EXPECT_EQ(TDataFileEntryProbe::RowsOnPage(d), 10);
        TUserInput::Click(*d.CmdPrev);
        EXPECT_EQ(TDataFileEntryProbe::Page(d), 0);

        // 0 becomes 1; a count outside 1 to Max Record is refused naming the range.
        SetCount(d, "0");
        EXPECT_EQ(TDataFileEntryProbe::RecordCount(d), 1);
        EXPECT_EQ(d.TxtTotalRecords->Text(), "1");
        // One count is just above the maximum, one is negative and one is not a number. Each
        // brings the same message, and the old count returns to the field.
        for (const char* bad : {"10000", "-5", "2x"}) {
            boxes.ClearLog();
            boxes.Answer(mrOk);
            Type(d.TxtTotalRecords, bad);
            TUserInput::Key(d, VK_TAB);   // leaving the field takes the count; the refusal keeps it there
            EXPECT_EQ(Focused(d), "TxtTotalRecords");
            ASSERT_EQ(boxes.Count(), 1u) << bad;
            EXPECT_EQ(boxes.Last().text, "Total Records must be a number from 1 to 9999");
            EXPECT_EQ(TDataFileEntryProbe::RecordCount(d), 1);
            EXPECT_EQ(d.TxtTotalRecords->Text(), "1");
        }
        // With one-byte records 9999 is still allowed, which sets up the conflict below.
        SetCount(d, "9999");
        EXPECT_EQ(TDataFileEntryProbe::RecordCount(d), 9999);
        // A longer record lowers Max Record below the count: OK refuses.
        SetSize(d, 0, "2");
        boxes.ClearLog();
        boxes.Answer(mrOk);
        TUserInput::Click(*d.CmdOK);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "Total Records must be a number from 1 to 5000");
        TUserInput::Click(*d.CmdCancel);
    });
}

// The page arrows give the keyboard back to the value field the user was typing in (on a
// shorter page, to the first one): the next characters go into the values, and a space does not
// press the arrow again.
TEST_F(DataFileEntryTest, ThePageArrowsGiveTheKeyboardBackToTheValues)
{
    Run(Place(1209), [&](TDataFileEntry& d) {
        SetCount(d, "25");
        // This is field A in the fourth row. Next must return to this same row on the following
        // page.
        TUserInput::Focus(*d.TxtValue[std::size_t(3 * kDataFileFields)]);
        TUserInput::Click(*d.CmdNext);
        EXPECT_EQ(TDataFileEntryProbe::Page(d), 1);
        EXPECT_EQ(Focused(d), d.TxtValue[std::size_t(3 * kDataFileFields)]->Name());
        // If the arrow had kept the keyboard, the space would press it and move on to page 2.
        TUserInput::Char(d, ' ');
        EXPECT_EQ(TDataFileEntryProbe::Page(d), 1);
        // The ninth row has no counterpart on the last page, so the focus falls back to the first
        // field there.
        TUserInput::Focus(*d.TxtValue[std::size_t(8 * kDataFileFields)]);
        TUserInput::Click(*d.CmdNext);   // five rows on the last page
        EXPECT_EQ(TDataFileEntryProbe::Page(d), 2);
        EXPECT_EQ(Focused(d), d.TxtValue[0]->Name());
        TUserInput::Click(*d.CmdPrev);
        EXPECT_EQ(TDataFileEntryProbe::Page(d), 1);
        // The row is taken from where the focus was just before the click: by now that is the
        // first row, and the ninth is not restored.
        EXPECT_EQ(Focused(d), d.TxtValue[0]->Name());
        TUserInput::Click(*d.CmdCancel);
    });
}

TEST_F(DataFileEntryTest, TheLargestOneByteFileReopensWithItsPadRecordAndStoresAgain)
{
    TDataFile file;
    file.records.resize(9999, TDataFileRecord{7});
    // Two header bytes and 9999 one-byte records make 10001 bytes, padded to 10002. The 10000
    // bytes after the header can then no longer be told apart from 10000 records.
    const Bytes bytes = EncodeDataFile(file);
    CRungElement* top = Place(1209);
    top->SetOperand(1, "1");
    top->SetOperand(2, std::to_string(DataFileWordCount(bytes.size())));
    for (uint8_t b : bytes)
        top->AddByteData(b);
    EXPECT_EQ(Run(top, [](TDataFileEntry& d) {
        EXPECT_EQ(TDataFileEntryProbe::RecordCount(d), 10000);   // the pad byte reads as one more record
        // A count of 10000 typed by hand is refused, but one that came from the stored data must
        // pass, or this file could never be confirmed again.
        TUserInput::Click(*d.CmdOK);
    }), 1209);
    // Ten thousand records after the header fill 10002 bytes without padding, so the result equals
    // the original byte for byte.
    EXPECT_EQ(Data(top), bytes);
}

TEST_F(DataFileEntryTest, TheNumberIsUniqueAmongActiveDataFilesAndWithinOneByte)
{
    // Another data file numbered 3 in a rung of its own.
    CRungElement* other = Place(1209);
    other->SetOperand(1, "3");
    other->SetOperand(2, "1");
    // The edited element gets rung 1 to itself, so commenting out rung 0 affects only the other
    // data file.
    ladder->AppendRung();
    ASSERT_TRUE(ladder->SetCurrentRung(1));
    CRungElement* top = Place(1209);

    const struct {
        const char* number;
        bool commented;
        const char* message;
    } cases[] = {
        {"3", false, "Data File No.3 is duplicated"},
        {"300", false, "Data File No. must be a number from 0 to 255"},
        {"-1", false, "Data File No. must be a number from 0 to 255"},
        {"3x", false, "Data File No. must be a number from 0 to 255"},
        {"3", true, ""},
        {"255", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Set on every pass, in both directions, because the ladder is shared by all cases and the
        // last one needs the other file active again.
        ladder->ItemAt(0)->SetIsRungCommented(c.commented);
        boxes.ClearLog();
        const int result = Run(top, [&](TDataFileEntry& d) {
            Type(d.TxtDataFileNumber, c.number);
            if (*c.message)
                boxes.Answer(mrOk);
            TUserInput::Click(*d.CmdOK);
            if (*c.message) {
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(boxes.Last().text, c.message);
                EXPECT_EQ(Focused(d), "TxtDataFileNumber");
                TUserInput::Click(*d.CmdCancel);
            }
        });
        // A refused number keeps the dialog open until the script cancels it, and that gives 0.
        EXPECT_EQ(result, *c.message ? 0 : 1209);
        if (!*c.message) {
            EXPECT_EQ(top->GetOperand(1), c.number);
        }
    }
    // The element being edited does not count against itself.
    Run(top, [](TDataFileEntry& d) { TUserInput::Click(*d.CmdOK); });
    EXPECT_EQ(top->GetOperand(1), "255");
}

} // namespace
