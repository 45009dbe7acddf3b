// The whole-program conversion: the checks against the rest of the program, capacity, failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "doc_test_support.h"
#include "elements/basic/instruction_limits.h"
#include "elements/box_elements.h"
#include "elements/mnemonic.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"

using namespace doc_test;

namespace {

// An output-side instruction of a coil type without its own class in these tests.
template <int Type>
class TStandIn : public COneInputElements {
public:
    // The template argument fixes the coil type at compile time, which lets one class play several
    // instructions. The position is passed on unchanged to the base class.
    explicit TStandIn(TWinPoint position) : COneInputElements(position) {}
    // Types other than 1121 and 1260 answer DISP, including 1012 and 1078 used below. A message
    // that names a 1012 element SOT or SOTU/SOTD therefore did not take the name from the element.
    std::string GetCoilName() const override { return Type == 1121 ? "CDISP" : Type == 1260 ? "PID" : "DISP"; }
    std::string GetCoilDescription() const override { return GetCoilName(); }
    uint16_t GetCoilType() const override { return Type; }
    int GetHelpId() const override { return 99; }
};

// Make only builds the document and names its file. Unlike a test that assigns machine code
// itself, these tests leave conversion, checks, addresses and writing to ConvertLadderToMnemonics,
// and can still change the PLC or the rungs before calling it.
class ConversionDriverTest : public ::testing::Test {
protected:
    std::unique_ptr<CLadder> Make(TDocPlc* plc, const std::vector<std::vector<TElementSpec>>& rungs)
    {
        auto doc = MakeLadder(plc, rungs);
        doc->SetFilename(folder.File("prog"));
        return doc;
    }
    TDocEnvironment env;
    TTempFolder folder;
};

} // namespace

TEST_F(ConversionDriverTest, CleanProgramWritesItsCodeFile)
{
    auto* plc = new TDocPlc();
    auto doc = Make(plc, {{{1001, {"X0"}}, {1003, {"Y0"}}}, {{1014, {}}}});
    ASSERT_TRUE(doc->ConvertLadderToMnemonics(false));
    EXPECT_EQ(1, plc->mnemonicChecks);
    EXPECT_FALSE(doc->GetRung(0)->HasChanged());
    EXPECT_EQ(0, doc->GetRung(0)->GetStartAddressByte());
    // X0 and Y0 take two bytes each, so the second rung starts at byte 4, which is address 2 when
    // counted in words. The file size is halved in the same way, from 256 bytes to 128.
    EXPECT_EQ(4, doc->GetRung(1)->GetStartAddressByte());
    EXPECT_EQ(2, doc->GetRung(1)->GetStartAddress());
    EXPECT_EQ(256, doc->GetCodeFileSizeInByte());
    EXPECT_EQ(128, doc->GetCodeFileSize());
    EXPECT_EQ(256, std::filesystem::file_size(folder.File("prog.COD")));
}

