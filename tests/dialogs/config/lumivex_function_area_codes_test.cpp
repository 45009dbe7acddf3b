// The Lumivex function area's encodings: bytes read as their meanings and written back, per model.
#include <gtest/gtest.h>

#include <memory>

#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_function_area_codes.h"

using namespace tesrin_fa;

namespace {

// Checks the conversions between raw function area bytes and the meanings the dialog shows for
// them. The range, group and filter checks run over tables of cases, mostly decoding a value,
// encoding the result again and comparing it with the byte expected back, which may differ from
// the one read. LastOf supplies the highest operand number of a model, which the range functions
// need to tell a whole area from a part of it. The tests share no state, so they can run in any
// order.
int LastOf(unsigned char model, unsigned char key)
{
    std::unique_ptr<CTesrin> plc(NewTesrin());
    plc->SetPLCExtensionType(model);
    return plc->GetOperandEndNo(key);
}

TEST(LumivexFunctionAreaCodes, KeepAndClearRangesReadAndWriteBack)
{
    struct TCase {
        unsigned char model, key;
        unsigned none, first, last;
        TDesignation kind;
        unsigned backFirst, backLast;
    };
    // The "none" mark is 0xFFFF for relays and data registers and 255 for shift registers and
    // counters. One end holding the mark is enough to read as None, and both ends are then written
    // back as the mark: 0xFFFF-100 becomes 0xFFFF-0xFFFF.
    const TCase cases[] = {
        {19, kEndRelay, 0xFFFF, 0xFFFF, 100, TDesignation::None, 0xFFFF, 0xFFFF},
        {19, kEndRelay, 0xFFFF, 5, 0xFFFF, TDesignation::None, 0xFFFF, 0xFFFF},
        {19, kEndRelay, 0xFFFF, 0, 1277, TDesignation::Whole, 0, 1277},
        {19, kEndRelay, 0xFFFF, 0, 1276, TDesignation::Range, 0, 1276},
        {17, kEndRelay, 0xFFFF, 0, 1277, TDesignation::Whole, 0, 1277},
        {16, kEndRelay, 0xFFFF, 0, 317, TDesignation::Whole, 0, 317},
        {16, kEndData, 0xFFFF, 0, 399, TDesignation::Whole, 0, 399},
        {16, kEndData, 0xFFFF, 0, 1299, TDesignation::Range, 0, 1299},
        {19, kEndData, 0xFFFF, 0, 1299, TDesignation::Whole, 0, 1299},
        {19, kEndShift, 255, 255, 7, TDesignation::None, 255, 255},
        {16, kEndShift, 255, 0, 63, TDesignation::Whole, 0, 63},
        {17, kEndCounter, 255, 255, 0, TDesignation::None, 255, 255},
        {17, kEndCounter, 255, 0, 99, TDesignation::Whole, 0, 99},
        {19, kEndCounter, 255, 20, 10, TDesignation::Range, 20, 10},   // start above end, kept as typed
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << int(c.model) << " key " << int(c.key) << " " << c.first << "-"
                                        << c.last);
        // The same numbers can differ in kind by model: data registers 0-1299 are Whole on model
        // 19 but a Range on model 16, whose last is 399.
        const int last = LastOf(c.model, c.key);
        const TRange range = DecodeRange(c.first, c.last, c.none, last);
        EXPECT_EQ(range.kind, c.kind);
        // Both outputs start at 1, which no case expects, so an end that EncodeRange leaves
        // unwritten fails the comparison.
        unsigned first = 1, back = 1;
        EncodeRange(range, c.none, last, first, back);
        EXPECT_EQ(first, c.backFirst);
        EXPECT_EQ(back, c.backLast);
    }
}

