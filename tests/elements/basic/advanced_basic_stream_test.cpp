// File records of the older advanced instructions: every class reads back what it wrote, the
// communication items follow the instruction record, the communication macro's settings are read
// from version 5 on, and records that are damaged or cannot be stored fail cleanly.
#include <gtest/gtest.h>

#include "../element_test_support.h"
#include "support/element_probe.h"
#include "advanced_basic_support.h"
#include "elements/basic/comm_items.h"
#include "elements/basic/display_instructions.h"
#include "platform/system/file.h"

namespace {

using namespace advanced_basic_test;
using namespace element_test::record_bytes;

// The instruction record of an element at (2, 1) with the operands, data type 0 and no flags.
Bytes InstructionRecord(const std::vector<std::string>& operands)
{
    // The second coordinate pair depends on the operand count: four operands give 6, 1 after the
    // position 2, 1. The last number is the count of the operand texts that follow.
    Bytes bytes = Join({U16(2), U16(1), U16(2 + static_cast<uint16_t>(operands.size())), U16(1), U32(1),
                        U32(static_cast<uint32_t>(operands.size()))});
    for (const std::string& operand : operands) {
        Bytes text = Text(operand);
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    // Nothing comes after these two bytes in the record itself, so a test appends an item block or
    // the macro settings directly behind them.
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

const std::vector<std::string> kTxdOperands = {"1", "4", "M0010", "D0020"};

} // namespace

TEST(AdvancedBasicStreams, EveryClassReadsBackWhatItWrote)
{
    TRegisteredMakers makers;
    // The rows come from the makers' own table, so a class added there is covered without a change
    // here.
    for (const TAdvancedBasicMaker& row : GetAdvancedBasicMakers()) {
        SCOPED_TRACE("coil type " + std::to_string(row.coilType));
        TTempFile temp;
        auto written = Make(row.coilType, TWinPoint(5, 3));
        // Operands get different texts, D0010, D0011 and so on, so that two swapped or shifted
        // entries cannot pass the comparison.
        for (int i = 0; i < written->nOperands(); ++i)
            written->SetOperand(i, "D00" + std::to_string(10 + i));
        // This index skips one place past the current count: with four operands it is 5. The
        // comparison below asks for the count again, so it checks the operand list as this call
        // left it.
        written->SetOperand(written->nOperands() + 1, "extra");
        written->SetDataType(CRungElement::dtInteger);
        TRungElementProbe::SetRepeatFlags(*written, 0x05);
        // Both macro settings are set on every class, although only coil type 1261 is expected to
        // bring them back; the others must read as 0.
        written->SetMacroReadWrite(1);
        written->SetMacroStartingType(1);
        // Items are added only to the four coil types listed, and only if the new element starts
        // with none. For every other type the reader must end up with no items.
        const bool hasItems = written->GetCommunicationDataItemsInContainer() == 0 &&
                              (row.coilType == 1050 || row.coilType == 1090 || row.coilType == 1091 ||
                               row.coilType == 1121);
        if (hasItems) {
            written->SetCommunicationData(0, "\"AB\"");
            written->SetCommunicationData(1, "<D0001 A4 02>");
        }
        ASSERT_TRUE(Write(*written, temp));

        // A different position from the writer's (5, 3) ensures that the coordinates compared
        // below come from the file.
        auto read = Make(row.coilType, TWinPoint(0, 0));
        bool whole = false;
        ASSERT_TRUE(Read(*read, temp, kVersion, &whole));
        EXPECT_TRUE(whole);
        EXPECT_EQ(read->GetInPos(0), written->GetInPos(0));
        EXPECT_EQ(read->GetOutPos(), written->GetOutPos());
        ASSERT_EQ(read->nOperands(), written->nOperands());
        for (int i = 0; i < written->nOperands(); ++i)
            EXPECT_EQ(read->GetOperand(i), written->GetOperand(i));
        EXPECT_EQ(read->GetDataType(), CRungElement::dtInteger);
        EXPECT_EQ(TRungElementProbe::RepeatFlags(*read), 0x05);
        ASSERT_EQ(read->GetCommunicationDataItemsInContainer(), hasItems ? 2 : 0);
        if (hasItems) {
            EXPECT_EQ(read->GetCommunicationData(1), "<D0001 A4 02>");
        }
        const bool settings = row.coilType == 1261;
        EXPECT_EQ(read->GetMacroReadWrite(), settings ? 1 : 0);
        EXPECT_EQ(read->GetMacroStartingType(), settings ? 1 : 0);
    }
}

TEST(AdvancedBasicStreams, TransmitRecordHoldsItsItemsInOrder)
{
    TRegisteredMakers makers;
    TTempFile temp;
    auto txd = Make(1090);
    for (int i = 0; i < 4; ++i)
        txd->SetOperand(i, kTxdOperands[static_cast<std::size_t>(i)]);
    // Items are stored as their source text with the quotes, not as the bytes they stand for, so
    // '05' takes four characters in the file.
    txd->SetCommunicationData(0, "'05'");
    txd->SetCommunicationData(1, "\"AB\"");
    ASSERT_TRUE(Write(*txd, temp));
    // Comparing the whole file fixes the layout: instruction record, list version 1, item count,
    // then the item texts. Any extra or reordered field fails here.
    EXPECT_EQ(temp.ReadBytes(), Join({InstructionRecord(kTxdOperands), U32(1), U32(2), Text("'05'"), Text("\"AB\"")}));

    // Any list version is accepted; the items are appended in file order; long texts stay whole.
    const std::string longItem = "\"" + std::string(1000, 'z') + "\"";
    temp.WriteBytes(Join({InstructionRecord(kTxdOperands), U32(9), U32(3), Text("'0D'"), Text(longItem), Text("")}));
    // The record was built with the operands used for coil type 1090 and is read by 1091, so the
    // two must share one layout.
    auto read = Make(1091);
    ASSERT_TRUE(Read(*read, temp));
    ASSERT_EQ(read->GetCommunicationDataItemsInContainer(), 3);
    EXPECT_EQ(read->GetCommunicationData(0), "'0D'");
    EXPECT_EQ(read->GetCommunicationData(1), longItem);
    // An empty text still counts as an item and keeps its place.
    EXPECT_EQ(read->GetCommunicationData(2), "");
}

TEST(AdvancedBasicStreams, ItemCountBeyondTheIndexIsAReadError)
{
    TRegisteredMakers makers;
    // 256 items, indexes 0 to 255, is the largest count accepted and 257 the first refused. The
    // last value would be -1 if it were taken as a signed 32-bit number.
    for (uint32_t count : {256u, 257u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        TTempFile temp;
        Bytes bytes = Join({InstructionRecord(kTxdOperands), U32(1), U32(count)});
        // At most 256 items are written whatever count is announced, which keeps the file small
        // for the largest count.
        for (uint32_t i = 0; i < count && i < 256; ++i) {
            Bytes item = Text("'0" + std::to_string(i % 10) + "'");
            bytes.insert(bytes.end(), item.begin(), item.end());
        }
        temp.WriteBytes(bytes);
        auto read = Make(1090);
        EXPECT_EQ(Read(*read, temp), count == 256u);
        if (count == 256u) {
            EXPECT_EQ(read->GetCommunicationDataItemsInContainer(), 256);
        }
    }
}

TEST(AdvancedBasicStreams, DamagedItemRecordsFail)
{
    TRegisteredMakers makers;
    const Bytes record = InstructionRecord(kTxdOperands);
    const struct {
        const char* what;
        Bytes tail;
        // Items read before the damage stay in the element even though the read fails. In the last
        // case the second text announces 10 bytes but has only 2, so just the first item is kept.
        int itemsKept;
    } cases[] = {
        {"no item block", {}, 0},
        {"count missing", U32(1), 0},
        {"second item cut short", Join({U32(1), U32(2), Text("'05'"), U32(10), {'A', 'B'}}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTempFile temp;
        temp.WriteBytes(Join({record, c.tail}));
        auto read = Make(1090);
        EXPECT_FALSE(Read(*read, temp));
        EXPECT_EQ(read->GetCommunicationDataItemsInContainer(), c.itemsKept);
    }
}

TEST(AdvancedBasicStreams, MoreItemsThanTheRecordIndexesAreNotStored)
{
    TRegisteredMakers makers;
    for (int code : {1090, 1121}) {
        SCOPED_TRACE(code);
        TTempFile temp;
        auto element = Make(code);
        // This fills indexes 0 to 255, exactly the limit, so the write must still succeed; index
        // 256 below is the 257th item.
        for (int i = 0; i < 256; ++i)
            element->SetCommunicationData(i, "'41'");
        EXPECT_TRUE(Write(*element, temp));

        element->SetCommunicationData(256, "'42'");
        // The successful write above left data in the file, so it is emptied first; otherwise the
        // check for no output would see those old bytes.
        temp.WriteBytes({});
        EXPECT_FALSE(Write(*element, temp));
        // Nothing half-written: the element refuses before the first byte.
        EXPECT_TRUE(temp.ReadBytes().empty());
    }
    auto txd = Make(1090, TWinPoint(4, 7));
    for (int i = 0; i < 300; ++i)
        txd->SetCommunicationData(i, "'41'");
    // The cast to a reference throws if the maker returned another class. The message has to name
    // the instruction, the number of items held and the limit.
    const std::string error = dynamic_cast<CTXD&>(*txd).GetStoreError();
    EXPECT_NE(error.find("TXD"), std::string::npos) << error;
    EXPECT_NE(error.find("300"), std::string::npos) << error;
    EXPECT_NE(error.find("256"), std::string::npos) << error;
}

TEST(AdvancedBasicStreams, CommunicationMacroSettingsFromVersionFive)
{
    TRegisteredMakers makers;
    const std::vector<std::string> operands = {"2", "X0001", "D0100", "5", "D0200", "M0010", "D0300"};
    const Bytes record = InstructionRecord(operands);

    TTempFile temp;
    // The first word is the read/write setting and the second the starting type. With both 1 the
    // name is CWWT(LEV); with both 0, as in the version 4 case below, it is CWRD(SOT).
    temp.WriteBytes(Join({record, U16(1), U16(1)}));
    auto current = Make(1261);
    bool whole = false;
    ASSERT_TRUE(Read(*current, temp, 5, &whole));
    EXPECT_TRUE(whole);
    EXPECT_EQ(current->GetCoilName(), "CWWT(LEV)");
    EXPECT_EQ(current->GetOperand(0), "2");

    // A version 4 record ends after the repeat flags and leaves both settings 0.
    temp.WriteBytes(record);
    auto older = Make(1261);
    ASSERT_TRUE(Read(*older, temp, 4, &whole));
    EXPECT_TRUE(whole);
    EXPECT_EQ(older->GetCoilName(), "CWRD(SOT)");
    EXPECT_EQ(older->GetOperand(6), "D0300");

    // The words are unsigned: 0xFFFF reads as 65535, and is written back as it was read.
    temp.WriteBytes(Join({record, U16(0xFFFF), U16(0)}));
    auto wide = Make(1261);
    ASSERT_TRUE(Read(*wide, temp, 6));
    EXPECT_EQ(wide->GetMacroReadWrite(), 65535);
    ASSERT_TRUE(Write(*wide, temp));
    Bytes back = temp.ReadBytes();
    // The two settings are the last four bytes of the file, so comparing the tail shows that 65535
    // was not clamped or changed on the way back.
    EXPECT_EQ(Bytes(back.end() - 4, back.end()), Join({U16(0xFFFF), U16(0)}));

    // A version 5 record without the settings is cut short.
    temp.WriteBytes(Join({record, U16(1)}));
    auto cut = Make(1261);
    // Only one of the two words is present, and the read must fail rather than take the missing
    // one as 0.
    EXPECT_FALSE(Read(*cut, temp, 5));
}
