// Switching between programs on the real windows, as a desktop user does: Ctrl+Tab,
// Ctrl+Shift+Tab and Ctrl+F6 go round the programs, maximised or not; a click anywhere in a
// window that is not the active one makes it the active one, and what is typed then goes to that
// program alone. The main window's area says which program is active; the menus and the keys act
// on the one it says.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/ui/ext_controls.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

class QtRealWindowSwitch : public QtLadderWindowTest {
protected:
    QtRealWindowSwitch() { defaultPlc = "Dravon"; }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    QMdiSubWindow* Sub(const TForm* form) { return qobject_cast<QMdiSubWindow*>(Window(form)); }
    QMdiArea* Area() { return Sub(window)->mdiArea(); }
    TMDIChild* Active() { return dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow()); }

    // The ladder windows in the order they were opened.
    std::vector<TMDIChild*> Programs()
    {
        std::vector<TMDIChild*> programs;
        for (int i = 0; i < frame->LadderWindowCount(); ++i)
            programs.push_back(dynamic_cast<TMDIChild*>(frame->LadderWindow(i)));
        return programs;
    }

    // The program the area has active is the one the model acts on and the one with the
    // keyboard; with the windows maximised it is the one maximised, named in the main title.
    void ExpectActive(TMDIChild* expected, bool maximised, const std::string& what)
    {
        // On an X server the keyboard comes to the window by round trips to the server.
        RwEventually([&] {
            QWidget* keyboard = RwKeyboardWidget();
            for (TMDIChild* program : Programs())
                if (Sub(program)->isMaximized() != (maximised && program == expected))
                    return false;
            return Area()->currentSubWindow() == Sub(expected) && Active() == expected && keyboard != nullptr &&
                   Sub(expected)->isAncestorOf(keyboard);
        });
        EXPECT_EQ(Area()->currentSubWindow(), Sub(expected)) << what;
        EXPECT_EQ(Active(), expected) << what << ": the model has " << (Active() ? Active()->Caption() : "none");
        for (TMDIChild* program : Programs()) {
            const bool shouldBe = maximised && program == expected;
            EXPECT_EQ(Sub(program)->isMaximized(), shouldBe) << what << ": " << program->Caption();
            EXPECT_EQ(program->WindowState() == wsMaximized, shouldBe) << what << ": " << program->Caption();
        }
        if (maximised) {
            EXPECT_EQ(Main()->windowTitle().toStdString(), "VARNOLT - [" + expected->Caption() + "]") << what;
        }
        QWidget* keyboard = RwKeyboardWidget();
        EXPECT_TRUE(keyboard != nullptr && Sub(expected)->isAncestorOf(keyboard))
            << what << ": the keyboard is in " << (keyboard ? keyboard->objectName().toStdString() : "no window");
    }

    // Every file of the test's folder with its bytes.
    std::map<std::string, std::string> Folder() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return files;
    }

    // Three programs of the user's, each of its own length, saved in the test's folder and open
    // in windows of their own.
    void OpenThreeSavedPrograms()
    {
        CLadder& first = *window->GetLadder();
        std::vector<std::string> names;
        for (const char* name : {"third", "second", "first"}) {
            first.AppendRung();
            first.SetFilename(folder + "/" + name + ".ldr");
            ASSERT_TRUE(first.WriteLadderFile());
            names.push_back(first.GetFilename());
        }
        first.SetDirty(false);
        window->SetCaption(first.GetFilename());
        window->SetCursorPosition(0, true, TWinPoint(0, 0));
        for (int i : {1, 0})
            ASSERT_TRUE(frame->OpenLadderFile(names[static_cast<std::size_t>(i)]));
        Settle();
        ASSERT_EQ(Programs().size(), 3U);
    }

    // Each program with changes saved as the user saves it: its window made the active one by a
    // click on its title, then Ctrl+S.
    void SaveChangedPrograms()
    {
        for (TMDIChild* program : Programs()) {
            if (!program->GetLadder()->IsDirty())
                continue;
            RwClickTitleBar(Sub(program), QStyle::SC_TitleBarLabel);
            ASSERT_TRUE(RwEventually([&] { return Active() == program; })) << program->Caption();
            ASSERT_TRUE(RwKey(Qt::Key_S, Qt::ControlModifier));
            ASSERT_TRUE(RwEventually([&] { return !program->GetLadder()->IsDirty(); })) << program->Caption();
        }
    }
};

