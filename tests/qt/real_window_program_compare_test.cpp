// File > Listings > Program Compare on the real windows, for a program of each family: the
// program is uploaded from the simulated PLC through the real Upload dialogs, the real menu
// compares the window's program with it, the ".CMP" report is read line by line and opened in the
// viewer; an upload of another PLC model gets its box, and nothing is written.
#include "app/mdi_frame.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"
#include "qt_backend_test_hooks.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/pty_pair.h"

#include <QListWidget>
#include <QMessageBox>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace {

struct TRealCompareRow {
    const char* model;
    bool kvx;
    TSimFamily family;
    const char* otherModel;   // served by the Norvet-series simulator
    TSimFamily otherFamily;
};

void PrintTo(const TRealCompareRow& row, std::ostream* os) { *os << row.model; }

std::map<std::string, std::string> FilesOf(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), root).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

class QtRealWindowProgramCompare : public QtConvertingLadderWindowTest,
                                   public ::testing::WithParamInterface<TRealCompareRow> {
protected:
    QtRealWindowProgramCompare() { defaultPlc = GetParam().model; }

    void SetUp() override
    {
        QtConvertingLadderWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        previousScale_ = PseudoTerminalClockScale();
        SetPseudoTerminalClockScale(0.02);
        // The program's own folder, where the working files lie, apart from the user's.
        std::filesystem::create_directories(folder + "/program");
        previousProgram_ = SetProgramPath(folder + "/program/varnolt");
        std::filesystem::create_directories(folder + "/user");
        previousOpener_ = TestLauncher().Opener();
        TestLauncher().SetOpener("true");
    }
    void TearDown() override
    {
        StopSims();
        TestLauncher().SetOpener(previousOpener_);
        SetProgramPath(previousProgram_);
        SetPseudoTerminalClockScale(previousScale_);
        QtConvertingLadderWindowTest::TearDown();
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    void StopSims()
    {
        if (kvx_)
            kvx_->Stop();
        if (norvet_)
            norvet_->Stop();
        kvx_.reset();
        norvet_.reset();
    }
    void StartSim(bool kvx, TSimFamily family, int lumivexType, const CByteArray& program)
    {
        StopSims();
        if (kvx) {
            kvx_ = std::make_unique<TKvxPlcSim>(pty_);
            kvx_->SetProgram(program);
            kvx_->Start();
        } else {
            norvet_ = std::make_unique<TNorvetPlcSim>(pty_);
            norvet_->SetFamily(family, lumivexType);
            norvet_->SetProgram(program);
            norvet_->Start();
        }
    }

    // An END rung in a document of that PLC, named `path`.
    static void MakeEndProgram(CLadder& ladder, const std::string& path)
    {
        ladder.SetCurrentInPos(TWinPoint(0, 0));
        ASSERT_TRUE(ladder.AddRungElement(MakeRungElement(kEndCoilType, TWinPoint(0, 0)), false));
        ladder.RecalculateRungStartPixels();
        ladder.SetFilename(path);
    }

    // Online > Upload on the real dialogs: `model` chosen in the PLC selection (the one it offers
    // when empty), Binary (where there is a choice) and OK in the upload dialog; the window it
    // opens is closed again.
    void Upload(const std::string& model)
    {
        TRwModalScript script;
        script.Then([model](QWidget* selection) {
            if (!model.empty()) {
                auto* list = selection->findChild<QListWidget*>(QStringLiteral("LstPLCSelection"));
                ASSERT_NE(list, nullptr);
                const QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(model), Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << model;
                QtTest::ClickWidget(list->viewport(), list->visualItemRect(found.front()).center());
            }
            TRwModalScript::PressButton(selection, "OK");
        });
        script.Then([](QWidget* upload) {
            // The Kvx line's dialog has no transfer mode to choose.
            if (TRwModalScript::FindButton(upload, "Binary") != nullptr)
                TRwModalScript::PressButton(upload, "Binary");
            TRwModalScript::PressButton(upload, "OK");
        });
        const int windows = frame->LadderWindowCount();
        EXPECT_TRUE(RwClickMenu(Main(), {"O1", "MenuUpload1"}));
        EXPECT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }))
            << script.Describe();
        Settle();
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        // The window it opened is the active one once the area has shown it.
        RW_EXPECT_EQ(frame->LadderWindowCount(), windows + 1);
        if (frame->LadderWindowCount() == windows + 1) {
            RW_EXPECT_EQ(frame->GetActiveLadderWindow(), frame->LadderWindow(windows));
            // Closed with Ctrl+F4, as it is unchanged: no question.
            frame->LadderWindow(windows)->GetLadder()->SetDirty(false);
            EXPECT_TRUE(RwKey(Qt::Key_F4, Qt::ControlModifier));
            EXPECT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == windows; }));
            Settle();
        }
    }

    // File > Listings > Program Compare on the real menu; the text of the box that came up, if
    // any. A box expected is waited for until it has come and gone; without one, nothing is.
    std::string Compare(bool boxExpected)
    {
        std::string box;
        TRwModalScript script;
        script.Then([&box](QWidget* shown) {
            auto* message = qobject_cast<QMessageBox*>(shown);
            box = message != nullptr ? message->text().toStdString() : "not a box: " + shown->windowTitle().toStdString();
            QtTest::KeyInto(shown, Qt::Key_Escape);
        });
        EXPECT_TRUE(RwClickMenu(Main(), {"File1", "Print1", "MenuListProgramCompare"}));
        if (boxExpected) {
            EXPECT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
        }
        Settle();
        return box;
    }

    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const auto& [name, bytes] : FilesOf(folder + "/user"))
            files["user/" + name] = bytes;
        for (const auto& [name, bytes] : FilesOf(folder + "/program"))
            files["program/" + name] = bytes;
        return files;
    }

    static constexpr int kEndCoilType = 1014;
    TPtyPair pty_;
    std::unique_ptr<TNorvetPlcSim> norvet_;
    std::unique_ptr<TKvxPlcSim> kvx_;
    std::string previousProgram_, previousOpener_;
    double previousScale_ = 1.0;
};

