/*
 * Checks the Norvet and Halvic models side by side: names and codes, instruction tables, valid
 * operands, settings read from INI files and the editor menu. A model's answers depend on its base
 * unit, processor and expansion codes, so tests change these through the setters or an INI file
 * and then ask again. A new object of either model starts as a 14/10 base unit with processor code
 * 0 and a 14/10 expansion. The two models number their base units differently, which is why one
 * INI text can lead to different codes.
 */
#include "families/norvet/norvet_models.h"
#include "families/kvx/kvx_family.h"
#include "families/norvet/norvet_family.h"
#include "families/norvet/norvet_series_operand.h"
#include "ladder/symbol_table.h"
#include "norvet_test_support.h"
#include "plc/main_window_services.h"
#include "support/recording_services.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The walk has its position in the PLC object, not in the caller, so GetFirstCoilName must come
// first and two walks over one object must not be mixed. An empty name ends the walk.
std::vector<std::string> AllCoilNames(CPlc& plc)
{
    std::vector<std::string> names;
    for (std::string n = plc.GetFirstCoilName(); !n.empty(); n = plc.GetNextCoilName())
        names.push_back(n);
    return names;
}

// Button lists end with a 0 entry, which is not counted; a null list counts as empty.
int CountIds(const int* list)
{
    int n = 0;
    while (list && list[n] != 0)
        ++n;
    return n;
}

TEST(NorvetModels, IdentityAndModelCodes)
{
    std::unique_ptr<CNorvet> norvet(NewNorvet());
    std::unique_ptr<CHalvic> halvic(NewHalvic());

    EXPECT_EQ(norvet->GetPlcName(), "Norvet");
    EXPECT_EQ(halvic->GetPlcName(), "Halvic");
    EXPECT_EQ(norvet->GetHelpFileName(), "norvet.hlp");
    EXPECT_EQ(halvic->GetHelpFileName(), "halvic.hlp");
    EXPECT_EQ(norvet->GetRightMouseMenuId(), 5133);
    EXPECT_EQ(halvic->GetRightMouseMenuId(), 5134);
    EXPECT_EQ(norvet->GetMnemonicToLadderProgramName(), "NOSDRO.EXE");
    EXPECT_EQ(halvic->GetMnemonicToLadderProgramName(), "VASDRO.EXE");
    EXPECT_EQ(norvet->GetPlcType(nullptr), "Norvet");
    // For a null argument the Halvic answers with the series name and not with its own.
    EXPECT_EQ(halvic->GetPlcType(nullptr), "Norvet");

    // Both codes stand for a 14/10 base unit: 4 in the Norvet numbering, 7 in the Halvic one.
    EXPECT_EQ(norvet->GetPLCMasterType(), 4);
    EXPECT_EQ(halvic->GetPLCMasterType(), 7);
    for (CNorvetSeriesPlc* plc : {static_cast<CNorvetSeriesPlc*>(norvet.get()), static_cast<CNorvetSeriesPlc*>(halvic.get())}) {
        EXPECT_EQ(plc->GetProcessorType(), 0);
        EXPECT_EQ(plc->GetPLCExtensionType(), 4);
        EXPECT_EQ(plc->GetMaxDeviceNumber(), 31);
        EXPECT_EQ(plc->GetRungCommentMaximumChars(), 44);
        EXPECT_EQ(plc->GetFunctionAreaSize(), 18);
        EXPECT_EQ(plc->GetMaximumCodeFileSizeInByte(), 2044);
        EXPECT_TRUE(plc->HasBitPushCapability());
        EXPECT_EQ(&plc->Family(), &kNorvetFamily);
        EXPECT_NE(&plc->Family(), &kKvxFamily);
        EXPECT_EQ(plc->HelpFileName().substr(plc->HelpFileName().size() - 4), ".hlp");
    }
}

