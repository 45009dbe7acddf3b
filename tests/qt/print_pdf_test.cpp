// Ctrl+P on the Qt backend with its "PDF File" printer: the PDF holds the laid-out pages, and its
// first page is kept as a picture for a person to look at.
#include "app/mdi_frame.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "editor/ladder_preference.h"
#include "editor/print_cover.h"
#include "editor/print_preview.h"
#include "platform/ui/std_controls.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/printer.h"
#include "platform/qt/qt_printer.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/actions.h"
#include "qt_ladder_window_fixture.h"
#include "qt_test_fixture.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <filesystem>

namespace {

int PdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// The first page of a PDF as a PNG (pdftoppm); false when it could not be made.
bool FirstPageToPng(const QString& pdf, const QString& png)
{
    QString prefix = png;
    prefix.chop(4);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    return p.waitForFinished(30000) && p.exitCode() == 0 && QFile::exists(png);
}

class QtPrinting : public QtLadderWindowTest {
protected:
    // A program of contacts and outputs, one rung of them wide enough to need column pages.
    void MakeProgram(int rungs)
    {
        CLadder& ladder = *window->GetLadder();
        for (int i = 0; i < rungs; ++i) {
            if (i > 0)
                ladder.AppendRung();
            ASSERT_TRUE(ladder.SetCurrentRung(static_cast<unsigned short>(i)));
            int column = 0;
            for (int coil : {1001, 1002, 1003}) {
                std::unique_ptr<CRungElement> e = MakeRungElement(coil, TWinPoint(column, 0));
                ASSERT_TRUE(e);
                e->SetOperand(0, FormatText(coil == 1003 ? "Q%04d" : "I%04d", (i + column) % 16));
                const int width = e->Size().width;
                ladder.SetCurrentInPos(TWinPoint(column, 0));
                ASSERT_TRUE(ladder.AddRungElement(e.release(), false));
                column += width;
            }
        }
        ladder.SetFilename(folder + "/plant.ldr");
        ladder.RecalculateRungStartPixels();
        window->InvalidateLadder();
    }

    // The print dialog, answered as a user does: the PDF printer with a file name, then Print.
    void AnswerPrintDialog(const QString& pdf, int* maxPage, QString* proposed = nullptr)
    {
        QTimer::singleShot(0, [pdf, maxPage, proposed] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            *maxPage = dialog->maxPage();
            if (proposed)
                *proposed = dialog->printer()->docName() + QStringLiteral("|") + dialog->printer()->outputFileName();
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            dialog->done(QDialog::Accepted);
        });
    }

};

} // namespace

TEST_F(QtPrinting, CtrlPPrintsTheLadderToAPdfFile)
{
    MakeProgram(40);
    const QString pdf = QString::fromStdString(folder) + QStringLiteral("/plant.pdf");
    int offered = 0;
    QString proposed;
    AnswerPrintDialog(pdf, &offered, &proposed);
    KeyInto(Window(frame), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); }));
    Settle();
    ASSERT_GT(offered, 1);
    // The dialog proposes the PDF under the program's name, never its own "print.pdf".
    const QStringList parts = proposed.split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QStringLiteral("plant"));
    EXPECT_TRUE(parts[1].isEmpty() || parts[1].endsWith(QStringLiteral("/plant.pdf"))) << parts[1].toStdString();
    EXPECT_EQ(PdfPageCount(pdf), offered);

    const QString root = qEnvironmentVariable("VARNOLT_ARTIFACTS");
    if (!root.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/print")));
        EXPECT_TRUE(FirstPageToPng(pdf, root + QStringLiteral("/print/ladder_page1.png")));
    }
}

// The preview over the main window, kept as a picture, then closed with Esc.
TEST_F(QtPrinting, PreviewShowsThePages)
{
    MakeProgram(40);
    bool shown = false;
    QTimer::singleShot(50, [&] {
        auto* preview = dynamic_cast<TPrintPreview*>(frame->FindComponent("PrintPreview"));
        if (!preview)
            return;
        shown = true;
        preview->PreviewDoubleExecute();
        Settle();
        SaveScreenshot(Window(preview), "TPrintPreview", "dialogs");
        KeyInto(Window(preview), Qt::Key_Escape);
    });
    frame->Find<TAction>("FilePrintPreview")->Execute();
    EXPECT_TRUE(shown);
    EXPECT_EQ(window->PrintTables(), nullptr);
}

// The cover page dialog with its texts, kept as a picture; then printed to a PDF file whose page
// is kept as a picture too.
TEST_F(QtPrinting, CoverPagePrintsToPdf)
{
    MakeProgram(1);
    const QString pdf = QString::fromStdString(folder) + QStringLiteral("/cover.pdf");
    bool shown = false;
    QTimer::singleShot(50, [&] {
        auto* cover = dynamic_cast<TPrintCover*>(window->FindComponent("PrintCover"));
        if (!cover)
            return;
        shown = true;
        cover->MemProgramName->SetText("Press line 4");
        cover->TxtProgramNo->SetText("42");
        cover->TxtDate->SetText("2026-03-07");
        cover->MemAuthor->SetText("R. Vale");
        cover->MemMemo->SetText("Safety interlocks\r\nConveyor section\r\nRevised after audit");
        Settle();
        SaveScreenshot(Window(cover), "TPrintCover", "dialogs");
        int pages = 0;
        AnswerPrintDialog(pdf, &pages);
        ClickWidget(Widget(cover->CmdPrint));
    });
    window->OwnAction("FilePrintCover")->Execute();
    EXPECT_TRUE(shown);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); }));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder) + QStringLiteral("/plant.PCV")));
    const QString root = qEnvironmentVariable("VARNOLT_ARTIFACTS");
    if (!root.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/print")));
        EXPECT_TRUE(FirstPageToPng(pdf, root + QStringLiteral("/print/cover_page.png")));
    }
}

// The ladder preferences over the ladder window, kept as a picture, then cancelled.
TEST_F(QtPrinting, LadderPreferencesDialog)
{
    MakeProgram(3);
    bool shown = false;
    QTimer::singleShot(50, [&] {
        auto* dialog = dynamic_cast<TLadderPreference*>(window->FindComponent("LadderPreference"));
        if (!dialog)
            return;
        shown = true;
        Settle();
        SaveScreenshot(Window(dialog), "TLadderPreference", "dialogs");
        ClickWidget(Widget(dialog->CmdCancel));
    });
    window->OwnAction("SetEnvironment")->Execute();
    EXPECT_TRUE(shown);
}