TEST_P(QtRealWindowProgramCompare, TheProgramUploadedIsComparedAndAnotherModelRefused)
{
    const TRealCompareRow& row = GetParam();
    CLadder& ladder = *window->GetLadder();
    ASSERT_EQ(ladder.GetPlc()->GetPlcName().substr(0, std::string(row.model).size()), row.model);
    frame->GetPortNetwork(ladder.GetPlc()->GetComPort())->GetCommunicationData().SetDevice(pty_.DevicePath());
    MakeEndProgram(ladder, folder + "/user/plant.ldr");
    ASSERT_TRUE(ladder.WriteLadderFile());
    ladder.SetNeedsRecompiling(true);
    ladder.SetDirty(false);
    // Converted with Ctrl+M, the box that says so closed.
    TRwModalScript converted;
    converted.Then([](QWidget* box) { QtTest::KeyInto(box, Qt::Key_Escape); });
    ASSERT_TRUE(RwKey(Qt::Key_M, Qt::ControlModifier));
    ASSERT_TRUE(RwEventually([&] { return converted.Done() && QApplication::activeModalWidget() == nullptr; }));
    const CByteArray code = ladder.Code().bytes;
    ASSERT_FALSE(code.empty());

    // The PLC holds the window's program.
    StartSim(row.kvx, row.family, ladder.GetPlc()->GetPLCExtensionType(), code);
    Upload("");
    const std::string uploaded = folder + "/program/upload.cod";
    auto before = Files();
    ASSERT_EQ(before["program/upload.cod"], std::string(code.begin(), code.end()));
    EXPECT_EQ(Compare(false), "");
    const std::string report = folder + "/user/plant.CMP";
    auto after = Files();
    EXPECT_EQ(after["user/plant.CMP"],
              "\r\nSummary:\r\n\tCode files '" + folder + "/user/plant.COD' and '" + uploaded + "' match\r\n");
    ASSERT_FALSE(TestLauncher().LastLaunch().empty());
    EXPECT_EQ(TestLauncher().LastLaunch().back(), report);
    after.erase("user/plant.CMP");
    EXPECT_EQ(after, before);

    // The PLC on the line now is of another model.
    CLadder other(std::make_unique<CRungParameters>(folder + "/Varnolt.ini"));
    other.SetPlc(CreatePlcByName(row.otherModel));
    other.InitializeFunctionAreaSettings();
    MakeEndProgram(other, folder + "/other.ldr");
    ASSERT_TRUE(other.ConvertLadderToMnemonics(false));
    StartSim(false, row.otherFamily, 0, other.Code().bytes);
    Upload(row.otherModel);
    before = Files();
    ASSERT_EQ(before["program/upload.cod"], std::string(other.Code().bytes.begin(), other.Code().bytes.end()));
    const std::vector<std::string> launched = TestLauncher().LastLaunch();
    EXPECT_EQ(Compare(true), LoadResString(631));
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(TestLauncher().LastLaunch(), launched);
}

INSTANTIATE_TEST_SUITE_P(
    QtRealWindowFamilies, QtRealWindowProgramCompare,
    ::testing::Values(TRealCompareRow {"Norvet", false, TSimFamily::kNorvet, "Dravon", TSimFamily::kDravon},
                      TRealCompareRow {"Halvic", false, TSimFamily::kNorvet, "Norvet", TSimFamily::kNorvet},
                      TRealCompareRow {"Lumivex", false, TSimFamily::kLumivex, "Norvet", TSimFamily::kNorvet},
                      TRealCompareRow {"Dravon", false, TSimFamily::kDravon, "Norvet", TSimFamily::kNorvet},
                      TRealCompareRow {"Jorvan (QXC)", true, TSimFamily::kNorvet, "Norvet", TSimFamily::kNorvet}),
    [](const ::testing::TestParamInfo<TRealCompareRow>& info) {
        std::string name;
        for (const char* c = info.param.model; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

} // namespace