// The text is the base unit, the processor letter in brackets and, after a comma, the expansion.
// Expansion code 1 means none and drops the comma as well; codes 2, 3 and 4 are 06/04, 09/07 and
// 14/10.
TEST(NorvetModels, DetailStrings)
{
    CNorvet norvet;
    EXPECT_EQ(norvet.GetPlcDetailString(), "14/10(N), 14/10");
    norvet.SetPLCExtensionType(1);
    EXPECT_EQ(norvet.GetPlcDetailString(), "14/10(N)");
    norvet.SetPLCMasterType(2);
    norvet.SetProcessorType(1);
    EXPECT_EQ(norvet.GetPlcDetailString(), "06/04(H)");
    // A base code of the other model leaves the name empty, but the processor and the expansion
    // are still shown.
    norvet.SetPLCMasterType(7);   // not a Norvet base unit
    norvet.SetPLCExtensionType(3);
    EXPECT_EQ(norvet.GetPlcDetailString(), "(H), 09/07");

    CHalvic halvic;
    EXPECT_EQ(halvic.GetPlcDetailString(), "14/10(N), 14/10");
    halvic.SetPLCMasterType(6);
    halvic.SetPLCExtensionType(2);
    EXPECT_EQ(halvic.GetPlcDetailString(), "09/07(N), 06/04");
    // 4 is the Norvet code for 14/10 and has no name among the Halvic base units.
    halvic.SetPLCMasterType(4);
    EXPECT_EQ(halvic.GetPlcDetailString(), "(N), 06/04");
}

// The sizes agree with the differences checked below: 62 names less ANR1, plus CMP2, TXD, RXD and
// CMACRO, make 65.
TEST(NorvetModels, CoilTables)
{
    CNorvet norvet;
    CHalvic halvic;
    const auto norvetNames = AllCoilNames(norvet);
    const auto halvicNames = AllCoilNames(halvic);
    ASSERT_EQ(norvetNames.size(), 62u);
    ASSERT_EQ(halvicNames.size(), 65u);
    EXPECT_EQ(norvetNames.front(), "A");
    EXPECT_EQ(norvetNames.back(), "MACRO");
    EXPECT_EQ(halvicNames.back(), "CMACRO");
    // Halvic: CMP2, TXD and RXD come after HSC3 and before MACRO.
    const auto hsc3 = std::find(halvicNames.begin(), halvicNames.end(), "HSC3");
    ASSERT_NE(hsc3, halvicNames.end());
    EXPECT_EQ(*(hsc3 + 1), "CMP2");
    EXPECT_EQ(*(hsc3 + 2), "TXD");
    EXPECT_EQ(*(hsc3 + 3), "RXD");
    EXPECT_EQ(*(hsc3 + 4), "MACRO");

    // Codes held by one model, by both and by neither, so a table wired to the wrong model would
    // fail.
    const struct { unsigned coilType; bool norvetHas, halvicHas; } membership[] = {
        {1081, true, false}, {1089, false, true}, {1090, false, true}, {1261, false, true}, {1052, true, true},
        {1036, true, true}, {1200, false, false},
    };
    for (const auto& m : membership) {
        EXPECT_EQ(norvet.IsValidInstructionCode(m.coilType), m.norvetHas) << m.coilType;
        EXPECT_EQ(halvic.IsValidInstructionCode(m.coilType), m.halvicHas) << m.coilType;
    }
    // The 06/04 base unit refuses ANR1 only.
    norvet.SetPLCMasterType(2);
    // 1081 was valid with the 14/10 base unit above, so the answer depends on the base unit set at
    // the time and not on the table alone.
    EXPECT_FALSE(norvet.IsValidInstructionCode(1081));
    EXPECT_TRUE(norvet.IsValidInstructionCode(1080));

    EXPECT_EQ(norvet.GetValidDataType(1052u), 1);
    EXPECT_EQ(norvet.GetValidDataType(1001u), 0);
    EXPECT_EQ(norvet.GetValidDataType(1089u), 254);   // not in the Norvet table
    // The lookup by name answers 0 for CMP2, unlike the 254 given for a missing code, so a caller
    // cannot use one value for "not found" in both.
    EXPECT_EQ(norvet.GetValidDataType(std::string("CMP2")), 0);
    EXPECT_EQ(halvic.GetValidDataType(std::string("IMOVN")), 1);
    EXPECT_EQ(halvic.GetHelpId(1261u), 802);
    EXPECT_EQ(halvic.GetCoilDescription(1261u), "Comm.Macro (CWRD/CWWT)");
    EXPECT_EQ(norvet.GetCoilDescription(std::string("SFR")), "Forward Shift Register (SFR)");
    EXPECT_EQ(norvet.CoilIdFromCoilName("CC>="), 1027u);
    EXPECT_EQ(norvet.CoilNameFromCoilId(1084), "A/D");
}