TEST_F(QtRealWindowSwitch, CtrlTabCtrlShiftTabAndCtrlF6GoRoundTheProgramsMaximisedOrNot)
{
    // Each key and where it goes in the order the programs were opened: Ctrl+Tab and Ctrl+F6 to
    // the one opened before the active one, with Shift the other way, round at either end.
    struct Press {
        int key;
        bool shift;
        int by;
    };
    const Press round[] = {{Qt::Key_Tab, false, -1}, {Qt::Key_Tab, false, -1}, {Qt::Key_Tab, false, -1},
                           {Qt::Key_Tab, true, +1},  {Qt::Key_Tab, true, +1},  {Qt::Key_Tab, true, +1},
                           {Qt::Key_F6, false, -1},  {Qt::Key_F6, false, -1},  {Qt::Key_F6, true, +1}};
    for (const int count : {2, 3}) {
        while (static_cast<int>(Programs().size()) < count) {
            const std::size_t before = Programs().size();
            ASSERT_TRUE(RwKey(Qt::Key_N, Qt::ControlModifier));
            RW_ASSERT_EQ(Programs().size(), before + 1);
        }
        for (const bool maximised : {true, false}) {
            if (!maximised) {
                ASSERT_TRUE(RwClickMenu(Main(), {"Window1", "MenuCascade1"}));
            } else if (!Area()->currentSubWindow()->isMaximized()) {
                RwClickTitleBar(Area()->currentSubWindow(), QStyle::SC_TitleBarMaxButton);
            }
            Settle();
            const std::vector<TMDIChild*> programs = Programs();
            const auto at = std::find(programs.begin(), programs.end(), Active());
            ASSERT_NE(at, programs.end());
            int index = static_cast<int>(at - programs.begin());
            const std::string setting = std::to_string(count) + (maximised ? " maximised" : " restored");
            ExpectActive(programs[index], maximised, setting);
            for (const Press& press : round) {
                const std::string what = setting + ", Ctrl+" + (press.shift ? "Shift+" : "") +
                                         (press.key == Qt::Key_Tab ? "Tab" : "F6") + " to " +
                                         programs[(index + count + press.by) % count]->Caption();
                ASSERT_TRUE(RwSwitchKey(press.key, press.shift)) << what;
                index = (index + count + press.by) % count;
                ExpectActive(programs[index], maximised, what);
            }
        }
    }

    // A key then goes to the program the area shows, and to no other.
    std::map<TMDIChild*, int> rungs;
    for (TMDIChild* program : Programs())
        rungs[program] = program->GetLadder()->GetItemsInContainer();
    ASSERT_TRUE(RwKey(Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier));
    for (TMDIChild* program : Programs()) {
        RW_EXPECT_EQ(program->GetLadder()->GetItemsInContainer(), rungs[program] + (program == Active() ? 1 : 0))
            << program->Caption();
    }
}

// A click into a window that is not the active one (a window behind, a tiled one, one beside
// windows minimised by their title bars) makes it the active one; the contact typed then lands in
// the program clicked, and no other program's files change when the changes are saved.
TEST_F(QtRealWindowSwitch, AClickIntoAnotherWindowMakesItActiveAndTheContactTypedLandsThere)
{
    OpenThreeSavedPrograms();
    const std::vector<TMDIChild*> programs = Programs();
    struct Arrangement {
        const char* name;
        std::function<TMDIChild*()> arrange;   // the windows as the user leaves them: the window to click
        const char* operand;
    };
    const Arrangement arrangements[] = {
        {"behind the active one",
         [&] {
             EXPECT_TRUE(RwClickMenu(Main(), {"Window1", "MenuCascade1"}));
             // The window in front dragged aside by its title bar: the one behind it shows beside it.
             RW_EXPECT_EQ(Active(), programs[2]);
             RwDragTitleBar(Sub(programs[2]), QPoint(320, 160));
             return programs[1];
         },
         "I5"},
        {"tiled beside the active one",
         [&] {
             EXPECT_TRUE(RwClickMenu(Main(), {"Window1", "MenuTileVertical1"}));
             return programs[2];
         },
         "I6"},
        {"beside two minimised ones",
         [&] {
             EXPECT_TRUE(RwClickMenu(Main(), {"Window1", "MenuCascade1"}));
             for (TMDIChild* program : {programs[2], programs[1]}) {
                 RwClickTitleBar(Sub(program), QStyle::SC_TitleBarMinButton);
                 RW_EXPECT_TRUE(Sub(program)->isMinimized()) << program->Caption();
             }
             return programs[0];
         },
         "I7"},
    };
    for (const Arrangement& arrangement : arrangements) {
        SCOPED_TRACE(arrangement.name);
        TMDIChild* clicked = arrangement.arrange();
        Settle();
        RW_ASSERT_NE(Active(), clicked);
        const std::map<std::string, std::string> before = Folder();
        QWidget* image = Widget(clicked->ImgLadder);
        const QPoint at = CellPointIn(clicked, TWinPoint(0, 0));
        RW_ASSERT_EQ(QApplication::widgetAt(RwServerPoint(image, at)), image) << "the cell is not in sight";
        ClickWidget(image, at);
        ExpectActive(clicked, false, arrangement.name);
        // The contact goes to the cell clicked, in the program clicked.
        CLadder& ladder = *clicked->GetLadder();
        RW_EXPECT_EQ(ladder.GetCurrentInPos(), TWinPoint(0, 0));
        const int rung = ladder.GetCurrentRungIndex();
        const TWinPoint cell = ladder.GetCurrentInPos();
        RwTypeInstruction('a', arrangement.operand);
        const CRungElement* contact = ladder.GetRung(static_cast<unsigned short>(rung))->FindElementAt(cell);
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(contact->GetOperand(0), std::string("I000") + arrangement.operand[1]);

        SaveChangedPrograms();
        const std::map<std::string, std::string> after = Folder();
        ASSERT_EQ(after.size(), before.size());
        // The program clicked has its ladder file saved anew (its symbol file may be written
        // as it was); every other file of the folder is as it was.
        const std::filesystem::path changed = clicked->GetLadder()->GetFilename();
        for (const auto& [name, bytes] : before) {
            if (name == changed.filename().string()) {
                EXPECT_NE(after.at(name), bytes) << name << " was not saved with the contact";
            } else if (std::filesystem::path(name).stem() != changed.stem()) {
                EXPECT_EQ(after.at(name), bytes) << name << " changed";
            }
        }
    }
}

} // namespace
