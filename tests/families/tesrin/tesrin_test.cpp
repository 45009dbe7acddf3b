// The Lumivex family class: its model-dependent coil tables, identity, function-area defaults and
// the block range check of instruction operands.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "families/norvet/norvet_models.h"
#include "families/plc_factory.h"
#include "families/sorbel/sorbel_family.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_family.h"
#include "tesrin_test_support.h"

// Model numbers and limits are read from fresh objects, so a changed default model shows up here
// first. The family is compared by address: Family() must return the one shared kTesrinFamily
// object, and an equal copy would fail. Label points and code size belong to the model rather than
// the class, as the 64 for type 16 and the 32168 for type 22 show.
TEST(Tesrin, NewObjectIsALumivex24)
{
    std::unique_ptr<CTesrin> plc(NewTesrin());
    EXPECT_EQ(plc->GetPLCExtensionType(), 19);
    EXPECT_EQ(plc->GetPlcName(), "Lumivex");
    EXPECT_EQ(plc->GetHelpFileName(), "Lumivex.hlp");
    EXPECT_EQ(plc->GetFunctionAreaSize(), 94);
    EXPECT_EQ(&plc->Family(), &kTesrinFamily);
    EXPECT_NE(dynamic_cast<CNorvetSeriesPlc*>(plc.get()), nullptr);
    EXPECT_NE(&plc->Family(), &kSorbelFamily);
    EXPECT_EQ(plc->GetFunctionAreaDeviceNumber(nullptr), 255);
    EXPECT_EQ(plc->GetMaximumCodeFileSizeInByte(), 27968);
    EXPECT_EQ(plc->GetLabelPoints(), 128);
    EXPECT_EQ(Lumivex(16)->GetLabelPoints(), 64);
    EXPECT_EQ(Lumivex(22)->GetMaximumCodeFileSizeInByte(), 32168);
    EXPECT_EQ(plc->GetPlcTypeName(3), "LMZ-A24");
    EXPECT_EQ(plc->GetPlcTypeName(5), "");
    EXPECT_FALSE(plc->IsBookType());
}

TEST(Tesrin, ModelNames)
{
    // Both name functions take the raw byte and must agree. Types 21 and 0 have no name of their
    // own and fall back to "Lumivex-24". For 0 this differs from building a model from the byte,
    // which gives the limits of type 16.
    const struct {
        unsigned char type;
        const char* name;
    } names[] = {{16, "Lumivex-10"}, {17, "Lumivex-16"}, {18, "Lumivex-20Tr"}, {19, "Lumivex-24"},
                 {20, "Lumivex-40"}, {22, "Lumivex-20Ry"}, {21, "Lumivex-24"}, {0, "Lumivex-24"}};
    for (const auto& n : names) {
        EXPECT_EQ(CTesrin::GetLumivexTypeName(n.type), n.name);
        EXPECT_EQ(LumivexSubModelName(n.type), n.name);
    }
}

TEST(Tesrin, TheModelChoosesTheCoilTable)
{
    struct TCase {
        unsigned int coilType;
        unsigned char dataTypes[4];   // on types 16 (and 17), 18, 19, 20 (and every other)
    };
    // 254: not in the table (the dialog offers the element's own type).
    const TCase cases[] = {
        {1113, {1, 1, 1, 1}},         // HTOA
        {1111, {1, 1, 1, 1}},         // HTOB
        {1135, {254, 2, 2, 2}},       // CVXTY
        {1260, {254, 0, 0, 0}},       // PID
        {1268, {254, 0, 254, 0}},     // PULS
        {1096, {254, 254, 254, 1}},   // BMOV
        {1102, {254, 254, 254, 3}},   // ICMP>=
        {1287, {254, 254, 254, 0}},   // ZRN
        {1105, {1, 1, 1, 1}},         // ROOT
        {1098, {254, 254, 254, 254}}, // NRS is a Dravon instruction
    };
    // The order must match the four columns of dataTypes, since t indexes both arrays. Swapping
    // two entries here would compare a model with another model's expectations.
    const unsigned char types[] = {16, 18, 19, 20};
    for (int t = 0; t < 4; ++t) {
        auto plc = Lumivex(types[t]);
        for (const TCase& c : cases)
            EXPECT_EQ(plc->GetValidDataType(c.coilType), c.dataTypes[t]) << c.coilType << " on " << int(types[t]);
        EXPECT_EQ(plc->IsValidInstructionCode(1287), types[t] == 20);
    }
    // Types 17 and 22 have no column above, so they are sampled: 17 must refuse 1260 as type 16
    // does, and 22 must accept 1287 as type 20 does.
    EXPECT_TRUE(Lumivex(17)->IsValidInstructionCode(1113));
    EXPECT_FALSE(Lumivex(17)->IsValidInstructionCode(1260));
    EXPECT_TRUE(Lumivex(22)->IsValidInstructionCode(1287));
    EXPECT_EQ(Lumivex(22)->GetHelpId(1113u), 1404);
    EXPECT_EQ(Lumivex(22)->CoilNameFromCoilId(1102), "ICMP>=");
}

