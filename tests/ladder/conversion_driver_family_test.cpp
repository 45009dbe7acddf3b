// The whole-program checks on the real PLC families with the real rung conversion and encoder:
// outputs used twice, timers and counters sharing numbers and expansion data on the smallest
// Lumivex.
#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/rung_to_mnemonics.h"
#include "doc_test_support.h"
#include "families/norvet/norvet_models.h"
#include "elements/rung_element.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"

using namespace doc_test;

namespace {

// The reset input of the counter on line 0: a contact and lines on line 1 up to the counter's
// second input.
void AddResetLine(CRung& rung, const std::string& operand)
{
    // Zero stands for no counter found, since column 0 is taken by the contact. If several
    // elements had a second input, the last one in the rung would decide.
    int column = 0;
    for (int k = 0; k < rung.GetItemsInContainer(); ++k)
        if (rung[k]->nInputs() > 1)
            column = rung[k]->GetInPos(1).x;
    // A failed ASSERT leaves only this helper, not the calling test, which would go on with an
    // unfinished rung.
    ASSERT_GT(column, 0);
    std::unique_ptr<CRungElement> contact = MakeRungElement(1001, TWinPoint(0, 1));
    contact->SetOperand(0, operand);
    ASSERT_TRUE(rung.AddRungElement(std::move(contact)));
    // The lines fill the columns strictly between contact and counter: a second input at column 4
    // would get lines at 1, 2 and 3, and one at column 1 none.
    for (int x = 1; x < column; ++x)
        ASSERT_TRUE(rung.AddRungElement(MakeRungElement(1016, TWinPoint(x, 1))));
}

// Runs complete conversions with the real rung converter. The converter and encoder are set
// through free functions and outlive a test, so TearDown clears both to keep them from reaching
// tests that install their own.
class ConversionDriverFamilyTest : public ::testing::Test {
protected:
    TDocEnvironment env;
    TTempFolder folder;

    void SetUp() override { InstallRungConverter(); }
    void TearDown() override
    {
        SetRungConverter(nullptr);
        SetRungEncoder(nullptr);
    }

    std::unique_ptr<CLadder> Make(std::unique_ptr<CPlc> plc, const std::vector<std::vector<TElementSpec>>& rungs)
    {
        auto doc = MakeLadder(std::move(plc), rungs);
        doc->SetFilename(folder.File("prog"));
        return doc;
    }
};

} // namespace

TEST_F(ConversionDriverFamilyTest, SameOutputTwiceOnNorvetWarnsAndWritesTheCode)
{
    auto doc = Make(NewNorvet(), {{{1001, {"I0000"}}, {1003, {"M0010"}}},
                                  {{1001, {"I0001"}}, {1003, {"Q0001"}}},
                                  {{1001, {"I0002"}}, {1003, {"M0010"}}},
                                  {{1014, {}}}});
    EXPECT_TRUE(doc->ConvertLadderToMnemonics(false));
    std::vector<TEntry> entries = Entries(*doc);
    ASSERT_EQ(1u, entries.size()) << Describe(entries);
    // The entry goes to the later of the two rungs driving M0010, rung 2 and not rung 0. It is a
    // warning, so the conversion still returns true and the code file is written.
    EXPECT_EQ(2u, entries[0].rung);
    EXPECT_FALSE(entries[0].error);
    EXPECT_EQ(45, entries[0].help);
    EXPECT_EQ("Same internal relay used in multiple OUT(N) instructions", entries[0].text);
    EXPECT_TRUE(std::filesystem::exists(folder.File("prog.COD")));
    EXPECT_GT(doc->GetRung(1)->GetStartAddressByte(), 0);
}

TEST_F(ConversionDriverFamilyTest, TimerAndCounterShareNumbersOnNorvetAndHalvicOnly)
{
    struct TCase {
        const char* family;
        // A factory rather than a finished PLC, because Make takes ownership and each case needs
        // its own. The lambdas capture nothing, which lets them convert to plain function
        // pointers.
        std::unique_ptr<CPlc> (*make)();
        bool shared;
    };
    for (const TCase& c : {TCase{"Norvet", []() -> std::unique_ptr<CPlc> { return NewNorvet(); }, true},
                           TCase{"Halvic", []() -> std::unique_ptr<CPlc> { return NewHalvic(); }, true},
                           TCase{"Dravon", []() -> std::unique_ptr<CPlc> { return NewSorbel(); }, false}}) {
        SCOPED_TRACE(c.family);
        // The cases share one folder, so a file left by a case that converts would spoil the check
        // below that none was written.
        std::filesystem::remove(folder.File("prog.COD"));
        auto doc = Make(c.make(), {{{1001, {"I0000"}}, {1003, {"Q0000"}}},
                                   {{1001, {"I0001"}}, {1019, {"T005", "10"}}},
                                   {{1001, {"I0002"}}, {1003, {"Q0002"}}},
                                   {{1001, {"I0003"}}, {1023, {"C005", "10"}}},
                                   {{1014, {}}}});
        // Without its second input connected, the counter could cause entries of its own; the
        // checks below rely on the shared number 5 being the only possible complaint.
        AddResetLine(*doc->GetRung(3), "I0004");
        bool ok = doc->ConvertLadderToMnemonics(false);
        std::vector<TEntry> entries = Entries(*doc);
        // Where timers and counters are numbered separately, T005 and C005 may coexist and the
        // program converts without any entry.
        if (!c.shared) {
            EXPECT_TRUE(ok) << Describe(entries);
            EXPECT_TRUE(entries.empty()) << Describe(entries);
            continue;
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(1u, entries.size()) << Describe(entries);
        // Rung 1 takes number 5 first with T005, so the error lands on rung 3, where C005 asks for
        // it again.
        EXPECT_EQ(3u, entries[0].rung);
        EXPECT_TRUE(entries[0].error);
        EXPECT_EQ("Timer/Counter is already used", entries[0].text);
        // The refused rung stays marked as changed, so a later conversion takes it up again.
        EXPECT_TRUE(doc->GetRung(3)->HasChanged());
        EXPECT_FALSE(std::filesystem::exists(folder.File("prog.COD")));
    }
}

TEST_F(ConversionDriverFamilyTest, ExpansionDataOnTheSmallestLumivexIsRefused)
{
    std::unique_ptr<CTesrin> plc = NewTesrin();
    // The model has to be chosen before the move below, after which plc is empty.
    plc->SetPLCExtensionType(CTesrin::Lumivex10);
    auto doc = Make(std::move(plc), {{{1001, {"I0000"}}, {1003, {"Q0000"}}}, {{1014, {}}}});
    auto* ex = new CExData();
    // The range is enabled because the refusal concerns data in use. The rungs themselves are
    // valid, so the single entry can only come from the expansion data.
    ex->Range(0).enabled = true;
    ex->Range(0).quantity = 2;
    doc->SetExData(std::unique_ptr<CExData>(ex));
    EXPECT_FALSE(doc->ConvertLadderToMnemonics(false));
    std::vector<TEntry> entries = Entries(*doc);
    ASSERT_EQ(1u, entries.size()) << Describe(entries);
    EXPECT_EQ("Expansion data cannot be stored in the code of this PLC model", entries[0].text);
    EXPECT_FALSE(std::filesystem::exists(folder.File("prog.COD")));
}
