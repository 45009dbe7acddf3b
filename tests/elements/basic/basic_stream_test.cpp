// File records of the basic elements: every class reads back what it wrote, the counters' record
// keeps one byte per coordinate, and damaged or unstorable records fail cleanly.
#include <gtest/gtest.h>

#include <memory>

#include "../element_test_support.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "elements/basic/two_input_elements.h"
#include "platform/system/file.h"

namespace {

using namespace element_test::record_bytes;

constexpr uint8_t kFileVersion = kVersion;

// The coil types whose classes live in this folder (DUMMY stands for 1028, 1029 and 1032).
const int kBasicCoilTypes[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013,
                               1014, 1015, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1030, 1031,
                               1033, 1034, 1051, 1073, 1074, 1075, 1076, 1077, 1080, 1081, 1092, 1093, 1094,
                               1095, 1132, 1133};

// Elements meant for reading are made at the origin, so a position that was never read would
// differ from the stored one.
std::unique_ptr<CRungElement> MakeStreamed(int coilType, TWinPoint position = TWinPoint(0, 0))
{
    return MakeRungElement(coilType, position);
}

} // namespace

TEST(BasicStreams, EveryClassReadsBackWhatItWrote)
{
    for (int coilType : kBasicCoilTypes) {
        SCOPED_TRACE("coil type " + std::to_string(coilType));
        TTempFile temp;
        auto written = MakeStreamed(coilType, TWinPoint(6, 3));
        // Each operand gets a text of its own, M0010 and then M0011, so two operands read in the
        // wrong order would be noticed.
        for (int i = 0; i < written->nOperands(); ++i)
            written->SetOperand(i, "M00" + std::to_string(10 + i));
        ASSERT_TRUE(Write(*written, temp));

        auto read = MakeStreamed(coilType);
        ASSERT_TRUE(Read(*read, temp));
        for (int i = 0; i < written->nInputs(); ++i)
            EXPECT_EQ(read->GetInPos(static_cast<uint8_t>(i)), written->GetInPos(static_cast<uint8_t>(i)));
        EXPECT_EQ(read->GetOutPos(), written->GetOutPos());
        ASSERT_EQ(read->nOperands(), written->nOperands());
        for (int i = 0; i < written->nOperands(); ++i)
            EXPECT_EQ(read->GetOperand(i), written->GetOperand(i));

        // Nothing is left over: the reader took the whole record.
        TFile file(temp.Path(), fmOpenRead);
        // Reading a second time into the same element must replace its contents and again stop
        // exactly at the end.
        ASSERT_TRUE(read->ReadStream(kFileVersion, file));
        EXPECT_EQ(file.Tell(), file.Size());
    }
}

TEST(BasicStreams, RecordLayouts)
{
    // Each coordinate is two bytes with the low one first, so 4 is stored as 4, 0. Every record
    // except the counters' starts with these eight bytes.
    const Bytes base = {4, 0, 1, 0, 5, 0, 1, 0};  // in-pos (4, 1), out-pos (5, 1) as u16
    struct TCase {
        int coilType;
        std::vector<std::string> operands;
        Bytes bytes;
    } cases[] = {
        // counters: one byte per coordinate of the four positions, no base record
        {1034, {"C001", "100"}, Join({{4, 1, 4, 2, 4, 3, 5, 1}, Text("C001"), Text("100")})},
        {1023, {"C002", "5"}, Join({{4, 1, 4, 2, 4, 3, 5, 1}, Text("C002"), Text("5")})},
        {1019, {"T5", "50"}, Join({base, Text("T5"), Text("50")})},
        {1026, {"C5", "7"}, Join({base, Text("C5"), Text("7")})},
        {1002, {"X0003"}, Join({base, Text("X0003")})},
        {1030, {"610"}, Join({base, Text("610")})},
        {1014, {}, base},
        // ADJ's dialog slot is never stored
        {1077, {}, base},
        // advanced record: array version, count, texts, data type, repeat flags
        {1073, {"D10"}, Join({base, {1, 0, 0, 0, 1, 0, 0, 0}, Text("D10"), {0, 0}})},
    };
    // The bytes are compared exactly. A round trip alone would miss a change made to the writer
    // and the reader alike, which would make existing files unreadable.
    for (const TCase& c : cases) {
        SCOPED_TRACE("coil type " + std::to_string(c.coilType));
        TTempFile temp;
        auto element = MakeStreamed(c.coilType, TWinPoint(4, 1));
        for (std::size_t i = 0; i < c.operands.size(); ++i)
            element->SetOperand(static_cast<int>(i), c.operands[i]);
        ASSERT_TRUE(Write(*element, temp));
        EXPECT_EQ(temp.ReadBytes(), c.bytes);
    }
}

