// A first program as a newcomer makes it on the real windows: the Normally Open button and a
// click, the contact's operand typed into the Edit Coil dialog, the OUT button and a click, the
// conversion, the download dialog. Each step's picture is kept under artifacts/readme/ for the
// README (scripts/readme-pictures copies them to docs/images/).
#include "conversion/rung_to_mnemonics.h"
#include "editor/tool_table.h"
#include "elements/rung_element.h"
#include "ladder/element_registry.h"
#include "ladder/symbol_table.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "plc/plc.h"
#include "qt_ladder_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

class QtFirstProgram : public QtLadderWindowTest {
protected:
    // Conversion as the program installs it at start-up.
    void SetUp() override
    {
        InstallRungConverter();
        QtLadderWindowTest::SetUp();
    }
    void TearDown() override
    {
        QtLadderWindowTest::TearDown();
        SetRungConverter(nullptr);
    }

    // Acts on the next modal window once it shows.
    static void WhenModal(std::function<void(QWidget*)> act)
    {
        QTimer::singleShot(0, [act] {
            QWidget* modal = nullptr;
            const bool shown = WaitFor([&] {
                modal = QApplication::activeModalWidget();
                return modal != nullptr && modal->isVisible();
            });
            ASSERT_TRUE(shown);
            Settle();
            act(modal);
        });
    }

    // Chooses the instruction tool whose instruction is the coil type, by its tool-bar button.
    void ChooseToolFor(int coilType)
    {
        for (int i = 0; i < window->BasicInstruction->ButtonCount(); ++i) {
            ClickWidget(Widget(window->BasicInstruction->Buttons(i)));
            Settle();
            if (ToolCoilType(window->CurrentTool(), window->GetPlc()) == coilType)
                return;
        }
        FAIL() << "no tool button for " << coilType;
    }

    // Types the operand into the open Edit Coil dialog and presses OK; keeps its picture first.
    static void AnswerEditCoil(const QString& operand, const char* picture)
    {
        WhenModal([operand, picture](QWidget* dialog) {
            auto* tag = dialog->findChild<QLineEdit*>(QStringLiteral("TxtCoilTag"));
            ASSERT_NE(tag, nullptr);
            ClickWidget(tag);
            TypeInto(tag, operand.toStdString());
            Settle();
            if (picture != nullptr)
                SaveScreenshot(dialog, picture, "readme");
            ClickWidget(dialog->findChild<QPushButton*>(QStringLiteral("CmdOK")));
        });
    }

    // The entry of a menu of the bar, found with the menu open as the user opens it.
    QAction* MenuAction(const QString& menu, const QString& text)
    {
        auto* main = qobject_cast<QMainWindow*>(Window(frame));
        QMenuBar* bar = main->menuBar();
        for (QAction* top : bar->actions()) {
            if (!top->menu() || top->text() != menu)
                continue;
            QMenu* shown = top->menu();
            shown->popup(bar->mapToGlobal(bar->actionGeometry(top).bottomLeft()));
            WaitFor([shown] { return shown->isVisible(); });
            QAction* found = nullptr;
            for (QAction* a : shown->actions())
                if (found == nullptr && a->text().startsWith(text))
                    found = a;
            shown->close();
            Settle();
            return found;
        }
        return nullptr;
    }
};

