// The Dravon family class: identity, its one coil table and the function-area defaults.
#include <gtest/gtest.h>

#include <memory>

#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_family.h"
#include "families/tesrin/tesrin_family.h"

// Pins the fixed facts of the PLC object that NewSorbel returns: its names and sizes, the answers
// its coil table gives, and the bytes it writes as function-area defaults. Each test builds its
// own object and owns it through a unique_ptr, so no state passes between them. The family is
// compared by address, which means the PLC must hand out the one shared kSorbelFamily object, not
// an equal copy.
TEST(Sorbel, Identity)
{
    std::unique_ptr<CSorbel> plc(NewSorbel());
    EXPECT_EQ(plc->GetPlcName(), "Dravon");
    EXPECT_EQ(plc->GetHelpFileName(), "Dravon.hlp");
    EXPECT_EQ(plc->GetFunctionAreaSize(), 768);
    EXPECT_EQ(plc->GetMaximumCodeFileSizeInByte(), 64768);
    EXPECT_EQ(&plc->Family(), &kSorbelFamily);
    EXPECT_NE(dynamic_cast<CNorvetSeriesPlc*>(plc.get()), nullptr);
    EXPECT_NE(&plc->Family(), &kTesrinFamily);
    EXPECT_EQ(plc->GetLabelPoints(), 256);
    EXPECT_EQ(plc->GetPlcTypeName(7), "DRZ-08");
    EXPECT_EQ(plc->GetPlcTypeName(8), "");
}

TEST(Sorbel, CoilTableAnswersDataTypesAndHelp)
{
    std::unique_ptr<CSorbel> plc(NewSorbel());
    // The data types are a bit mask, so 5 means bits 0 and 2, and 15 means all four. A coil type
    // outside the table, such as 1287 below, answers 254 instead.
    const struct {
        unsigned int coilType;
        unsigned char dataTypes;
        int help;
    } rows[] = {{1111, 5, 1083}, {1113, 1, 1083}, {1135, 2, 1089}, {1101, 5, 1081}, {1097, 15, 1078},
                {1107, 10, 1054}, {1137, 3, 1090}, {1131, 0, 227}, {1260, 0, 803}, {1119, 0, 1084},
                {1120, 0, 1084}, {1106, 1, 1053}, {1134, 2, 1089}};
    for (const auto& row : rows) {
        EXPECT_EQ(plc->GetValidDataType(row.coilType), row.dataTypes) << row.coilType;
        EXPECT_EQ(plc->GetHelpId(row.coilType), row.help) << row.coilType;
    }
    EXPECT_EQ(plc->GetValidDataType(1287u), 254);   // ZRN is a Lumivex instruction
    EXPECT_FALSE(plc->IsValidInstructionCode(1287));
    EXPECT_TRUE(plc->IsValidInstructionCode(1261));
    EXPECT_EQ(plc->CoilIdFromCoilName("NSET"), 1097u);
}

TEST(Sorbel, FunctionAreaDefaults)
{
    std::unique_ptr<CSorbel> plc(NewSorbel());
    CByteArray area;
    plc->InitializeFunctionAreaSettings(&area);
    // Stops the test before the indexing below if the call did not grow the empty array to its
    // full size.
    ASSERT_EQ(area.size(), 768u);
    EXPECT_EQ(area[8], 0x0A);
    EXPECT_EQ(area[9], 0xD0);
    EXPECT_EQ(area[301], 1);
    EXPECT_EQ(area[305], 0x88);
    // Index 361, the last byte of entry 14 when four-byte entries start at 302; index 305 above is
    // the same byte of entry 0.
    EXPECT_EQ(area[302 + 4 * 14 + 3], 0x88);
    EXPECT_EQ(area[364], 0xFF);
    EXPECT_EQ(area[383], 0xFF);
    EXPECT_EQ(area[414], 4);
    EXPECT_EQ(area[477], 0x32);
    EXPECT_EQ(area[490 + 5], 0x13);
    EXPECT_EQ(area[508], 0xFF);
    EXPECT_EQ(area[509], 0);
    EXPECT_EQ(area[585], 8);
    EXPECT_EQ(area[767], 0);
}
