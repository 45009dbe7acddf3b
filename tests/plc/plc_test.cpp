#include "plc/main_window_services.h"
#include "plc/plc.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "support/test_plc_family.h"
#include "support/line_settle.h"

#include <deque>
#include <vector>

#include "dialogs/online/plc_start_stop.h"
#include "platform/ui/form.h"

#include "platform/system/message_box.h"
#include "plc/link/communication_data.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"

#include <gtest/gtest.h>

namespace {

// Rows take their names and descriptions from the string table (the Norvet instruction texts).
const CoilTableEntry kSmallTable[] = {
    {1270, 1001, 1001, 1271, 0},     // A
    {1330, 1019, 1047, 1331, 0},     // TIM
    {1280, 1052, 1039, 0, ValidDataType::Word},   // MOV, no description
    {kCoilTableEnd, 0, 0, 0, 0},
};

TEST(PlcCoilTable, QueriesAgainstATable)
{
    TTestPlc plc;
    plc.UseCoilTable(kSmallTable);
    EXPECT_TRUE(plc.IsValidInstructionCode(1019));
    EXPECT_TRUE(plc.IsValidInstructionCode(1036));   // power rails and lines need no row
    EXPECT_TRUE(plc.IsValidInstructionCode(1016));
    EXPECT_FALSE(plc.IsValidInstructionCode(1002));
    EXPECT_TRUE(plc.IsValidCoilName("TIM"));
    EXPECT_FALSE(plc.IsValidCoilName("tim"));
    EXPECT_EQ(plc.CoilIdFromCoilName("MOV"), 1052u);
    EXPECT_EQ(plc.CoilIdFromCoilName("XYZ"), 0xFFFFu);
    EXPECT_EQ(plc.CoilNameFromCoilId(1001), "A");
    EXPECT_EQ(plc.CoilNameFromCoilId(999), "");
    EXPECT_EQ(plc.GetCoilDescription(1019u), "100-msec Timer (TIM)");
    EXPECT_EQ(plc.GetCoilDescription(std::string("A")), "Normally Open");
    EXPECT_EQ(plc.GetCoilDescription(1052u), "");
    EXPECT_EQ(plc.GetHelpId(1019u), 1047);
    EXPECT_EQ(plc.GetHelpId(std::string("MOV")), 1039);
    EXPECT_EQ(plc.GetHelpId(2000u), 0xFFFF);
    EXPECT_EQ(plc.GetValidDataType(1052u), ValidDataType::Word);
    EXPECT_EQ(plc.GetValidDataType(2000u), 254);   // the two overloads differ for a missing row
    EXPECT_EQ(plc.GetValidDataType(std::string("XYZ")), 0);
}

TEST(PlcCoilTable, NoTableAnswersTheEmptyValues)
{
    TTestPlc plc;
    EXPECT_FALSE(plc.IsValidInstructionCode(1036));
    EXPECT_FALSE(plc.IsValidCoilName("A"));
    EXPECT_EQ(plc.CoilIdFromCoilName("A"), 0xFFFFu);
    EXPECT_EQ(plc.GetValidDataType(1001u), 0);
    EXPECT_EQ(plc.GetHelpId(1001u), 0xFFFF);
    EXPECT_EQ(plc.GetFirstCoilName(), "");
}

TEST(PlcCoilTable, NameCursorStopsAtTheEndUntilRestarted)
{
    TTestPlc plc;
    plc.UseCoilTable(kSmallTable);
    EXPECT_EQ(plc.GetFirstCoilName(), "A");
    EXPECT_EQ(plc.GetNextCoilName(), "TIM");
    EXPECT_EQ(plc.GetNextCoilName(), "MOV");
    EXPECT_EQ(plc.GetNextCoilName(), "");
    EXPECT_EQ(plc.GetNextCoilName(), "");
    EXPECT_EQ(plc.GetFirstCoilName(), "A");
}

// The PLC and its port's settings take a port name by one rule: "COM1".."COM4" in either case;
// anything else leaves the port as it was.
TEST(PlcPortAndDevice, PortNamesFollowOneRuleForThePlcAndThePortSettings)
{
    const struct {
        const char* name;
        int port;   // the port after the name, starting from COM3; 2 means unchanged
    } cases[] = {
        {"COM1", 0}, {"COM4", 3}, {"com2", 1}, {"Com4", 3}, {"cOM1", 0},
        {"COM0", 2}, {"COM5", 2}, {"COM10", 2}, {"COM1 ", 2}, {"COMX", 2}, {"COM", 2}, {"", 2},
        {"xyz1", 2}, {"LPT1", 2}, {"C0M1", 2}, {" COM1", 2},
    };
    for (const auto& c : cases) {
        TTestPlc plc;
        plc.SetComPort(2);
        plc.SetComPort(std::string(c.name));
        EXPECT_EQ(plc.GetComPort(), c.port) << "CPlc " << c.name;

        CommunicationData data;
        data.SetPortName("COM3");
        data.SetPortName(c.name);
        EXPECT_EQ(data.GetPortIndex(), c.port) << "CommunicationData " << c.name;
    }
}

TEST(PlcPortAndDevice, OnlyValidPortsAndDevicesAreStored)
{
    TTestPlc plc;
    plc.SetComPort(3);
    EXPECT_EQ(plc.GetComPortString(), "COM4");
    plc.SetComPort(4);
    plc.SetComPort(-1);
    EXPECT_EQ(plc.GetComPort(), 3);

    plc.SetDeviceNumber(31);
    EXPECT_EQ(plc.GetDeviceNumber(), 31);
    plc.SetDeviceNumber(32);
    EXPECT_EQ(plc.GetDeviceNumber(), 31);
}

TEST(PlcBase, ConstructionAndBaseAnswers)
{
    TTestPlc plc;
    EXPECT_EQ(plc.GetComPort(), 0);
    EXPECT_EQ(plc.GetDeviceNumber(), 0);
    EXPECT_EQ(plc.GetPLCExtensionType(), 0);
    ASSERT_NE(plc.GetHardwareSettingsData(), nullptr);
    EXPECT_TRUE(plc.GetHardwareSettingsData()->empty());
    ASSERT_NE(plc.GetMonitorValues(), nullptr);
    EXPECT_EQ(plc.GetMonitorValues()->runState, 255);
    EXPECT_EQ(plc.GetMonitorValues()->receiveTimeout, -1);
    EXPECT_EQ(plc.GetMaxmumWaitTimeToStartPlcAfterDownload(), 2500);
    EXPECT_EQ(plc.SelectDevice(5), 1);
    EXPECT_EQ(plc.GetTotalCodeSize(100), 118);
    EXPECT_EQ(plc.BytesPerStep(), 2);
    EXPECT_TRUE(plc.IsBitOperandWordAccess());
    EXPECT_EQ(plc.GetBasicInstructionButtonList(), nullptr);
    CByteArray code;
    plc.SetCodeFileSizeToFunArea(&code, 7);
    EXPECT_EQ(code, CByteArray{7});
}

TEST(PlcBase, DefaultComParametersGoToThePortNetwork)
{
    // Without port networks nothing is handed on; a port outside the four becomes COM1.
    ASSERT_EQ(GetLinkHost(), nullptr);
    TTestPlc lone;
    lone.defaultPort = 7;
    lone.SetDefaultComParameter(nullptr);
    EXPECT_EQ(lone.GetComPort(), 0);

    TTempFolder folder;
    TLinkHost host(folder.File("no_settings.ini"));
    TTestPlc plc;
    plc.defaultPort = 2;
    plc.SetDefaultComParameter(nullptr);
    const CommunicationData& data = host.Networks().GetNetwork(2)->GetCommunicationData();
    EXPECT_EQ(data.GetBaudRateText(), "19200");
    EXPECT_EQ(data.GetDataLengthText(), "7");
    EXPECT_EQ(data.GetParityText(), "E");
    EXPECT_EQ(data.GetStopBitsText(), "1");
    EXPECT_EQ(plc.GetComPort(), 2);
}

TEST(PlcBase, StatusWindowIsClosedWhenThePlcGoes)
{
    bool closed = false;
    {
        TTestPlc plc;
        plc.SetPLCStatusDialog(new TTestPlcWindow(&closed));
        EXPECT_NE(plc.GetPLCStatusDialog(), nullptr);
    }
    EXPECT_TRUE(closed);

    // A window that unlinked itself is not touched again.
    bool closedAgain = false;
    auto* window = new TTestPlcWindow(&closedAgain);
    {
        TTestPlc plc;
        plc.SetPLCStatusDialog(window);
        plc.SetPLCStatusDialog(nullptr);
    }
    EXPECT_FALSE(closedAgain);
    delete window;
}

class PlcStartStop : public ::testing::Test {
protected:
    void SetUp() override { SetMainWindowServices(&services); }
    void TearDown() override { SetMainWindowServices(nullptr); }
    TPlainMainWindowServices services;
    TScriptedMessageBoxes boxes;
    TTestPlc plc;
};

// CPlc::Start and Stop are one try on the line within the budget: whether to try again is asked by
// the window that handed them over (StartOrStopPlc), between two jobs, never from the line.
TEST_F(PlcStartStop, StartAndStopAreOneTryWithinTheBudgetAndAskNothing)
{
    plc.runningAnswers = {0, 0, 1};
    EXPECT_EQ(plc.Start(nullptr, 2500), 1);
    EXPECT_EQ(plc.startRelayCalls, 1);
    EXPECT_EQ(plc.runningCalls, 3);

    TTestPlc neverRuns;
    neverRuns.runningWhenEmpty = 0;
    EXPECT_EQ(neverRuns.Start(nullptr, 2500), 0);
    // Three attempt cycles, each one relay command and six polls.
    EXPECT_EQ(neverRuns.startRelayCalls, 3);
    EXPECT_EQ(neverRuns.runningCalls, 18);

    TTestPlc failing;
    failing.runningAnswers = {0, -3};
    EXPECT_EQ(failing.Start(nullptr, 2500), -3);

    TTestPlc zero;
    EXPECT_EQ(zero.Start(nullptr, 0), 0);
    EXPECT_EQ(zero.startRelayCalls, 0);

    TTestPlc stops;
    stops.runningAnswers = {1, 1, 0};
    EXPECT_EQ(stops.Stop(nullptr, 2500), 1);
    EXPECT_EQ(stops.stopRelayCalls, 1);

    TTestPlc stillRunning;
    stillRunning.runningWhenEmpty = 1;
    EXPECT_EQ(stillRunning.Stop(nullptr, 2500), 0);
    EXPECT_EQ(stillRunning.stopRelayCalls, 3);
    EXPECT_EQ(stillRunning.runningCalls, 12);

    TTestPlc unreadable;
    unreadable.runningAnswers = {1, -1};
    EXPECT_EQ(unreadable.Stop(nullptr, 2500), -1);

    EXPECT_EQ(boxes.Count(), 0u) << "the line asked the user something";
}

// Start and Stop of a window: each try goes to the line; a PLC that answered and did not change
// state gets Retry or Cancel on the window thread, and each Retry is a try of its own.
TEST_F(PlcStartStop, AWindowsStartAndStopAskRetryBetweenTries)
{
    auto owner = MakeOwned<TForm>(nullptr);
    std::vector<int> results;
    const auto done = [&](int result) { results.push_back(result); };

    plc.runningWhenEmpty = 0;
    boxes.Answer(mrRetry).Answer(mrCancel);
    StartOrStopPlc(plc, owner.get(), true, done);
    SettleLine();
    // Two tries of two attempt cycles (its two seconds), each one relay command and six polls.
    EXPECT_EQ(plc.startRelayCalls, 4);
    EXPECT_EQ(plc.runningCalls, 24);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().text, "PLC start failed ...");
    EXPECT_EQ(boxes.Last().caption, "PLC Start");
    EXPECT_EQ(boxes.Last().buttons, mbRetryCancel);
    EXPECT_EQ(boxes.Last().icon, miInformation);
    EXPECT_EQ(results, (std::vector<int> {0}));

