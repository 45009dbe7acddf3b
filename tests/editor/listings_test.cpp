// The ladder window's listings beside the ladder file, opened in the viewer, and its force and
// status commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/frame_dialogs.h"
#include "families/plc_factory.h"
#include "editor/program_part_write.h"
#include "editor_fixture.h"
#include "families/norvet/norvet_dialogs.h"
#include "plc/link/plc_network.h"
#include "ladder/error_list.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/paths.h"
#include "platform/ui/actions.h"
#include "platform/ui/menus.h"
#include "plc/plc.h"
#include "support/ui_recorder.h"
#include "support/editor_views.h"
#include "support/app_frame_views.h"

using editor_test::EditorTest;

namespace {

// Opened in binary mode so that no byte is translated. A file that can't be opened gives an empty
// array rather than an error, so a size check on the result fails for a missing file just as for
// an empty one.
CByteArray ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return CByteArray(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Listings : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartWith("Norvet");
        window = Child(0);
        MakeProgram(*window, 3);
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs on
        // a program that did not convert.
        ASSERT_TRUE(window->ConvertLadderToCode(true, false));
        window->GetLadder()->GetSymbolTable()->Add("START", "start button", "I0000");
        // Drops whatever the steps above logged, so a test starts from empty help and viewer logs.
        Recorder().ClearHelpAndViewerLogs();
    }
    TMDIChild* window = nullptr;
};

TEST_F(Listings, EachListingIsWrittenBesideTheLadderAndHandedToTheViewer)
{
    struct TCase {
        const char* menuItem;
        const char* extension;
    };
    const TCase cases[] = {{"MenuListFunctionArea", ".FAS"}, {"MenuListCrossReference", ".XRF"}, {"MenuListTagName", ".TAG"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.extension);
        // Cleared for each case because the viewer log is compared whole: after the second click
        // it must hold plant.XRF alone, not plant.FAS and plant.XRF.
        Recorder().ClearHelpAndViewerLogs();
        TUserInput::MenuClick(*window->MenuItem(c.menuItem));
        const std::string listing = folder.File(std::string("plant") + c.extension);
        EXPECT_TRUE(FileExists(listing));
        EXPECT_EQ(Recorder().ViewerLog(), (std::vector<std::string> {listing}));
    }
    EXPECT_NE(ReadBytes(folder.File("plant.TAG")).size(), 0u);
    EXPECT_EQ(boxes.Count(), 0u);

    // On a desktop where no viewer starts, the user is told where each listing lies.
    Recorder().SetViewerStarts(false);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.extension);
        boxes.ClearLog();
        // The answer is queued before the click, since the box is raised while the click is being
        // handled. The log is cleared in each pass so that the count of 1 means this listing's
        // box.
        boxes.Answer(mrOk);
        TUserInput::MenuClick(*window->MenuItem(c.menuItem));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().text.find(folder.File(std::string("plant") + c.extension)), std::string::npos)
            << boxes.Last().text;
        EXPECT_EQ(boxes.Last().icon, miInformation);
    }
}

// Records the status windows asked for; makes none.
class TStatusRecorder : public INorvetDialogs {
public:
    // The dialogs in force are remembered before this object takes their place, and the destructor
    // puts them back, so the replacement lasts exactly as long as the recorder.
    TStatusRecorder() : previousDialogs_(&GetNorvetDialogs()) { SetNorvetDialogs(this); }
    ~TStatusRecorder() override { SetNorvetDialogs(previousDialogs_); }
    INorvetDialogs* previousDialogs_;
    INvtPlcStatusWindow* CreatePlcStatusWindow(TForm*, int port, int device, CPlc*) override
    {
        // The request is noted before null is returned, so a test can check the port and device
        // although no window exists.
        asked.emplace_back(port, device);
        return nullptr;
    }
    IHvcCommStatusWindow* CreateCommStatusWindow(TComponent*, int, int) override { return nullptr; }
    void RunErrorCodes(TForm*, CPlc*, std::vector<unsigned short>&) override {}
    void RunPassword(TForm*, CPlc*, const std::string&) override {}
    int RunHardwareSettings(TForm*, CLadder*, CPlc*) override { return 1; }
    std::vector<std::pair<int, int>> asked;
};

TEST_F(Listings, PlcStatusAndForceReachThePlcsPortAndDevice)
{
    TStatusRecorder status;
    window->GetPlc()->SetComPort(1);
    window->GetPlc()->SetDeviceNumber(3);
    window->OwnAction("OnlinePlcStatus")->Execute();   // not registered there: nothing
    EXPECT_TRUE(status.asked.empty());
    // Registered under the port and device the PLC itself carries, 1 and 3. The same action that
    // left the list empty now adds the single pair {1, 3}.
    frame->RegisterNetworkPlc(1, 3, window->GetPlc());
    window->OwnAction("OnlinePlcStatus")->Execute();
    EXPECT_EQ(status.asked, (std::vector<std::pair<int, int>> {{1, 3}}));
    frame->GetNetworkArray()->DetachAllPlcs();

    std::vector<std::pair<int, int>> opened;
    // Works on a copy of the current makers, so only the force editor is replaced and the others
    // stay as they were.
    TFrameDialogMakers makers = GetFrameDialogMakers();
    makers.forceEditor = [&](TMDIFrame&, int port, unsigned char device) { opened.emplace_back(port, device); };
    // Declared after the list its lambda refers to, so it is destroyed first.
    const TFrameDialogMakersScope installed(makers);
    window->GetPlc()->SetComPort(2);
    window->GetPlc()->SetDeviceNumber(7);
    window->OwnAction("OnlineForceSetting")->Execute();
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>> {{2, 7}}));
}

} // namespace

namespace {

TEST_F(Listings, PartDownloadOnlyForALumivexPastTheSmallestModel)
{
    int writes = 0;
    bool answer = true;
    // The writer stands in for the real download: it counts its calls and returns what the test
    // sets in answer. Both locals are held by reference, so changing answer later changes the
    // writer already installed.
    ProgramPartWriter() = [&](CLadder& ladder) {
        ++writes;
        if (!answer)
            ladder.GetRung(0)->GetErrorList()->AddError(0, TWinPoint(0, 0), "bad operand");
        if (!answer)
            ladder.CountErrorsAndWarnings();
        return answer;
    };
    struct TCase {
        const char* model;
        unsigned char type;
        bool runs;
    };
    const TCase cases[] = {{"Norvet", 0, false}, {"Lumivex", 16, false}, {"Lumivex", 20, true}};
    for (const TCase& c : cases) {
        auto plc = CreatePlcByName(c.model);
        // Type 0 means the case sets no type, and the PLC keeps the one it was created with.
        if (c.type)
            plc->SetPLCExtensionType(c.type);
        window->SetPlc(std::move(plc));
        // Reset for each case, so the expected 1 or 0 counts this model's calls only.
        writes = 0;
        window->OwnAction("OnlinePartWrite")->Execute();
        EXPECT_EQ(writes, c.runs ? 1 : 0) << c.model << int(c.type);
    }
    EXPECT_EQ(boxes.Count(), 0u);
    // A failure with conversion errors offers the error window.
    answer = false;
    boxes.Answer(mrYes);
    window->OwnAction("OnlinePartWrite")->Execute();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(125));
    EXPECT_EQ(frame->StatusBar->SimpleText(), LoadResString(124));
    EXPECT_NE(OwnedErrorWindow(*window), nullptr);
    // Emptied while the locals the lambda refers to still exist.
    ProgramPartWriter() = {};
}

} // namespace
