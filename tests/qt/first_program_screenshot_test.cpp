// The README's first program, walked step by step as a newcomer does it on the real windows with
// the README beside them: the program's own default PLC, the tool buttons found by the tool tips
// the README names, the dialogs by the titles it names, the operands typed where the focus is, Save
// under the name it gives, the conversion's box and the download dialog. Each step's picture is
// kept under artifacts/readme/ for the README (scripts/readme-pictures copies them to docs/images/).
#include "conversion/rung_to_mnemonics.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "foundation/settings.h"
#include "elements/element_registry.h"
#include "ladder/symbol_table.h"
#include "ladder/rung.h"
#include "platform/system/file.h"
#include "platform/ui/ext_controls.h"
#include "plc/plc.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

class QtFirstProgram : public QtConvertingLadderWindowTest {
protected:
    // The settings name no PLC: the first window is for the program's own default, as on a fresh
    // machine. Conversion as the program installs it at start-up.
    QtFirstProgram() { defaultPlc.clear(); }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    // Acts on the next modal window once it shows, from whichever loop runs then: a wait before
    // the input that opens it (for the keyboard to come to the window, on an X server) takes turns
    // of the loop too, and must not hold that input back while it looks for the window.
    static void WhenModal(std::function<void(QWidget*)> act)
    {
        auto* poll = new QTimer(qApp);
        poll->setInterval(5);
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, since, act] {
            QWidget* modal = QApplication::activeModalWidget();
            const bool shown = modal != nullptr && modal->isVisible();
            if (!shown && !since->hasExpired(30000))
                return;
            poll->stop();
            poll->deleteLater();
            ASSERT_TRUE(shown) << "no modal window came";
            Settle();
            act(modal);
        });
        poll->start();
    }

    // The tool button whose tool tip reads `tip`, as the user finds it with the mouse.
    QToolButton* ToolButton(const QString& tip)
    {
        for (QToolButton* b : Main()->findChildren<QToolButton*>())
            if (b->isVisible() && b->toolTip() == tip)
                return b;
        return nullptr;
    }

    // Answers the instruction's dialog: its title is checked, the operand typed where the focus
    // is and OK pressed; its picture is kept first when named.
    static void AnswerDialog(const QString& title, const std::string& operand, const char* picture,
                             QString& seenTitle)
    {
        WhenModal([title, operand, picture, &seenTitle](QWidget* dialog) {
            seenTitle = dialog->windowTitle();
            QWidget* typing = RwKeyboardWidget();
            ASSERT_NE(typing, nullptr);
            TypeInto(typing, operand);
            Settle();
            if (picture != nullptr)
                SaveScreenshot(dialog, picture, "readme");
            ClickWidget(TRwModalScript::FindButton(dialog, QStringLiteral("OK")));
        });
    }

    const CRungElement* ElementOf(int coilType, int rung = 0)
    {
        const CRung& r = *window->GetLadder()->GetRung(rung);
        for (int i = 0; i < r.GetItemsInContainer(); ++i)
            if (r[i]->GetCoilType() == coilType)
                return r[i];
        return nullptr;
    }
};

