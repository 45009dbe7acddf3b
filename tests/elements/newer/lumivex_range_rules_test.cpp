// The Lumivex range rules of the newer instructions' dialogs, applied through the family's check.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "elements/basic/lumivex_range_rules.h"
#include "families/tesrin/tesrin.h"

namespace {

// The first row whose operand fails its rule, 0 when every row passes.
int FirstFailingRow(CTesrin& plc, uint16_t coilType, const std::string (&rows)[6], std::string& error)
{
    for (const TLumivexRangeRule& rule : GetLumivexRangeRules(coilType))
        if (!plc.OperandRangeCheck(rows[rule.row], rule.count, rule.unit, error))
            return rule.row;
    return 0;
}

} // namespace

TEST(LumivexRangeRules, RowsCountsAndUnitsOfTheDialogs)
{
    std::unique_ptr<CTesrin> plc(NewTesrin());
    plc->SetPLCExtensionType(CTesrin::Lumivex40);
    std::string error;

    // PID: 27 words from S1 and 8 bits from S2.
    const std::string pidOk[6] = {"", "D1273", "M1270", "D0", "D0", "D0"};
    EXPECT_EQ(FirstFailingRow(*plc, 1260, pidOk, error), 0);
    const std::string pidLate[6] = {"", "D1274", "M0", "D0", "D0", "D0"};
    EXPECT_EQ(FirstFailingRow(*plc, 1260, pidLate, error), 1);
    EXPECT_EQ(error, "Allocation number 'D1274' is not valid for the selected PLC");

    // ZRN: row 3 over 2 bits.
    const std::string zrn[6] = {"1", "D0", "D0", "M1277", "", ""};
    EXPECT_EQ(FirstFailingRow(*plc, 1287, zrn, error), 3);

    // ICMP>= checks S1 to S3 only; D1 outside the range passes.
    const std::string icmp[6] = {"", "D0", "D1", "D2", "M9999", ""};
    EXPECT_EQ(FirstFailingRow(*plc, 1102, icmp, error), 0);

    // No rule for NRS, DTDV or the Dravon instructions.
    EXPECT_TRUE(GetLumivexRangeRules(1098).empty());
    EXPECT_TRUE(GetLumivexRangeRules(1117).empty());
    EXPECT_TRUE(GetLumivexRangeRules(1097).empty());
}
