// Ctrl+P on the Qt backend with its "PDF File" printer: the PDF holds the laid-out pages, and its
// first page is kept as a picture for a person to look at. What the user chooses in the print
// dialog reaches the PDF (its page size and its pages, read back with poppler's tools); while a
// long program prints the windows go on painting, the progress form shows the page, and Cancel
// leaves the folder as it was.
#include "app/mdi_frame.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "editor/ladder_preference.h"
#include "editor/print_cover.h"
#include "editor/print_preview.h"
#include "platform/ui/ext_controls.h"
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
#include "editor/print_progress.h"
#include "qt_ladder_window_fixture.h"
#include "qt_test_fixture.h"
#include "real_window_support.h"
#include "support/temp_folder.h"

#include <cstdio>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <map>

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

// What pdfinfo says of a PDF: its page count and the size of its pages in points.
struct TPdfInfo {
    int pages = -1;
    double width = 0, height = 0;
};

TPdfInfo ReadPdfInfo(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    TPdfInfo info;
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return info;
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    return info;
}

// The text of a PDF (pdftotext); empty when it cannot be read.
QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page number in the footer ("Page n of m") of each page of a PDF, in order (pdftotext).
std::vector<int> PdfFooterPages(const QString& pdf)
{
    std::vector<int> pages;
    for (const QString& page : PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
        const auto m = QRegularExpression(QStringLiteral("Page (\\d+) of \\d+")).match(page);
        if (m.hasMatch())
            pages.push_back(m.captured(1).toInt());
    }
    return pages;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        QFile f(QString::fromStdString(entry.path().string()));
        if (f.open(QIODevice::ReadOnly))
            files[entry.path().filename().string()] = f.readAll().toStdString();
    }
    return files;
}

// Calls onPaint at every paint of the widgets it filters.
struct TPaintWatch : QObject {
    std::function<void()> onPaint;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            onPaint();
        return false;
    }
};

class QtPrinting : public QtLadderWindowTest {
protected:
    void TearDown() override
    {
        QtLadderWindowTest::TearDown();
        // The program's printer lives on: the next test starts from its defaults, on a fresh Qt
        // printer (the one before goes with every aborted job it still winds down).
        auto fresh = std::make_unique<TQtPrinterBackend>();
        Backend().SetPrinterBackend(fresh.get());
        Printer().SetBackend(std::move(fresh));
        auto& qt = static_cast<TQtPrinterBackend&>(Printer().Backend());
        qt.SetPdfFileName("");
        qt.KeepChosenPrinter(nullptr);
        Printer().SetPaper(TPaperSize());
        Printer().SetOrientation(poPortrait);
        Printer().SetCollate(true);
        Printer().SetCopies(1);
        Printer().SetLastPageFirst(false);
    }

    // A program of contacts and outputs, one rung of them wide enough to need column pages.
    void MakeProgram(int rungs, const std::string& path = std::string())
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
                ASSERT_TRUE(ladder.AddRungElement(std::move(e), false));
                column += width;
            }
        }
        ladder.SetFilename(path.empty() ? folder + "/plant.ldr" : path);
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

    // Ctrl+P into `pdf` through the print dialog (the pages it offered in `offered`) to the end of
    // the job, with `onTick` every `tickMs` meanwhile and `onPaint` at every paint of the ladder.
    void PrintWatching(const QString& pdf, int* offered, int tickMs, const std::function<void()>& onTick,
                       const std::function<void()>& onPaint)
    {
        QWidget* image = Widget(window->ImgLadder);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &watch, onTick);
        TPaintWatch paints;
        paints.onPaint = onPaint;
        image->installEventFilter(&paints);
        watch.start(tickMs);
        AnswerPrintDialog(pdf, offered);
        KeyInto(Window(frame), Qt::Key_P, Qt::ControlModifier);
        const bool ended =
            WaitFor([&] { return frame->FindComponent("PrintProgress") == nullptr && QFile::exists(pdf); }, 120000);
        watch.stop();
        image->removeEventFilter(&paints);
        ASSERT_TRUE(ended);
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
        // Back to one page: nothing is left of the second page's frame.
        ClickWidget(Widget(preview->ToolButton4));
        const QImage one = Grab(Window(preview));
        const int d = static_cast<int>(preview->ImgPage2->Height() * 0.02);
        const QPoint frameCorner(preview->ImgPage2->Left() - d, preview->ImgPage2->Top() - d);
        const QRgb background = one.pixel(frameCorner + QPoint(0, -4));
        for (int dx = 0; dx < 20; ++dx)
            EXPECT_EQ(one.pixel(frameCorner + QPoint(dx, 0)), background) << dx;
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