TEST(NorvetModels, ButtonListsAndPlcTypeByte)
{
    CNorvet norvet;
    CHalvic halvic;
    EXPECT_EQ(CountIds(norvet.GetBasicInstructionButtonList()), 20);
    // Compares the pointers: both models return the same basic list, while the advanced lists
    // differ in length and content.
    EXPECT_EQ(norvet.GetBasicInstructionButtonList(), halvic.GetBasicInstructionButtonList());
    EXPECT_EQ(CountIds(halvic.GetAdvancedInstructionButtonList()), 20);
    EXPECT_EQ(CountIds(norvet.GetAdvancedInstructionButtonList()), 18);
    EXPECT_EQ(norvet.GetAdvancedInstructionButtonList()[1], 5576);
    EXPECT_EQ(halvic.GetAdvancedInstructionButtonList()[1], 5692);

    // Shorter than the position to be written and filled with 9, which shows that the array grows
    // to 233 bytes and keeps its old contents.
    CByteArray bytes(3, 9);
    // The model goes into byte 232, as 1 for Halvic and 0 for Norvet.
    halvic.SetPlcType(&bytes);
    ASSERT_EQ(bytes.size(), 233u);
    EXPECT_EQ(bytes[232], 1);
    EXPECT_EQ(bytes[0], 9);
    norvet.SetPlcType(&bytes);
    EXPECT_EQ(bytes[232], 0);
}

// The device number is byte 15 of the function area. Writing extends a short area just far enough,
// to 16 bytes; reading from a short or null area gives 0.
TEST(NorvetSeries, FunctionAreaDeviceNumberAndOctalHelper)
{
    CNorvet plc;
    CByteArray area(2, 0);
    plc.SetFunctionAreaDeviceNumber(&area, 7);
    ASSERT_EQ(area.size(), 16u);
    EXPECT_EQ(area[15], 7);
    EXPECT_EQ(plc.GetFunctionAreaDeviceNumber(&area), 7);
    CByteArray shortArea;
    EXPECT_EQ(plc.GetFunctionAreaDeviceNumber(&shortArea), 0);
    EXPECT_EQ(plc.GetFunctionAreaDeviceNumber(nullptr), 0);
    // A null area is accepted, and nothing is written.
    plc.SetFunctionAreaDeviceNumber(nullptr, 3);
}

// Validity depends on the hardware set: I20 needs the expansion unit and is refused once the
// expansion code is 1, and D100 is valid on the Halvic but not on the Norvet.
TEST(NorvetSeries, AllocationNumbersFollowTheModel)
{
    CNorvet norvet;
    EXPECT_TRUE(norvet.IsAllocationNumberValid(std::string("I20")));   // expansion 14/10
    norvet.SetPLCExtensionType(1);
    EXPECT_FALSE(norvet.IsAllocationNumberValid(std::string("I20")));
    EXPECT_FALSE(norvet.IsAllocationNumberValid(std::string("D100")));
    CHalvic halvic;
    EXPECT_TRUE(halvic.IsAllocationNumberValid(std::string("D100")));

    CNorvetSeriesOperand op("D100");
    std::string error;
    EXPECT_FALSE(norvet.IsAllocationNumberValid(&op, error));
    EXPECT_EQ(error, "Allocation number 'D100' is not valid for the selected PLC");
    // The check also takes a plain COperand, not just the series' own operand class.
    COperand plain("T31");
    EXPECT_TRUE(norvet.IsAllocationNumberValid(&plain, error));
}

// The caller owns the operand returned, and an empty text gives null, so the result must be tested
// before use.
TEST(NorvetSeries, LookupAllocationNumberResolvesTagsAndMayAnswerNothing)
{
    CNorvet plc;
    CSymbolTable symbols;
    symbols.Add("Pump", "main pump", "Q0005");
    EXPECT_EQ(plc.LookupAllocationNumber(&symbols, ""), nullptr);
    std::unique_ptr<COperand> tag(plc.LookupAllocationNumber(&symbols, "Pump"));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->GetText(), "Q0005");
    // The code belongs to the allocation number behind the tag: Q0005 is 200 + 5.
    EXPECT_EQ(tag->GetOperandCode(), 205);
    // No symbol table is needed for a direct number, and the lower-case letter comes back as a
    // capital.
    std::unique_ptr<COperand> direct(plc.LookupAllocationNumber(nullptr, "d12"));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->GetText(), "D12");
    EXPECT_NE(dynamic_cast<CNorvetSeriesOperand*>(direct.get()), nullptr);
}