TEST(Tesrin, FunctionAreaDefaults)
{
    auto plc = Lumivex(20);
    // The area starts with the wrong size and stale sevens, so the initializer has to resize it to
    // 94 bytes and also overwrite what was there. Byte 2 proves the second part: it must change
    // from 7 to the model type, 20.
    CByteArray area(3, 7);
    plc->InitializeFunctionAreaSettings(&area);
    ASSERT_EQ(area.size(), 94u);
    EXPECT_EQ(area[2], 20);
    EXPECT_EQ(area[6], 0xFF);
    EXPECT_EQ(area[8], 0xFF);
    EXPECT_EQ(area[19], 0xFF);
    EXPECT_EQ(area[20], 0);
    EXPECT_EQ(area[21], 0xFF);
    EXPECT_EQ(area[28], 3);
    EXPECT_EQ(area[34], 50);
    EXPECT_EQ(area[39], 0x13);
    EXPECT_EQ(area[84], 0xFF);
    EXPECT_EQ(area[93], 0);

    // Two different values are planted in the neighbouring bytes 6 and 7, so the test fails if the
    // clearing resets one of them and leaves the other.
    area[6] = 4;
    area[7] = 5;
    CTesrin::ClearStopResetInput(area);
    EXPECT_EQ(area[6], 0xFF);
    EXPECT_EQ(area[7], 0xFF);
}