// Each model counts its SOT, SOTU and SOTD instructions against its own limit: the program at the
// limit converts, one more is refused naming the instructions as the model calls them.
TEST_F(ConversionDriverTest, EachModelCountsItsSingleOutputsAgainstItsOwnLimit)
{
    struct Case {
        const char* name;
        int limit;
        const char* shown;
    };
    // The expected limits are written out here instead of being asked from the production code, so
    // that a changed limit shows up as a failure.
    auto expected = [](const TModelRow& model) -> Case {
        const std::string name = model.name;
        if (name == "Dravon")
            return {model.name, 4096, "SOTU/SOTD"};
        if (name == "Lumivex")
            return {model.name, model.extension == 16 ? 512 : 3072, "SOTU/SOTD"};
        if (name == "Norvet" || name == "Halvic")
            return {model.name, 512, "SOTU/SOTD"};
        // The two comparisons are joined before the conditional applies: both Jorvan names give
        // 256 and the remaining models 96.
        return {model.name, name == "Jorvan (QXC)" || name == "Jorvan (QXD)" ? 256 : 96, "SOT"};
    };
    for (const TModelRow& model : EveryModel()) {
        SCOPED_TRACE(model.Label());
        const Case c = expected(model);
        auto* plc = new TDocPlc();
        plc->name = model.name;
        plc->SetExtension(model.extension);
        plc->maximumCode = 100000;   // room for every one of them
        auto doc = Make(plc, {});
        // Runs up to and including the limit, so there is one rung more than allowed. The new
        // document already has its first rung, hence no append for r = 0.
        for (int r = 0; r <= c.limit; ++r) {
            if (r > 0)
                doc->AppendRung();
            CRung* rung = doc->GetRung(static_cast<unsigned short>(r));
            // The instruction goes into the last column, the output side of the rung.
            rung->AddRungElement(std::make_unique<TStandIn<1012>>(TWinPoint(rung->GetLadderColumns() - 1, 0)));
            rung->SetChanged(true);
        }
        doc->GetRung(0)->SetIsRungCommented(true);   // exactly at the limit: accepted
        doc->ClearConversionErrors();
        EXPECT_TRUE(doc->ConvertLadderToMnemonics(false)) << Describe(Entries(*doc));

        doc->GetRung(0)->SetIsRungCommented(false);   // one over: the last one is refused
        // The rung was commented out during the first run, so it is marked as changed to have it
        // converted now.
        doc->GetRung(0)->SetChanged(true);
        // Clears the entries of the run before, so that those counted below belong to this one.
        doc->ClearConversionErrors();
        EXPECT_FALSE(doc->ConvertLadderToMnemonics(false));
        const std::vector<TEntry> entries = Entries(*doc);
        ASSERT_EQ(entries.size(), 1u) << Describe(entries);
        // With a limit of 96 the rungs are 0 to 96, and the single entry names rung 96, the one
        // that goes over. The rungs before it are not blamed.
        EXPECT_EQ(entries[0].rung, static_cast<unsigned>(c.limit));
        EXPECT_EQ(entries[0].text, std::string(c.shown) + " instruction over the limit");
    }
}

TEST_F(ConversionDriverTest, NinthCharacterDisplayIsOverTheLimit)
{
    auto doc = Make(new TDocPlc(), {});
    // Ten rungs with the first commented out leave nine displays, on rungs 1 to 9. Eight are
    // allowed, so the ninth, on rung 9, is reported.
    for (int r = 0; r < 10; ++r) {
        if (r > 0)
            doc->AppendRung();
        CRung* rung = doc->GetRung(static_cast<unsigned short>(r));
        rung->AddRungElement(std::make_unique<TStandIn<1121>>(TWinPoint(rung->GetLadderColumns() - 1, 0)));
        rung->SetChanged(true);
    }
    doc->GetRung(0)->SetIsRungCommented(true);   // not counted
    doc->ClearConversionErrors();
    EXPECT_FALSE(doc->ConvertLadderToMnemonics(false));
    std::vector<TEntry> entries = Entries(*doc);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(9u, entries[0].rung);
    EXPECT_EQ("CDISP instruction over the limit", entries[0].text);
    EXPECT_EQ(-1, entries[0].help);
    EXPECT_TRUE(entries[0].error);
    EXPECT_EQ(7, entries[0].column);
}