TEST(BasicStreams, CounterRecordIsTheSameInEveryVersion)
{
    TTempFile temp;
    temp.WriteBytes(Join({{4, 1, 4, 2, 4, 3, 5, 1}, Text("C001"), Text("100")}));
    // The version passed in must not change how a counter is read, although it does change the
    // base record of other elements, as the timer test below shows.
    for (uint8_t version : {uint8_t{3}, uint8_t{4}, uint8_t{7}}) {
        auto cud = MakeStreamed(1034);
        ASSERT_TRUE(Read(*cud, temp, version));
        EXPECT_EQ(cud->GetInPos(0), TWinPoint(4, 1));
        EXPECT_EQ(cud->GetInPos(1), TWinPoint(4, 2));
        EXPECT_EQ(cud->GetInPos(2), TWinPoint(4, 3));
        EXPECT_EQ(cud->GetOutPos(), TWinPoint(5, 1));
        EXPECT_EQ(cud->GetOperand(0), "C001");
        EXPECT_EQ(cud->GetOperand(1), "100");
    }
}

TEST(BasicStreams, TimerReadsTheOlderOneByteBaseRecord)
{
    TTempFile temp;
    // In version 3 the base record is four single bytes: input (2, 3), then output (3, 3). The
    // texts follow in the same form as in later versions.
    temp.WriteBytes(Join({{2, 3, 3, 3}, Text("T7"), Text("20")}));
    auto timer = MakeStreamed(1020);
    ASSERT_TRUE(Read(*timer, temp, 3));
    EXPECT_EQ(timer->GetInPos(0), TWinPoint(2, 3));
    EXPECT_EQ(timer->GetOutPos(), TWinPoint(3, 3));
    EXPECT_EQ(timer->GetOperand(0), "T7");
    EXPECT_EQ(timer->GetOperand(1), "20");
}

TEST(BasicStreams, ShortRecordsFail)
{
    // The records break off at different depths: inside the positions, between two operands, and
    // inside a text whose length says 9 while a single character follows. Each one must make the
    // read fail.
    struct TCase {
        const char* what;
        int coilType;
        Bytes bytes;
    } cases[] = {
        {"timer ending after operand 0", 1019, Join({{4, 0, 1, 0, 5, 0, 1, 0}, Text("T5")})},
        {"comparison inside its base record", 1094, {4, 0, 1}},
        {"counter inside its positions", 1023, {4, 1, 4, 2, 4}},
        {"counter ending after operand 0", 1033, Join({{4, 1, 4, 2, 4, 3, 5, 1}, Text("C001")})},
        {"counter with a cut text", 1024, Join({{4, 1, 4, 2, 4, 3, 5, 1}, {9, 0, 0, 0, 'R'}})},
        {"contact without its text", 1001, {4, 0, 1, 0, 5, 0, 1, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTempFile temp;
        temp.WriteBytes(c.bytes);
        auto element = MakeStreamed(c.coilType);
        EXPECT_FALSE(Read(*element, temp));
    }
}

TEST(BasicStreams, CounterBeyondLine255IsRefusedNotCut)
{
    struct TCase {
        const char* what;
        int coilType;
        TWinPoint at;
    } cases[] = {
        {"first input on line 256", 1023, TWinPoint(1, 256)},
        {"second input on line 256", 1023, TWinPoint(1, 255)},
        {"third input on line 256", 1034, TWinPoint(1, 254)},
        {"output in column 256", 1024, TWinPoint(255, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTempFile temp;
        auto element = MakeStreamed(c.coilType, c.at);
        auto* counter = dynamic_cast<CTwoInputElements*>(element.get());
        ASSERT_NE(counter, nullptr);
        EXPECT_FALSE(counter->GetStoreError().empty());
        EXPECT_NE(counter->GetStoreError().find(counter->GetCoilName()), std::string::npos);
        EXPECT_FALSE(Write(*element, temp));
        // The check comes before the first byte is written, so a refused counter leaves no partial
        // record behind.
        EXPECT_TRUE(temp.ReadBytes().empty());
    }

    // The last position that still fits; a two-line counter's unused third input does not count.
    TTempFile temp;
    auto cnt = MakeStreamed(1023, TWinPoint(254, 254));
    EXPECT_TRUE(dynamic_cast<CTwoInputElements&>(*cnt).GetStoreError().empty());
    ASSERT_TRUE(Write(*cnt, temp));
    const Bytes bytes = temp.ReadBytes();
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{254, 254, 254, 255, 254, 0, 255, 254}));
}