TEST(Tesrin, OperandRangeCheckKeepsBlocksInsideOneArea)
{
    struct TCase {
        unsigned char type;
        const char* operand;
        const char* count;
        int unit;
        bool passes;
    };
    // An empty count stands for one unit, and the whole block has to fit, not just its first
    // number. D1290 with 10 units of type 3 ends at D1299 and passes, while 11 would need D1300
    // and fails. On type 22 both D1999 and D2000 exist, yet two units from D1999 fail because the
    // block would cross from one area into the next.
    const TCase cases[] = {
        {19, "", "", 3, true},
        {19, "100", "5", 11, true},
        {19, "-5", "", 3, true},
        {19, "I0", "", 3, true},
        {19, "I10", "", 3, false},
        {19, "I30", "", 3, true},
        {19, "I100", "", 3, false},
        {19, "I0", "2", 3, true},
        {19, "I0", "", 11, false},
        {16, "I0", "", 3, true},
        {17, "Q0", "2", 3, false},
        {16, "I0", "", 11, false},
        {17, "Q30", "", 1, false},
        {20, "I0", "", 11, true},
        {20, "Q0", "", 11, false},
        {20, "Q30", "", 11, true},
        {19, "M1270", "", 3, false},
        {19, "m0", "2", 11, true},
        {19, "D1290", "10", 3, true},
        {19, "D1290", "11", 3, false},
        {22, "D1999", "2", 3, false},
        {22, "D7999", "2", 3, false},
        {22, "D2000", "27", 3, true},
        {19, "M7990", "", 3, false},
        {19, "D10", "16", 1, true},
        {16, "D399", "17", 1, false},
        {19, "M8150", "8", 1, true},
        {19, "M8150", "9", 1, false},
        {19, "L0001", "", 3, false},
        {16, "T31", "", 3, true},
        {16, "T32", "", 3, false},
    };
    for (const TCase& c : cases) {
        // A new PLC and a new active window are made per row because the check takes its ranges
        // from the active window. With the window missing, the rows for types 16, 17, 20 and 22
        // would be judged by the Lumivex-24's ranges.
        auto plc = Lumivex(c.type);
        TActiveLadderPlc active(plc.get());
        std::string error = "left alone";
        EXPECT_EQ(plc->OperandRangeCheck(c.operand, c.count, c.unit, error), c.passes)
            << c.operand << " x" << c.count << " unit " << c.unit << " on " << int(c.type);
        // On success the check empties the error text, so "left alone" must be gone. An empty
        // operand is the exception: it passes without the text being touched.
        if (c.passes) {
            EXPECT_TRUE(error.empty() || std::string(c.operand).empty());
        }
    }

    std::string error;
    // The operand is given in lower case but the message shows 'I10', so the text is put in upper
    // case before it is reported. No window is active at this point, and the Lumivex-24 ranges
    // that then apply match the object's own model.
    EXPECT_FALSE(Lumivex(19)->OperandRangeCheck("i10", "", CTesrin::UnitWords, error));
    EXPECT_EQ(error, "Allocation number 'I10' is not valid for the selected PLC");
    error = "kept";
    EXPECT_TRUE(Lumivex(19)->OperandRangeCheck("", "3", CTesrin::UnitBits, error));
    EXPECT_EQ(error, "kept");
    // A count far beyond any model is refused, not wrapped round.
    EXPECT_FALSE(Lumivex(19)->OperandRangeCheck("M0", "99999999999", CTesrin::UnitDoubleWords, error));
}

// The model that applies is the active ladder window's Lumivex; without one (or with a PLC of
// another family there) the Lumivex-24's ranges apply, whatever PLC object is asked.
TEST(Tesrin, OperandRangeCheckFollowsTheActiveLadderWindow)
{
    auto forty = Lumivex(CTesrin::Lumivex40);
    std::string error;
    EXPECT_FALSE(forty->OperandRangeCheck("D2000", "", CTesrin::UnitWords, error)) << "no window: Lumivex-24";
    TActiveLadderPlc active(forty.get());
    EXPECT_TRUE(forty->OperandRangeCheck("D2000", "", CTesrin::UnitWords, error));
    CNorvet norvet;
    // The same question that passed a moment ago now fails, although the object asked is
    // unchanged. Code that calls the check has to set the active window first.
    active.Set(&norvet);
    EXPECT_FALSE(forty->OperandRangeCheck("D2000", "", CTesrin::UnitWords, error)) << "another family: Lumivex-24";
    auto ten = Lumivex(CTesrin::Lumivex10);
    active.Set(ten.get());
    // D399 and D400 straddle the end of the Lumivex-10's registers. The Lumivex-40 object is the
    // one asked, so the refusal of D400 can come from nothing but the window's model.
    EXPECT_FALSE(forty->OperandRangeCheck("D400", "", CTesrin::UnitBits, error));
    EXPECT_TRUE(forty->OperandRangeCheck("D399", "", CTesrin::UnitBits, error));
}