TEST_F(QtFirstProgram, TheReadmesFirstProgramStepByStep)
{
    CLadder& ladder = *window->GetLadder();
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));
    // A new program, "ladder01", for the default PLC: a Dravon.
    EXPECT_EQ(GetDefaultPlcName(), "Dravon");
    EXPECT_EQ(ladder.GetPlc()->GetPlcName(), "Dravon");
    EXPECT_EQ(window->Caption(), "ladder01.ldr");

    // 1. The Normally Open button, the first cell of rung 1, the "Normally Open" dialog.
    QString title;
    ASSERT_NE(ToolButton(QStringLiteral("Normally Open")), nullptr);
    ClickWidget(ToolButton(QStringLiteral("Normally Open")));
    AnswerDialog(QStringLiteral("Normally Open"), "I0000", "first_contact", title);
    ClickWidget(image, CellPoint(TWinPoint(0, 0)));
    ASSERT_TRUE(WaitFor([&] { return ElementOf(1001) != nullptr; }));
    EXPECT_EQ(title, QStringLiteral("Normally Open"));
    EXPECT_EQ(ElementOf(1001)->GetOperand(0), "I0000");

    // 2. The Output button, the picture "-( )-" (the OUTN button beside it is the negated
    // output), the cell right of the contact, the "Output (OUT)" dialog; the output lands next to
    // the right rail.
    QToolButton* output = ToolButton(QStringLiteral("Output"));
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->text().isEmpty() || output->toolButtonStyle() == Qt::ToolButtonIconOnly);
    EXPECT_FALSE(output->icon().isNull());
    ASSERT_NE(ToolButton(QStringLiteral("Output Not")), nullptr);
    EXPECT_EQ(ToolButton(QStringLiteral("Output Not"))->text(), QStringLiteral("OUTN"));
    ClickWidget(output);
    AnswerDialog(QStringLiteral("Output (OUT)"), "Q0000", nullptr, title);
    ClickWidget(image, CellPoint(TWinPoint(1, 0)));
    ASSERT_TRUE(WaitFor([&] { return ElementOf(1003) != nullptr; }));
    EXPECT_EQ(title, QStringLiteral("Output (OUT)"));
    EXPECT_EQ(ElementOf(1003)->GetOperand(0), "Q0000");
    EXPECT_EQ(ElementOf(1003)->GetInPos().x, ladder.GetRung(0)->GetLadderColumns() - 1);

    // 3. Enter at the end of the last rung appends a rung; the END button and its first cell.
    ClickWidget(image, CellPoint(TWinPoint(0, 0)));
    KeyInto(image, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return ladder.GetItemsInContainer() == 2; }));
    ASSERT_NE(ToolButton(QStringLiteral("End")), nullptr);
    ClickWidget(ToolButton(QStringLiteral("End")));
    ClickWidget(image, CellPoint(TWinPoint(0, 0), 1));
    ASSERT_TRUE(WaitFor([&] { return ElementOf(1014, 1) != nullptr; }));
    ClickWidget(image, CellPoint(TWinPoint(0, 0)));
    Settle();
    SaveScreenshot(Window(frame), "first_rung", "readme");

    // 4. Save (Ctrl+S) asks for the name the first time: "press" is saved as "press.LDR", its tags
    // in "press.SYM".
    {
        TRwModalScript answers;
        answers.Then([&](QWidget* w) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(fd, nullptr);
            fd->setDirectory(QString::fromStdString(folder));
            fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("press"));
            QMetaObject::invokeMethod(fd, "accept");
        });
        ASSERT_TRUE(RwKey(Qt::Key_S, Qt::ControlModifier));
        Settle();
        EXPECT_TRUE(answers.Done());
    }
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files).join(QLatin1Char(',')).toStdString(),
              "press.LDR,press.SYM");

    // 5. Convert (Ctrl+M) writes "press.COD" beside it and a box says the code file was created;
    // the window with the box drawn where it opened is the README's picture.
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
    ASSERT_TRUE(RwKey(Qt::Key_M, Qt::ControlModifier));
    Settle();
    EXPECT_FALSE(told.isEmpty());
    EXPECT_FALSE(ladder.NeedsRecompiling()) << told.toStdString();
    EXPECT_TRUE(FileExists(folder + "/press.COD"));
    EXPECT_TRUE(told.contains(QStringLiteral("Code file created"))) << told.toStdString();

    // 6. Online > Download Program: the dialog as it opens, then Close.
    bool shown = false;
    WhenModal([&](QWidget* dialog) {
        shown = true;
        SaveScreenshot(dialog, "first_download", "readme");
        KeyInto(dialog, Qt::Key_Escape);
    });
    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuDownload1"}));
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
        ASSERT_TRUE(ladder.AddRungElement(std::move(element), false)) << coilType;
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