TEST(LumivexFunctionAreaCodes, GroupFlagsReadAsTheirFunctionAndStoreTheirBits)
{
    struct TCase {
        unsigned flags;
        TGroupFunction function;
        int group;
        unsigned stored;
    };
    // Groups count from 0 here, so group 3 is the one labelled Group 4. With the top bit clear the
    // byte reads as normal whatever the rest holds, and 0x7F is stored as 0.
    const TCase cases[] = {
        {0x00, gfNormal, 0, 0x00},
        {0x80, gfInterrupt, 0, 0x80},   // no edge chosen yet
        {0x86, gfCatch, 1, 0x86},       // rising edge
        {0xC8, gfCounter, 2, 0xC8},     // single phase, no comparison
        {0xF8, gfCounter, 0, 0xF8},     // two phase with comparison
        {0xFC, gfCounter, 3, 0xFC},     // group 4 keeps its reset input bit
        {0xFC, gfCounter, 1, 0xF8},     // groups 2 and 3 have no reset input
        {0x7F, gfNormal, 0, 0x00},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(DecodeGroupFunction(c.flags), c.function);
        EXPECT_EQ(EncodeGroupFunction(c.flags, c.function, c.group), c.stored);
    }
    // Catch and interrupt keep the two low edge bits of the old byte and rebuild the rest: 0x03
    // becomes 0x87 as a catch input, and 0xFF becomes 0x83 as an interrupt.
    EXPECT_EQ(EncodeGroupFunction(0x03, gfCatch, 0), 0x87u);
    EXPECT_EQ(EncodeGroupFunction(0xFF, gfInterrupt, 0), 0x83u);
    for (unsigned char model : {16, 17, 18, 19, 20, 22}) {
        EXPECT_TRUE(GroupIsTwoPhaseCapable(0, model));
        EXPECT_FALSE(GroupIsTwoPhaseCapable(1, model));
        EXPECT_EQ(GroupIsTwoPhaseCapable(3, model), model == 18 || model == 20 || model == 22);
    }
}

TEST(LumivexFunctionAreaCodes, PortsFiltersAndPassword)
{
    // Port format 0x16: code 6 reads as 9600, 7 data bits, even parity, one stop bit.
    EXPECT_EQ(BaudRateOfCode(BaudCode(0x16)), 9600u);
    EXPECT_FALSE(EightDataBits(0x16));
    EXPECT_EQ(ParityCode(0x16), 2u);
    EXPECT_FALSE(TwoStopBits(0x16));
    // The baud code sits in the low bits and parity starts at 8: 6 + 2 * 8 is 0x16. In the next
    // case 4 + 1 * 8 is 0x0C, and the two flags add 0x60.
    EXPECT_EQ(EncodeFormat(6, 2, false, false), 0x16u);
    EXPECT_EQ(EncodeFormat(4, 1, true, true), 0x6Cu);
    EXPECT_EQ(BaudRateOfCode(5), 38400u);

    EXPECT_EQ(Port2Protocol(0x11), ptModem);
    EXPECT_EQ(Port2Protocol(0x40), -1);
    EXPECT_EQ(Port2Protocol(0x20), ptLinkMaster);
    EXPECT_EQ(Port2Protocol(0x30), ptLinkSlave);
    EXPECT_EQ(EncodePort2Protocol(ptModem), 0x01u);
    EXPECT_EQ(EncodePort2Protocol(ptLinkSlave), 0x30u);
    EXPECT_EQ(Port1Protocol(0x13), ptUser);
    EXPECT_EQ(Port1Protocol(0x0F), ptMaintenance);
    // The old byte is passed in because its low bits outlive a change of protocol: 0x13 set to
    // maintenance becomes 0x03, not 0.
    EXPECT_EQ(EncodePort1Protocol(0x13, ptUser), 0x13u);
    EXPECT_EQ(EncodePort1Protocol(0x13, ptMaintenance), 0x03u);

    // Bytes and list entries are not the same numbers: entry 0 is byte 0, but byte 3 is entry 1
    // and byte 15 is entry 13.
    for (auto [value, entry] : {std::pair{0u, 0}, {3u, 1}, {15u, 13}}) {
        EXPECT_EQ(FilterEntryOfByte(value), entry);
        EXPECT_EQ(FilterByteOfEntry(entry), value);
    }

    CByteArray area(94, 0);
    area[kProtect] = 1;
    area[kPassword] = 'a';
    area[kPassword + 1] = 0xE9;   // outside 1-127: dropped
    area[kPassword + 2] = 'b';
    EXPECT_EQ(ReadPassword(area), "ab");
    // The characters are still in the block here; the protect byte alone makes the password read
    // as empty.
    area[kProtect] = 0;
    EXPECT_EQ(ReadPassword(area), "");
    WritePassword(area, "abcdefghij", true);
    EXPECT_EQ(std::string(area.begin() + kPassword, area.begin() + kPassword + 8), "abcdefgh");
    // A shorter password must clear what the longer one left, or the old third character would
    // still be read after "xy".
    WritePassword(area, "xy", true);
    EXPECT_EQ(std::string(area.begin() + kPassword, area.begin() + kPassword + 3), std::string("xy\0", 3));
    WritePassword(area, "xy", false);
    EXPECT_EQ(CByteArray(area.begin() + kPassword, area.begin() + kPassword + 8), CByteArray(8, 0));
    EXPECT_FALSE(IsPasswordCharacter('\xE9'));
    EXPECT_FALSE(IsPasswordCharacter('\0'));
    EXPECT_TRUE(IsPasswordCharacter('~'));
}

} // namespace
