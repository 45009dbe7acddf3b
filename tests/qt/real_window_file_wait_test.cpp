// A save on the real Qt windows that meets another running copy of the program putting the same
// pair's files in place: the wait window says what it waits for, the program keeps
// painting, and Esc or Cancel ends the wait at once; nothing is written and the box says so. Once
// the other copy is done, the same save goes through.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/file.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

#include <QLabel>
#include <QMessageBox>

#include <filesystem>
#include <map>

namespace {

class QtRealWindowFileWait : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    std::map<std::string, std::uintmax_t> Files() const
    {
        std::map<std::string, std::uintmax_t> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files[entry.path().string()] = entry.is_regular_file() ? entry.file_size() : 0;
        return files;
    }
};

TEST_F(QtRealWindowFileWait, AWaitForAnotherCopySaysWhatItWaitsForAndEscOrCancelEndsIt)
{
    window->GetLadder()->SetFilename(folder + "/plant.ldr");
    window->GetLadder()->SetDirty(true);
    // The pair's turn, as another running copy holds it between the two renames of its save.
    TPairTurn otherCopy;
    ASSERT_TRUE(otherCopy.Take(folder + "/plant.LDR", 0));
    ASSERT_TRUE(otherCopy.StillHeld());
    const std::string said = FormatText(LoadResString(9385), folder);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "Cancel");
        const auto before = Files();
        std::string text;
        std::vector<std::string> boxes;
        TRwModalScript script;
        script.Then([&](QWidget* w) {
            ASSERT_EQ(w->objectName().toStdString(), "FileWait");
            for (QLabel* label : w->findChildren<QLabel*>())
                text += label->text().toStdString() + "|";
            if (escape) {
                SaveScreenshot(w, "TFileWait", "dialogs");
                QtTest::KeyInto(w, Qt::Key_Escape);
            } else {
                TRwModalScript::PressButton(w, QStringLiteral("Cancel"));
            }
        });
        script.Then([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr) << w->metaObject()->className();
            boxes.push_back(box->text().toStdString());
            TRwModalScript::PressButton(box, QStringLiteral("OK"));
        });
        ASSERT_TRUE(RwClickMenu(Main(), {"File1", "MenuFileSave"}));
        ASSERT_TRUE(RwEventually([&] { return script.Done(); })) << script.Describe();
        Settle();
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        EXPECT_NE(text.find(said), std::string::npos) << text;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(LoadResString(9397)), std::string::npos) << boxes[0];
        EXPECT_TRUE(window->GetLadder()->IsDirty());
        EXPECT_EQ(Files(), before);
    }
    // The other copy is done: the save goes through, asking nothing.
    otherCopy.Release();
    TRwModalScript none;
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "MenuFileSave"}));
    RW_EXPECT_EQ(window->GetLadder()->IsDirty(), false);
    Settle();
    EXPECT_TRUE(none.Unexpected().empty()) << none.Unexpected().front();
    EXPECT_TRUE(std::filesystem::exists(folder + "/plant.LDR"));
}

} // namespace