// The conversion counts PID instructions against each model's limit, the one its edit dialog
// checks: 8 on the Lumivex-20Tr and Lumivex-24, 14 on the other Lumivex models, 42 elsewhere.
TEST_F(ConversionDriverTest, PidLimitIsEachModelsOwnAndTheOneTheDialogsUse)
{
    for (const TModelRow& model : EveryModel()) {
        SCOPED_TRACE(model.Label());
        const bool lumivex = std::string(model.name) == "Lumivex";
        // The conditions nest from left to right: models other than Lumivex get 42, extensions 18
        // and 19 get 8, and the remaining Lumivex models 14.
        const int limit = !lumivex ? 42 : model.extension == 18 || model.extension == 19 ? 8 : 14;
        auto* plc = new TDocPlc();
        plc->name = model.name;
        plc->SetExtension(model.extension);
        // Ties the expected number to the function that supplies the limit, before the conversion
        // is measured against the same number.
        ASSERT_EQ(limit, GetPidInstructionLimit(plc));
        auto doc = Make(plc, {});
        for (int r = 0; r <= limit; ++r) {
            if (r > 0)
                doc->AppendRung();
            CRung* rung = doc->GetRung(static_cast<unsigned short>(r));
            rung->AddRungElement(std::make_unique<TStandIn<1260>>(TWinPoint(rung->GetLadderColumns() - 1, 0)));
            rung->SetChanged(true);
        }
        doc->GetRung(0)->SetIsRungCommented(true);   // exactly at the limit: accepted
        doc->ClearConversionErrors();
        doc->ConvertLadderToMnemonics(false);
        // (The test family lists no PID: each rung also says so, which is not at stake here.)
        const std::string overLimit = "PID instruction over the limit";
        // Reads the entry list afresh at each call, so the same lambda serves both runs. Counting
        // by text leaves out the other entries that these rungs produce.
        auto overLimitCount = [&] {
            std::vector<TEntry> entries = Entries(*doc);
            return std::count_if(entries.begin(), entries.end(), [&](const TEntry& e) { return e.text == overLimit; });
        };
        EXPECT_EQ(0, overLimitCount()) << limit;

        doc->GetRung(0)->SetIsRungCommented(false);   // one over
        doc->GetRung(0)->SetChanged(true);
        doc->ClearConversionErrors();
        EXPECT_FALSE(doc->ConvertLadderToMnemonics(false));
        // Unlike the single outputs, each rung with a PID is reported once the total is too high:
        // a limit of 8 gives 9 entries. The false result above would also come from the unlisted
        // coil, so this count is the real check.
        EXPECT_EQ(limit + 1, overLimitCount()) << limit;
    }
}

TEST_F(ConversionDriverTest, DuplicateLabelIsReportedOnTheSecond)
{
    // With 64 label points the repeated 3 is an error, while a PLC with 0 label points skips the
    // check and the same program converts.
    for (int points : {64, 0}) {
        SCOPED_TRACE(points);
        auto* plc = new TDocPlc();
        plc->labelPoints = points;
        auto doc = Make(plc, {{{1132, {"3"}}}, {{1001, {"X0"}}, {1003, {"Y0"}}}, {{1132, {"3"}}}, {{1132, {"4"}}}});
        std::vector<TEntry> entries;
        bool ok = doc->ConvertLadderToMnemonics(false);
        entries = Entries(*doc);
        if (points == 0) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(entries.empty());
            continue;
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(1u, entries.size());
        // Rung 0 keeps label 3 and rung 2 is blamed for the repetition; label 4 on rung 3 is
        // unaffected.
        EXPECT_EQ(2u, entries[0].rung);
        EXPECT_EQ("Label number duplicated", entries[0].text);
        const CRung& third = *doc->GetRung(2);
        // Finds the label element by its type, as its place among the rung's elements is not fixed
        // here. The entry must carry that element's help number.
        for (int k = 0; k < third.GetItemsInContainer(); ++k)
            if (third[k]->GetCoilType() == 1132) {
                EXPECT_EQ(third[k]->GetHelpId(), entries[0].help);
            }
    }
}

TEST_F(ConversionDriverTest, ProgramAtCapacityWithoutEndDoesNotFit)
{
    // The family counts its 18 function-area bytes into the program size.
    for (bool withEnd : {true, false}) {
        SCOPED_TRACE(withEnd);
        auto* plc = new TDocPlc();
        // Rung 0 and the completed rung 1 take four bytes each and fill this exactly. The two
        // bytes reserved for END bring the need to 18 + 10 = 28 against 26.
        plc->maximumCode = 18 + 8;
        std::vector<std::vector<TElementSpec>> rungs = {{{1001, {"X0"}}, {1003, {"Y0"}}}};
        if (withEnd)
            rungs.push_back({{1014, {}}});
        else
            rungs.push_back({{1001, {"X1"}}});
        auto doc = Make(plc, rungs);
        if (!withEnd) {
            // One more line in the last rung: 8 bytes, exactly the capacity, but no END.
            doc->GetRung(1)->AddRungElement(MakeRungElement(1003, TWinPoint(doc->GetRung(1)->GetLadderColumns() - 1, 0)));
        } else {
            // The limit is lowered after the document was built, which works because the
            // conversion reads it when it runs. The program needs exactly 24 bytes, and an exact
            // fit is accepted.
            plc->maximumCode = 18 + 6;   // X0, Y0, END
        }
        bool ok = doc->ConvertLadderToMnemonics(false);
        std::vector<TEntry> entries = Entries(*doc);
        if (withEnd) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(entries.empty());
            continue;
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(1u, entries.size());
        // The entry goes to the last rung, where the program outgrows the PLC.
        EXPECT_EQ(1u, entries[0].rung);
        EXPECT_EQ("Program size exceeds PLC capacity", entries[0].text);
    }
}