TEST_F(QtFirstProgram, AContactACoilConvertedAndTheDownloadDialog)
{
    CLadder& ladder = *window->GetLadder();
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));

    ChooseToolFor(1001);
    AnswerEditCoil(QStringLiteral("I0000"), "first_contact");
    ClickWidget(image, CellPoint(TWinPoint(0, 0)));
    ASSERT_TRUE(WaitFor([&] { return ladder.GetRung(0)->FindElementAt(TWinPoint(0, 0)) != nullptr; }));
    EXPECT_EQ(ladder.GetRung(0)->FindElementAt(TWinPoint(0, 0))->GetOperand(0), "I0000");

    ChooseToolFor(1003);
    AnswerEditCoil(QStringLiteral("Q0000"), nullptr);
    ClickWidget(image, CellPoint(TWinPoint(1, 0)));
    const CRungElement* coil = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (int i = 0; i < ladder.GetRung(0)->GetItemsInContainer(); ++i)
            if ((*ladder.GetRung(0))[i]->GetCoilType() == 1003)
                coil = (*ladder.GetRung(0))[i];
        return coil != nullptr;
    }));
    EXPECT_EQ(coil->GetOperand(0), "Q0000");
    // END closes the program: Enter on the last rung appends one, the END button and a click.
    ClickWidget(image, CellPoint(TWinPoint(0, 0)));
    KeyInto(image, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return ladder.GetItemsInContainer() == 2; }));
    ChooseToolFor(1014);
    ClickWidget(image, CellPoint(TWinPoint(0, 0), 1));
    ASSERT_TRUE(WaitFor([&] { return ladder.GetRung(1)->FindElementAt(TWinPoint(0, 0)) != nullptr; }));
    ClickWidget(image, CellPoint(TWinPoint(0, 0)));
    Settle();
    SaveScreenshot(Window(frame), "first_rung", "readme");

    // Convert: the window with the box that tells the result drawn where it opened.
    ladder.SetFilename(folder + "/press.ldr");
    QAction* convert = MenuAction(QStringLiteral("&Compile"), QStringLiteral("Convert"));
    ASSERT_NE(convert, nullptr);
    QString told;
    WhenModal([&](QWidget* box) {
        QImage picture = Grab(Window(frame));
        QPainter painter(&picture);
        painter.drawImage(Window(frame)->mapFromGlobal(box->pos()), Grab(box));
        painter.end();
        const QString artifacts = qEnvironmentVariable("VARNOLT_ARTIFACTS");
        if (!artifacts.isEmpty() && QDir().mkpath(artifacts + QStringLiteral("/readme"))) {
            EXPECT_TRUE(picture.save(artifacts + QStringLiteral("/readme/first_converted.png")));
        }
        if (auto* message = qobject_cast<QMessageBox*>(box))
            told = message->text();
        KeyInto(box, Qt::Key_Escape);
    });
    convert->trigger();
    Settle();
    EXPECT_FALSE(told.isEmpty());
    EXPECT_FALSE(ladder.NeedsRecompiling()) << told.toStdString();
    // Download: the dialog as it opens, then Cancel.
    QAction* download = MenuAction(QStringLiteral("&Online"), QStringLiteral("&Download"));
    ASSERT_NE(download, nullptr);
    bool shown = false;
    WhenModal([&](QWidget* dialog) {
        shown = true;
        SaveScreenshot(dialog, "first_download", "readme");
        KeyInto(dialog, Qt::Key_Escape);
    });
    download->trigger();
    Settle();
    EXPECT_TRUE(shown);
    ladder.SetDirty(false);
}

} // namespace

namespace {

class QtReadmePictures : public QtLadderWindowTest {
protected:
    void Place(int coilType, TWinPoint at, const char* operand = nullptr)
    {
        CLadder& ladder = *window->GetLadder();
        std::unique_ptr<CRungElement> element = MakeRungElement(coilType, at);
        ASSERT_NE(element, nullptr) << coilType;
        if (operand != nullptr)
            element->SetOperand(0, operand);
        ladder.SetCurrentInPos(at);
        ASSERT_TRUE(ladder.AddRungElement(element.release(), false)) << coilType;
    }
};

// The README's opening picture: the main window with a small program, tag names and comments.
TEST_F(QtReadmePictures, TheMainWindowWithAProgram)
{
    CLadder& ladder = *window->GetLadder();
    CSymbolTable& tags = *ladder.GetSymbolTable();
    tags.Add("START", "start", "I0000");
    tags.Add("STOP", "stop", "I0001");
    tags.Add("RUN", "running", "M0000");
    tags.Add("MOTOR", "contactor", "Q0000");
    tags.Add("LAMP", "run lamp", "Q0001");
    ladder.AppendRung();
    ladder.AppendRung();

    ladder.SetCurrentRung(0);
    ladder.GetRung(0)->SetLadderColumns(6);
    ladder.GetRung(0)->SetLadderLines(2);
    ladder.GetRung(0)->SetRungComment("Start and stop the motor");
    Place(1001, TWinPoint(0, 0), "START");
    Place(1002, TWinPoint(1, 0), "STOP");
    Place(1003, TWinPoint(2, 0), "RUN");
    Place(1001, TWinPoint(0, 1), "RUN");
    Place(1035, TWinPoint(1, 0));

    ladder.SetCurrentRung(1);
    ladder.GetRung(1)->SetLadderColumns(6);
    ladder.GetRung(1)->SetLadderLines(2);
    ladder.GetRung(1)->SetRungComment("Contactor and lamp follow the run relay");
    Place(1001, TWinPoint(0, 0), "RUN");
    Place(1003, TWinPoint(1, 0), "MOTOR");
    Place(1003, TWinPoint(1, 1), "LAMP");
    Place(1035, TWinPoint(1, 0));

    ladder.SetCurrentRung(2);
    Place(1014, TWinPoint(0, 0));
    ladder.RecalculateRungStartPixels();
    window->SetCursorPosition(0, true, TWinPoint(1, 0));
    window->InvalidateLadder();
    Settle();
    EXPECT_EQ(ladder.GetItemsInContainer(), 3);
    SaveScreenshot(Window(frame), "main_window", "readme");
    ladder.SetDirty(false);
}

} // namespace