namespace {

// What a user chooses in the print dialog: paper and orientation in its properties, copies,
// collate and the pages among its options, and the PDF file.
struct TDialogChoice {
    const char* name;
    const char* paper;   // as the paper list names it
    bool landscape;
    int copies;
    bool collate;
    bool reverse;
    bool grayscale;
    int from, to;
    double width, height;          // the page expected, in points
    std::vector<int> sheets;       // the footers expected, in order
};

bool HasColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qGreen(p)) > 40 || std::abs(qGreen(p) - qBlue(p)) > 40)
                return true;
        }
    return false;
}

// A radio button clicked on its circle (its middle may lie past its text, where a click misses).
void ClickRadio(QRadioButton* button)
{
    QtTest::ClickWidget(button, QPoint(6, button->height() / 2));
}

// Answers the print dialog as the user does it through its widgets. The properties (paper and
// orientation) come up as a dialog of their own over it.
void ChooseInPrintDialog(TRwModalScript& script, const QString& pdf, const TDialogChoice& c)
{
    script.Then([pdf, c](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Answered by the next step while this one waits.
        dialog->findChild<QAbstractButton*>(QStringLiteral("properties"))->click();
        TRwModalScript::PressButton(dialog, QStringLiteral("Options >>"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
        auto* collate = dialog->findChild<QCheckBox*>(QStringLiteral("collate"));
        auto* reverse = dialog->findChild<QCheckBox*>(QStringLiteral("reverse"));
        auto* colour = dialog->findChild<QRadioButton*>(c.grayscale ? QStringLiteral("grayscale") : QStringLiteral("color"));
        auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
        ASSERT_TRUE(file && copies && collate && reverse && colour && range && from && to);
        file->setText(pdf);
        copies->setValue(c.copies);
        collate->setChecked(c.collate);
        reverse->setChecked(c.reverse);
        dialog->findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(0);
        ClickRadio(colour);
        ASSERT_TRUE(colour->isChecked());
        dialog->findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(1);
        ClickRadio(range);
        ASSERT_TRUE(range->isChecked());
        to->setValue(c.to);
        from->setValue(c.from);
        TRwModalScript::PressButton(dialog, QStringLiteral("Print"));
    });
    script.Then([c](QWidget* properties) {
        auto* paper = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        auto* landscape = properties->findChild<QRadioButton*>(QStringLiteral("landscape"));
        auto* portrait = properties->findChild<QRadioButton*>(QStringLiteral("portrait"));
        ASSERT_TRUE(paper && landscape && portrait);
        const int index = paper->findText(QString::fromLatin1(c.paper));
        ASSERT_GE(index, 0) << c.paper;
        paper->setCurrentIndex(index);
        ClickRadio(c.landscape ? landscape : portrait);
        ASSERT_EQ(landscape->isChecked(), c.landscape);
        TRwModalScript::PressButton(properties, QStringLiteral("OK"));
    });
    // The progress of the job is left to run.
    script.Then([](QWidget*) {});
}

} // namespace

// Paper, orientation, copies, collate, page order and pages chosen in the print dialog are what
// the PDF holds.
TEST_F(QtPrinting, TheDialogsChoicesReachThePdf)
{
    MakeProgram(40);
    const std::vector<TDialogChoice> choices = {
        {"collated A5 landscape in grey", "A5", true, 2, true, false, true, 2, 3, 595.3, 419.5, {2, 3, 2, 3}},
        {"Letter portrait in colour, each page's copies together, the last first", "Letter / ANSI A", false, 2,
         false, true, false, 1, 2, 612, 792, {2, 2, 1, 1}},
    };
    for (const TDialogChoice& c : choices) {
        SCOPED_TRACE(c.name);
        const QString pdf = QString::fromStdString(folder) + QStringLiteral("/choice.pdf");
        QFile::remove(pdf);
        TRwModalScript script;
        ChooseInPrintDialog(script, pdf, c);
        KeyInto(Window(frame), Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf) && Printer().PageNumber() == 0 && !Printer().Finishing(); }));
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(script.Unexpected().empty());
        const TPdfInfo info = ReadPdfInfo(pdf);
        EXPECT_EQ(info.pages, int(c.sheets.size()));
        EXPECT_NEAR(info.width, c.width, 1.0);
        EXPECT_NEAR(info.height, c.height, 1.0);
        EXPECT_EQ(PdfFooterPages(pdf), c.sheets);
        // The rung numbers print in red, unless grey was chosen.
        const QString png = QString::fromStdString(folder) + QStringLiteral("/choice.png");
        ASSERT_TRUE(FirstPageToPng(pdf, png));
        EXPECT_EQ(HasColour(QImage(png)), !c.grayscale);
    }
}