    TTestPlc retried;
    boxes.Answer(mrRetry);
    retried.runningAnswers = std::deque<int>(12, 0);
    retried.runningAnswers.push_back(1);
    StartOrStopPlc(retried, owner.get(), true, done);
    SettleLine();
    EXPECT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(results.back(), 1);

    TTestPlc stopped;
    boxes.Answer(mrRetry);
    // A try of one cycle (its second): four polls.
    stopped.runningAnswers = std::deque<int>(4, 1);
    stopped.runningAnswers.push_back(0);
    StartOrStopPlc(stopped, owner.get(), false, done);
    SettleLine();
    EXPECT_EQ(stopped.stopRelayCalls, 2);
    EXPECT_EQ(boxes.Count(), 4u);
    EXPECT_EQ(boxes.Last().text, "PLC stop failed ...");
    EXPECT_EQ(boxes.Last().caption, "PLC Stop");
    EXPECT_EQ(results.back(), 1);

    // The window closed while its try was on the line: nothing is asked, nothing is told.
    TTestPlc orphan;
    orphan.runningWhenEmpty = 0;
    auto closing = MakeOwned<TForm>(nullptr);
    {
        THeadlessBackend::TActWhileTheLineWorks quick;
        StartOrStopPlc(orphan, closing.get(), true, done);
        closing.reset();
    }
    SettleLine();
    EXPECT_EQ(boxes.Count(), 4u);
    EXPECT_EQ(results.size(), 3u);
}