TEST_F(ConversionDriverTest, ExceptionInAStepFailsOnRungZero)
{
    auto* plc = new TDocPlc();
    // Makes the family throw while machine code is being assigned, after the document has been
    // built normally.
    plc->throwOnMachineCode = true;
    auto doc = Make(plc, {{{1001, {"X0"}}, {1003, {"Y0"}}}, {{1001, {"X1"}}, {1003, {"Y1"}}}});
    EXPECT_FALSE(doc->ConvertLadderToMnemonics(false));
    std::vector<TEntry> entries = Entries(*doc);
    ASSERT_EQ(1u, entries.size());
    // An exception belongs to no particular rung, so it is entered once, on rung 0, with its text
    // after the fixed opening. It must not leave the conversion, and no code file may appear.
    EXPECT_EQ(0u, entries[0].rung);
    EXPECT_TRUE(entries[0].error);
    EXPECT_EQ("The conversion stopped: machine code failed", entries[0].text);
    EXPECT_FALSE(std::filesystem::exists(folder.File("prog.COD")));
}

TEST_F(ConversionDriverTest, ShortFunctionAreaFailsWithTheCodeFileName)
{
    auto doc = Make(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}});
    // Ten bytes are fewer than the 18 the frame needs, so the code file is refused. The user sees
    // the same entry as for a failed write, although the disk is not at fault.
    doc->GetFunctionAreaSettingsData()->resize(10);
    // Prepares the answer in advance, so that a message box raised during the conversion does not
    // wait for a user.
    MessageBoxes().Answer(mrOk);
    EXPECT_FALSE(doc->ConvertLadderToMnemonics(false));
    std::vector<TEntry> entries = Entries(*doc);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(0u, entries[0].rung);
    EXPECT_EQ("Error writing file '" + folder.File("prog.COD") + "'", entries[0].text);
}

TEST_F(ConversionDriverTest, UnwritableFolderStopsBeforeTheCodeFile)
{
    auto doc = Make(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}});
    // The subfolder is never created, so a file cannot be opened there.
    doc->SetFilename(folder.File("missing/prog"));
    MessageBoxes().Answer(mrOk);
    // Empties the log, so that the count of one below covers the conversion alone.
    MessageBoxes().ClearLog();
    EXPECT_FALSE(doc->ConvertLadderToMnemonics(false));
    ASSERT_EQ(1u, MessageBoxes().Count());
    EXPECT_EQ("Error Message", MessageBoxes().Last().caption);
    std::vector<TEntry> entries = Entries(*doc);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Error writing file '" + folder.File("missing/prog.COD") + "'", entries[0].text);
}