// A long program printed to a PDF file: the progress form shows each page in turn, the ladder
// window paints meanwhile (and paints the same picture), and the PDF holds every page with no
// file of the job left beside it.
TEST_F(QtPrinting, TheWindowPaintsWhileAProgramPrints)
{
    MakeProgram(400);
    const QString pdf = QString::fromStdString(folder) + QStringLiteral("/plant.pdf");
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_NE(image, nullptr);
    Settle();

    // What the user sees: the page the progress form shows, and the window painting meanwhile.
    std::vector<QString> shown;
    QImage before;
    int paintsDuringJob = 0;
    bool samePicture = true;
    const auto onTick = [&] {
        auto* progress = dynamic_cast<TPrintProgress*>(frame->FindComponent("PrintProgress"));
        auto* label = progress ? qobject_cast<QLabel*>(Widget(progress->LblPage)) : nullptr;
        if (label == nullptr || !label->isVisible())
            return;
        if (shown.empty() || shown.back() != label->text()) {
            shown.push_back(label->text());
            // Between two pages the window is asked to paint, as when it is uncovered.
            window->InvalidateLadder();
            if (shown.size() == 1)
                before = Grab(image);
            else if (shown.size() == 3)
                samePicture = Grab(image) == before;
        }
    };
    const auto onPaint = [&] {
        if (!shown.empty())
            ++paintsDuringJob;
    };
    int offered = 0;
    ASSERT_NO_FATAL_FAILURE(PrintWatching(pdf, &offered, 2, onTick, onPaint));

    ASSERT_GT(offered, 10);
    EXPECT_EQ(ReadPdfInfo(pdf).pages, offered);
    // Every page shown in its order, the last one among them.
    ASSERT_GE(shown.size(), 3u);
    int last = 0;
    for (const QString& text : shown) {
        const auto m = QRegularExpression(QStringLiteral("^Printing page (\\d+) of (\\d+)$")).match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_EQ(m.captured(2).toInt(), offered);
        EXPECT_GT(m.captured(1).toInt(), last);
        last = m.captured(1).toInt();
    }
    EXPECT_EQ(last, offered);
    EXPECT_GT(paintsDuringJob, 0);
    EXPECT_TRUE(samePicture);
    EXPECT_EQ(FolderContents(folder).count("plant.pdf"), 1u);
    for (const auto& [name, bytes] : FolderContents(folder))
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

// Cancel or Escape while a long program prints to a PDF file that exists already: the job stops,
// the earlier PDF is left as it was and nothing else of the job stays in the folder. The progress
// form is kept as a picture.
TEST_F(QtPrinting, CancelLeavesTheFolderAsItWas)
{
    MakeProgram(400);
    const QString pdf = QString::fromStdString(folder) + QStringLiteral("/plant.pdf");
    {
        QFile earlier(pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("%PDF-1.4 the earlier print\n");
    }
    const auto folderBefore = FolderContents(folder);

    struct TWay {
        const char* name;
        std::function<void(QWidget*)> cancel;
    };
    const std::vector<TWay> ways = {
        {"Cancel", [](QWidget* w) { TRwModalScript::PressButton(w, QStringLiteral("Cancel")); }},
        {"Escape", [](QWidget* w) { KeyInto(w, Qt::Key_Escape); }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.name);
        TRwModalScript script;
        script.Then([pdf](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(pdf);
            TRwModalScript::PressButton(dialog, QStringLiteral("Print"));
        });
        // The dialog asks before a file is replaced.
        script.Press(QStringLiteral("Yes"));
        bool cancelled = false;
        script.Then([&](QWidget* modal) {
            auto* progress = dynamic_cast<TPrintProgress*>(frame->FindComponent("PrintProgress"));
            ASSERT_NE(progress, nullptr);
            ASSERT_EQ(modal, Window(progress));
            // The form names the sheet it draws next ("Printing page N of M"): three are drawn.
            ASSERT_TRUE(WaitFor([&] {
                int next = 0;
                return std::sscanf(progress->LblPage->Caption().c_str(), "Printing page %d", &next) == 1 && next >= 4;
            }));
            SaveScreenshot(modal, "TPrintProgress", "dialogs");
            way.cancel(modal);
            cancelled = true;
        });
        KeyInto(Window(frame), Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([&] { return cancelled && frame->FindComponent("PrintProgress") == nullptr; }, 60000));
        EXPECT_TRUE(script.Unexpected().empty());
        EXPECT_FALSE(Printer().Printing());
        // The job's own thread winds down on its own, and the printer lets it go at its next call;
        // the folder is then as before.
        WaitFor([&] {
            Printer().Backend().PollEnd();
            return FolderContents(folder) == folderBefore;
        });
        EXPECT_EQ(FolderContents(folder), folderBefore);
    }
}

// A page printed leaves the ladder window as it was: nothing of the printing asks the window to
// paint again (a large rung costs a long repaint, which after every page would hold the window).
TEST_F(QtPrinting, APrintedPageAsksTheWindowForNoRepaint)
{
    MakeProgram(120);
    const QString pdf = QString::fromStdString(folder) + QStringLiteral("/plant.pdf");
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_NE(image, nullptr);
    int pagesSeen = 0;
    int paintsAfterTheFirstPages = 0;
    QString last;
    const auto onTick = [&] {
        auto* progress = dynamic_cast<TPrintProgress*>(frame->FindComponent("PrintProgress"));
        if (progress != nullptr && progress->LblPage->Caption() != last.toStdString()) {
            last = QString::fromStdString(progress->LblPage->Caption());
            ++pagesSeen;
        }
    };
    // The paints that the dialog closing and the selection cleared ask for come with the first
    // pages, the one of the printed window after the job.
    const auto onPaint = [&] {
        if (pagesSeen >= 3 && frame->FindComponent("PrintProgress") != nullptr)
            ++paintsAfterTheFirstPages;
    };
    int offered = 0;
    ASSERT_NO_FATAL_FAILURE(PrintWatching(pdf, &offered, 1, onTick, onPaint));
    ASSERT_GT(pagesSeen, 5);
    EXPECT_EQ(paintsAfterTheFirstPages, 0);
}

// Two programs printed to PDF one after the other, each time taking the file the print dialog
// proposes as a user in a hurry does (a question about replacing a file answered Yes): each
// program's PDF lies beside it under its own name, and nothing else of the folder changes. The
// cover page printed next proposes its own program's PDF too (the user cancels it there).
TEST_F(QtPrinting, EachProgramIsProposedItsOwnPdfBesideIt)
{
    // A PDF sent to the home folder by mistake stays in the test's folder.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(folder));
    const std::string work = folder + "/work";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(work)));
    TMDIChild* plant = window;
    MakeProgram(40, work + "/plant.ldr");
    ASSERT_TRUE(plant->GetLadder()->WriteLadderFile());
    plant->GetLadder()->SetDirty(false);
    auto* main = qobject_cast<QMainWindow*>(Window(frame));
    ASSERT_TRUE(RwClickMenu(main, {"File1", "CM_FILENEW"}));
    ASSERT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 2; }));
    auto* press = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
    ASSERT_NE(press, nullptr);
    ASSERT_NE(press, plant);
    window = press;
    MakeProgram(2, work + "/press.ldr");
    ASSERT_TRUE(press->GetLadder()->WriteLadderFile());
    press->GetLadder()->SetDirty(false);
    Settle();
    const auto before = FolderContents(work);

    // Each modal window is answered once, as it comes up: the print dialog with the file it
    // proposes (Print, or Cancel over the cover page, which is then cancelled too), a question Yes.
    std::vector<std::string> proposed, questions;
    std::vector<QPointer<QWidget>> answered;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || std::find(answered.begin(), answered.end(), modal) != answered.end())
            return;
        auto* cover = dynamic_cast<TPrintCover*>(plant->FindComponent("PrintCover"));
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            answered.emplace_back(modal);
            QTimer::singleShot(0, dialog, [&, dialog, cover] {
                proposed.push_back(dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->text().toStdString());
                TRwModalScript::PressButton(dialog, cover ? QStringLiteral("Cancel") : QStringLiteral("Print"));
            });
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answered.emplace_back(modal);
            questions.push_back(box->text().toStdString());
            QTimer::singleShot(0, box, [box] { TRwModalScript::PressButton(box, QStringLiteral("Yes")); });
        } else if (cover != nullptr && modal == Window(cover)) {
            answered.emplace_back(modal);
            QTimer::singleShot(0, modal, [&, cover] {
                ClickWidget(Widget(cover->CmdPrint));
                ClickWidget(Widget(cover->CmdCancel));
            });
        }
    });
    poll.start(5);
    const auto activate = [&](TMDIChild* child) {
        for (const char* item : {"CM_WINDOW0", "CM_WINDOW1"}) {
            if (frame->GetActiveLadderWindow() != child) {
                ASSERT_TRUE(RwClickMenu(main, {"Window1", item}));
            }
        }
        ASSERT_EQ(frame->GetActiveLadderWindow(), child);
    };
    const auto print = [&](TMDIChild* child) {
        activate(child);
        KeyInto(Window(frame), Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([&] { return frame->FindComponent("PrintProgress") == nullptr && !Printer().Printing() &&
                                         !Printer().Finishing(); }, 60000));
        Settle();
    };
    print(plant);
    print(press);
    activate(plant);
    ASSERT_TRUE(RwClickMenu(main, {"File1", "Print1", "MenuCoverPage"}));
    poll.stop();
    qputenv("HOME", home);

    EXPECT_EQ(proposed, std::vector<std::string>({work + "/plant.pdf", work + "/press.pdf", work + "/plant.pdf"}));
    EXPECT_EQ(questions, std::vector<std::string>());
    const QString folderShown = QString::fromStdString(work);
    auto after = FolderContents(work);
    ASSERT_EQ(after.count("press.pdf"), 1u);
    ASSERT_EQ(after.count("plant.pdf"), 1u);
    // Each PDF holds its own program's pages.
    const QString pressText = PdfText(folderShown + QStringLiteral("/press.pdf"));
    const QString plantText = PdfText(folderShown + QStringLiteral("/plant.pdf"));
    EXPECT_TRUE(pressText.contains(QStringLiteral("press.LDR"))) << pressText.left(200).toStdString();
    EXPECT_TRUE(plantText.contains(QStringLiteral("plant.LDR"))) << plantText.left(200).toStdString();
    EXPECT_EQ(PdfFooterPages(folderShown + QStringLiteral("/press.pdf")), std::vector<int>({1}));
    EXPECT_EQ(PdfFooterPages(folderShown + QStringLiteral("/plant.pdf")), std::vector<int>({1, 2, 3, 4}));
    after.erase("press.pdf");
    after.erase("plant.pdf");
    EXPECT_EQ(after, before);
    EXPECT_EQ(FolderContents(folder).count("press.pdf") + FolderContents(folder).count("plant.pdf"), 0u);
}