TEST(Tesrin, EveryModelRowAnswersTheSameQueries)
{
    const struct {
        unsigned char type;
        long capacity;
        int labels, menu, buttons;
        long emptyProgram;
    } rows[] = {
        {16, 5232, 64, 5173, 16, 432},   {17, 15968, 128, 5173, 16, 968}, {18, 27968, 128, 5173, 20, 968},
        {19, 27968, 128, 5173, 20, 968}, {20, 32168, 128, 5174, 20, 968}, {22, 32168, 128, 5174, 20, 968},
        // Any other byte becomes a model with all of that model's facts: 0 to 5 number the models
        // from 16, the rest are the Lumivex-24 they are named.
        {21, 27968, 128, 5173, 20, 968}, {0, 5232, 64, 5173, 16, 432},
    };
    for (const auto& r : rows) {
        auto plc = Lumivex(r.type);
        // The type is cast to int for the failure message because a stream prints an unsigned char
        // as a character, which would be unreadable for values such as 16.
        EXPECT_EQ(plc->GetMaximumCodeFileSizeInByte(), r.capacity) << int(r.type);
        EXPECT_EQ(plc->GetLabelPoints(), r.labels) << int(r.type);
        EXPECT_EQ(plc->GetRightMouseMenuId(), r.menu) << int(r.type);
        EXPECT_EQ(plc->GetTotalCodeSize(0), r.emptyProgram) << int(r.type);
        int buttons = 0;
        // The button list carries no length; a zero entry ends it. A list without that zero would
        // send this loop past its end.
        for (const int* b = plc->GetAdvancedInstructionButtonList(); *b; ++b)
            ++buttons;
        EXPECT_EQ(buttons, r.buttons) << int(r.type);
    }
}

// Older ladder files name their elements by kind; a Lumivex takes the instructions its model has
// and leaves the others out (no element) rather than drawing them as contacts.
TEST(Tesrin, ElementKindsOfOlderLadderFiles)
{
    // A coilType of 0 means that no element is made. The codes need a lookup, since no fixed
    // offset fits: kind 3 gives 1003, 15 gives 1016 and 73 gives 1090. Kind 62 shows the model's
    // part in it, with 1078 on types 19 and 20 but 0 on type 16.
    const struct {
        unsigned char type;
        unsigned short kind;
        int coilType;
    } cases[] = {
        {19, 1, 1001},  {19, 3, 1003},  {19, 0, 1000},  {19, 15, 1016}, {19, 18, 1019},
        {19, 28, 1052}, {19, 48, 1072}, {19, 73, 1090}, {19, 74, 1091},
        {19, 11, 1012}, {19, 26, 0},    {19, 60, 0},    {19, 75, 0},    {19, 99, 0},
        {16, 62, 0},    {19, 62, 1078}, {20, 62, 1078},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lumivex(c.type)->GetGenericCoilCode(c.kind), c.coilType)
            << "kind " << c.kind << " on " << int(c.type);
}

TEST(Tesrin, OperandEndNumbersPerModel)
{
    EXPECT_EQ(Lumivex(16)->GetOperandEndNo(4), 317);
    // An index without an end number answers -1, and this depends on the model as well as on the
    // index. A caller that uses the result as an upper bound has to expect it.
    EXPECT_EQ(Lumivex(16)->GetOperandEndNo(26), -1);
    EXPECT_EQ(Lumivex(18)->GetOperandEndNo(2), 187);
    EXPECT_EQ(Lumivex(19)->GetOperandEndNo(2), 107);
    EXPECT_EQ(Lumivex(20)->GetOperandEndNo(8), 1299);
    EXPECT_EQ(Lumivex(20)->GetOperandEndNo(99), -1);
}