TEST_F(ConversionDriverTest, UnknownCoilAndIllegalBranch)
{
    auto* plc = new TDocPlc();
    // The family now has no bit push, which makes the BPS added below illegal.
    plc->bitPush = false;
    auto doc = Make(plc, {{{1001, {"X0"}}, {1003, {"Y0"}}}});
    CRung* rung = doc->GetRung(0);
    rung->AddRungElement(std::make_unique<TStandIn<1078>>(TWinPoint(3, 0)));   // not in the family's table
    // Wraps the usual test conversion and appends two mnemonics, so the branch comes from the list
    // and not from the drawn rung.
    SetRungConverter([](CRung& r, CSymbolTable* s, CLadder& l) {
        ConvertRungForTest(r, s, l);
        r.GetMnemonicList()->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), "BPS"));
        r.GetMnemonicList()->Add(std::make_unique<CMnemonic>(TWinPoint(5, 0), "AND", "X1"));
        return true;
    });
    EXPECT_FALSE(doc->ConvertLadderToMnemonics(false));
    std::vector<TEntry> entries = Entries(*doc);
    // The unknown coil does not end the checks; the branch is still examined, and both problems
    // are reported in one run.
    ASSERT_EQ(2u, entries.size());
    // The list keeps its order: by line, column, help context.
    EXPECT_EQ("The coil 'DISP' is not valid for the selected PLC", entries[0].text);
    EXPECT_EQ(77, entries[0].help);
    EXPECT_EQ(3, entries[0].column);
    EXPECT_EQ("Illegal Branch", entries[1].text);
    EXPECT_EQ(31, entries[1].help);
    // The branch is reported at column 5, the place of the AND after the BPS, and not at column 0
    // where the BPS itself stands.
    EXPECT_EQ(5, entries[1].column);
    // A rung that fails its checks loses its mnemonic list, so no later step can use a faulty one.
    EXPECT_EQ(nullptr, rung->GetMnemonicList());
}

TEST_F(ConversionDriverTest, InstructionNumberFromDialogSkipsTheEditedElement)
{
    auto doc = Make(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}, {{1001, {"X1"}}, {1003, {"Y0"}}}});
    CRungElement* edited = doc->GetRung(1)->ItemAt(doc->GetRung(1)->GetItemsInContainer() - 2);
    std::string message;
    doc->SetCurrentRung(1);
    // The current rung and position tell the check which stored element is being edited, so these
    // must be set before the call.
    doc->SetCurrentInPos(edited->GetInPos());
    // The Y0 on rung 0 counts as one and the edited element as another: 2 is over a limit of 1 but
    // fits the limit of 2 below. Counting the edited element twice would give 3 and refuse both.
    EXPECT_FALSE(doc->CheckInstructionNumber(edited, edited->GetCoilType(), "Y0", 1, message, true));
    EXPECT_EQ(edited->GetCoilName() + "Y0 instruction over the limit", message);
    message.clear();
    EXPECT_TRUE(doc->CheckInstructionNumber(edited, edited->GetCoilType(), "Y0", 2, message, false));
    EXPECT_TRUE(message.empty());
}

TEST_F(ConversionDriverTest, FailedCurrentRungConversionLeavesTheRungToConvertAgain)
{
    auto doc = Make(new TDocPlc(), {{{1001, {"X0"}}, {1003, {"Y0"}}}, {{1001, {"X1"}}, {1003, {"Y1"}}}});
    ASSERT_TRUE(doc->ConvertLadderToMnemonics(false));
    // Records where rung 1 starts while rung 0 contributes its four bytes; the end of the test
    // compares against this.
    ASSERT_EQ(4, doc->GetRung(1)->GetStartAddressByte());
    CRung* rung = doc->GetRung(0);
    ASSERT_FALSE(rung->HasChanged());

    // An element the family does not know: the check fails and drops the rung's list.
    ASSERT_TRUE(rung->AddRungElement(std::make_unique<TStandIn<1078>>(TWinPoint(3, 0))));
    doc->SetCurrentRung(0);
    EXPECT_FALSE(doc->ConvertCurrentRungToMnemonics());
    EXPECT_EQ(nullptr, rung->GetMnemonicList());
    // The mark must be set again, because the list is gone. A rung without a list that counted as
    // unchanged would be passed over by the next full conversion.
    EXPECT_TRUE(rung->HasChanged());

    // Put right, the whole program converts that rung again and its code stays in the file.
    ASSERT_TRUE(rung->DeleteElementAt(TWinPoint(3, 0)));
    ASSERT_TRUE(doc->ConvertLadderToMnemonics(false));
    ASSERT_NE(nullptr, rung->GetMnemonicList());
    // If rung 0 had been left out, rung 1 would start at byte 0 instead of 4.
    EXPECT_EQ(4, doc->GetRung(1)->GetStartAddressByte());
}