// A bit operand can be used as a word only if the number 10 higher, the next group of eight,
// exists too. M0280 fails because M0290 would be past the last ordinary relay, and a constant is
// no operand of this kind.
TEST(NorvetSeries, WordAccessOfBitOperands)
{
    CNorvet plc;
    const struct { const char* text; bool word; } cases[] = {
        {"Q0004", true},    // Q0014 lies in 12..17
        {"I0000", true},    // I0010 exists on a 14/10
        {"I0007", true},    // I0017 lies in 15..17
        {"M0280", false},   // the last group before the special relays
        {"M0000", true},
        {"D0010", true},
        {"R000", true},
        {"12", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plc.IsWordAccess(COperand(c.text)), c.word) << c.text;
    // The same input changes its answer with the hardware: base code 2 is the 06/04 unit, and
    // expansion code 1 means none.
    plc.SetPLCMasterType(2);
    plc.SetPLCExtensionType(1);
    EXPECT_FALSE(plc.IsWordAccess(COperand("I0000")));   // no I0010 on a 06/04 without expansion
}

TEST(NorvetModels, ReadSettingsOfAnImportedLadder)
{
    TTempSettings settings;
    // Every Write below replaces this one file, so the path stays good for all the reads.
    const auto ini = (settings.Folder() / "old.INI").string();

    settings.Write("old.INI",
                   "[PLC Configuration]\nBase Unit (PLC)=09/07\nProcessor Type=(H)\nExpansion Unit=\n"
                   "[Preferences]\nCOM Port=COM3\n");
    CNorvet norvet;
    // The names are turned into the codes of the model that reads them: 09/07 is 3 here and 6 for
    // the Halvic below. An expansion key that is present but empty gives 1, no expansion.
    norvet.ReadSettings(ini);
    EXPECT_EQ(norvet.GetPLCMasterType(), 3);
    EXPECT_EQ(norvet.GetProcessorType(), 1);
    EXPECT_EQ(norvet.GetPLCExtensionType(), 1);
    // Ports are numbered from 0, so COM3 is 2.
    EXPECT_EQ(norvet.GetComPort(), 2);
    CHalvic halvic;
    halvic.ReadSettings(ini);
    EXPECT_EQ(halvic.GetPLCMasterType(), 6);

    settings.Write("old.INI", "[PLC Configuration]\nBase Unit (PLC)=06/04\n[Preferences]\nCOM Port=COM10\n");
    CHalvic unchanged;
    unchanged.SetComPort(3);
    unchanged.ReadSettings(ini);
    // The Halvic has no 06/04 base unit, so the unknown name leaves its code at 7.
    EXPECT_EQ(unchanged.GetPLCMasterType(), 7);
    EXPECT_EQ(unchanged.GetProcessorType(), 0);
    EXPECT_EQ(unchanged.GetPLCExtensionType(), 4);   // key absent: unchanged
    EXPECT_EQ(unchanged.GetComPort(), 0);            // an invalid port falls back to COM1

    for (const char* bad : {"COMX", "COM5", "COM0", "com2x"}) {
        settings.Write("old.INI", std::string("[Preferences]\nCOM Port=") + bad + "\n");
        CNorvet plc;
        // Set to another port first, so that a 0 afterwards shows a real fallback and not the
        // starting value.
        plc.SetComPort(2);
        plc.ReadSettings(ini);
        EXPECT_EQ(plc.GetComPort(), 0) << bad;
    }
    CNorvet missing;
    missing.SetComPort(2);
    missing.ReadSettings((settings.Folder() / "none.INI").string());
    // Even without a file the port falls back to 0, while the base unit keeps its code.
    EXPECT_EQ(missing.GetComPort(), 0);
    EXPECT_EQ(missing.GetPLCMasterType(), 4);
}

// Two sources are compared: the PLC's own defaults, and the same values overlaid with the section
// of the chosen port. Only COM2 has a section here, so 19200 and odd parity may appear for port 1
// alone.
TEST(NorvetSeries, DefaultPortParametersValidateThePort)
{
    TTempSettings settings;
    const struct { const char* value; short port; } cases[] = {
        {"COM2", 1}, {"COM4", 3}, {"COM5", 0}, {"COMX", 0}, {"COM10", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        settings.Write("Varnolt.ini", std::string("[Preferences]\nCOM Port=") + c.value +
                                          "\n[COM2]\nBaudRate=19200\nParity=ODD\n");
        CNorvet plc;
        // Not a valid port, so an output left unwritten cannot pass for COM1.
        short port = -9;
        std::string baud, data, parity, stop;
        plc.GetPlcDefaultComParameter(port, baud, data, parity, stop);
        EXPECT_EQ(port, c.port) << c.value;
        EXPECT_EQ(baud, "9600");
        EXPECT_EQ(data, "7");
        EXPECT_EQ(stop, "1");
        plc.GetDefaultComParameter(port, baud, data, parity, stop);
        EXPECT_EQ(port, c.port) << c.value;
        EXPECT_EQ(baud, c.port == 1 ? "19200" : "9600") << c.value;
        // The file's word ODD is reduced to its first letter.
        EXPECT_EQ(parity, c.port == 1 ? "O" : "E") << c.value;
    }
}

// A menu item is hidden when the hardware set does not support it: the ANR1 item goes with the
// 06/04 base unit, which also refuses that instruction, and the Halvic communication item goes
// with processor code 1.
TEST(NorvetModels, PopupMenuItemsFollowTheModel)
{
    TRecordingMainWindowServices services;
    SetMainWindowServices(&services);
    CNorvet norvet;
    norvet.CustomizeLadderEditorPopupMenu();
    EXPECT_EQ(services.PopupItemVisible("PopupNorvetANR1"), 1);
    norvet.SetPLCMasterType(2);
    // The setter does not update the menu, so it has to be customized again after each change.
    norvet.CustomizeLadderEditorPopupMenu();
    EXPECT_EQ(services.PopupItemVisible("PopupNorvetANR1"), 0);
    CHalvic halvic;
    halvic.CustomizeLadderEditorPopupMenu();
    EXPECT_EQ(services.PopupItemVisible("PopupHalvicUserComm"), 1);
    halvic.SetProcessorType(1);
    halvic.CustomizeLadderEditorPopupMenu();
    EXPECT_EQ(services.PopupItemVisible("PopupHalvicUserComm"), 0);
    // The registered pointer refers to a local object, so it has to be cleared before the test
    // returns.
    SetMainWindowServices(nullptr);
}

} // namespace

namespace {

// Calls the operations through the model objects, which shows that each model passes its own type
// on: byte 2 is 0 for Norvet and 1 for Halvic.
TEST(NorvetSeries, CodeImageAndFunctionAreaOperationsAreWired)
{
    CNorvet norvet;
    CHalvic halvic;
    CByteArray area;
    norvet.InitializeFunctionAreaSettings(&area);
    ASSERT_EQ(area.size(), 18u);
    EXPECT_EQ(area[2], 0);
    halvic.InitializeFunctionAreaSettings(&area);
    ASSERT_EQ(area.size(), 18u);
    EXPECT_EQ(area[2], 1);
    norvet.InitializeFunctionAreaSettings(nullptr);

    // The answer is an image size that holds the program, not the program's own length: 100 bytes
    // take a 508-byte image, and 2000 take 2044.
    EXPECT_EQ(norvet.GetCodeFileSizeInByte(100), 508);
    EXPECT_EQ(norvet.GetCodeFileSizeInByte(2000), 2044);
    CByteArray head(18, 0), body(10, 0);
    norvet.SetCodeFileSize(head, 1020);
    // Byte 3 holds a size code and not the size itself, 1 standing for the 1020-byte image.
    EXPECT_EQ(head[3], 1);
    std::string line = "stale";
    // The text is cleared even when there is no function area to read.
    norvet.FUN05ProcessingModeSelection(nullptr, line);
    EXPECT_EQ(line, "");
}

} // namespace