class PlcFiles : public ::testing::Test {
protected:
    TTempFolder folder;
    TTestPlc plc;
};

TEST_F(PlcFiles, WriteCodeFileReplacesTheFileWhole)
{
    const std::string path = folder.File("prog.COD");
    std::string big(70000, 'x');
    big[0] = 'a';
    big[69999] = 'z';
    EXPECT_TRUE(plc.WriteCodeFile(path, big.data(), static_cast<unsigned>(big.size())));
    EXPECT_EQ(TTempFolder::Read(path), big);
    EXPECT_TRUE(plc.WriteCodeFile(path, "ab", 2));
    EXPECT_EQ(TTempFolder::Read(path), "ab");
    EXPECT_FALSE(plc.WriteCodeFile(folder.File("missing/x.COD"), "ab", 2));
}

// A range of the array becomes the whole file, replaced at once; a range the array does not hold
// writes nothing and leaves the array and the previous file as they were.
TEST_F(PlcFiles, SaveBinFileWritesTheRangeOfTheArrayOrNothing)
{
    CByteArray big(70000, 0x11);
    big.front() = 0xA0;
    big.back() = 0xA9;
    const CByteArray bytes {1, 2, 3, 0, 5};
    const std::string path = folder.File("part.bin");
    const struct {
        const char* what;
        const CByteArray* array;
        std::size_t start, count;
        int result;
        std::string file;   // what the file holds afterwards
    } cases[] = {
        {"the whole array", &bytes, 0, 5, 0, std::string("\x01\x02\x03\x00\x05", 5)},
        {"a range inside it", &bytes, 1, 3, 0, std::string("\x02\x03\x00", 3)},
        {"nothing", &bytes, 5, 0, 0, ""},
        {"more than 64 KiB", &big, 0, big.size(), 0, std::string(big.begin(), big.end())},
        {"a range past the end", &bytes, 3, 3, -1, std::string(big.begin(), big.end())},
        {"a start past the end", &bytes, 6, 0, -1, std::string(big.begin(), big.end())},
        {"no array", nullptr, 0, 1, -1, std::string(big.begin(), big.end())},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CPlc::SaveBinFile(path, c.array, c.start, c.count), c.result) << c.what;
        const std::string file = TTempFolder::Read(path);
        EXPECT_EQ(file.size(), c.file.size()) << c.what;
        EXPECT_TRUE(file == c.file) << c.what;
    }
    EXPECT_EQ(bytes, (CByteArray {1, 2, 3, 0, 5}));
    EXPECT_EQ(CPlc::SaveBinFile(folder.File("missing/part.bin"), &bytes, 0, 1), -1);
    // Nothing is left beside the file.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> {"part.bin"});
}

} // namespace