TEST(Tesrin, CodeImageNamesItsModelAndIsCheckedByItsCheckValue)
{
    std::unique_ptr<CTesrin> plc(NewTesrin());
    // Too short for the large layout: the small model.
    plc->AnalizePlcExtentionCode(CByteArray(900, 20));
    // Byte 876 exists in these 900 bytes and holds 20, yet the answer is 16: the length is judged
    // before that byte is believed.
    EXPECT_EQ(plc->GetPLCExtensionType(), 16);

    // These images carry no valid check value, so the model bytes decide. A 16 at byte 340 wins
    // even with 20 at byte 876; otherwise byte 876 is used, where a small number counts from 16,
    // so 2 gives 18. The unlisted 21 becomes 19.
    const struct {
        uint8_t at340, at876;
        unsigned char model;
    } models[] = {{16, 20, 16}, {0, 20, 20}, {0, 2, 18}, {0, 21, 19}, {0, 22, 22}};
    for (const auto& m : models) {
        CByteArray image(1000, 0);
        image[340] = m.at340;
        image[876] = m.at876;
        plc->AnalizePlcExtentionCode(image);
        EXPECT_EQ(plc->GetPLCExtensionType(), m.model);
    }

    // A large-layout image with a correct check value, then one byte changed.
    CByteArray image(1200, 0x5A);
    image[876] = 20;
    image[959] = 0;
    image[960] = 0;
    CByteArray tail;
    // The range starts at 876, just after the two bytes that will hold the result, so storing the
    // value there does not alter what it was computed from. It is stored low byte first. Changes
    // to bytes 876 to 1199 have to be made before this call.
    const unsigned value = plc->CalculateCRCC(876, 1199, image, tail);
    image[874] = static_cast<uint8_t>(value & 0xFF);
    image[875] = static_cast<uint8_t>(value >> 8);
    EXPECT_TRUE(plc->CheckCodFile(1200, image));
    // Checking the file also sets the model: the object was left at 22 by the loop above and now
    // reads 20 from byte 876.
    EXPECT_EQ(plc->GetPLCExtensionType(), 20);
    image[1100] ^= 1;
    EXPECT_FALSE(plc->CheckCodFile(1200, image));
    // Ten bytes end long before the check value's place at 874, so the image has to be refused by
    // its length.
    CByteArray tiny(10, 0);
    EXPECT_FALSE(plc->CheckCodFile(10, tiny));

    EXPECT_EQ(plc->GetCodeFileSizeInByte(1234), 1234);
    plc->SetPLCExtensionType(16);
    EXPECT_EQ(plc->GetTotalCodeSize(0), 432);
    plc->SetPLCExtensionType(19);
    EXPECT_EQ(plc->GetTotalCodeSize(0), 968);
}

// In a large image byte 340 is a counter's control byte: a whole image names the model of the
// layout it is whole in, whatever that byte holds. Opening a code file sets the model this way.
TEST(Tesrin, AWholeLargeImageNamesItsOwnLayoutsModel)
{
    for (const unsigned char model : {CTesrin::Lumivex20Tr, CTesrin::Lumivex24, CTesrin::Lumivex40}) {
        std::unique_ptr<CTesrin> maker(NewTesrin());
        maker->SetPLCExtensionType(model);
        // With a function area of 94 bytes the frame is 874 + 94 = 968, the size reported for an
        // empty program. The 64 bytes added next are the program, giving an image of 1032 bytes.
        const long frame = 874 + maker->GetFunctionAreaSize();
        const long size = frame + 64;
        CByteArray image(static_cast<std::size_t>(size), 0);
        image[876] = model;
        const long program = size - frame;
        // The program length goes in as three bytes, low byte first: 64 becomes 64, 0, 0. It has
        // to be in place before the check value is set, because these bytes lie in the range that
        // value covers.
        image[877] = static_cast<uint8_t>(program & 0xFF);
        image[878] = static_cast<uint8_t>((program >> 8) & 0xFF);
        image[879] = static_cast<uint8_t>((program >> 16) & 0xFF);
        image[340] = CTesrin::Lumivex10;   // reads like the small layout's model byte
        CByteArray tail;
        maker->SetCrccOrSumcheckCode(image, tail, size);
        // The rest of the test means something only for a whole image, so a failure here stops it
        // at once instead of reporting a wrong model later.
        ASSERT_EQ(ProbeLumivexCodeImage(image).verdict, TCodeImageVerdict::Whole) << int(model);

        std::unique_ptr<CTesrin> reader(NewTesrin());
        reader->AnalizePlcExtentionCode(image);
        EXPECT_EQ(reader->GetPLCExtensionType(), model);
        const TCodeImageLayout& layout = reader->Family().codeImage;
        ASSERT_NE(layout.readModel, nullptr);
        // The model is moved away first, since the reader already holds the right one from the
        // call above and readModel could otherwise pass without doing anything.
        reader->SetPLCExtensionType(CTesrin::Lumivex10);
        layout.readModel(*reader, image);
        EXPECT_EQ(reader->GetPLCExtensionType(), model);
    }
}
