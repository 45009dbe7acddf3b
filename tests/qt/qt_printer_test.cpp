// Printing through QPrinter: the PDF printer exists without any print system.
#include "platform/graphics/printer.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int PrinterPdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

struct PdfPrinter {
    PdfPrinter()
    {
        qtbackend::EnsureApplication();
        Renew();
    }
    // A fresh backend on the PDF printer: the one before goes with every aborted job it still
    // winds down.
    void Renew()
    {
        auto owned = std::make_unique<TQtPrinterBackend>();
        backend = owned.get();
        printer.SetBackend(std::move(owned));
        const auto names = printer.Printers();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == TQtPrinterBackend::PdfPrinterName)
                printer.SetPrinterIndex(int(i));
        }
    }
    TPrinter printer;
    TQtPrinterBackend* backend = nullptr;
};

} // namespace

TEST(QtPrinter, PrintsOnePdfPagePerNewPage)
{
    QTemporaryDir dir;
    PdfPrinter p;
    const QString path = dir.filePath(QStringLiteral("ladder.pdf"));
    p.backend->SetPdfFileName(qtbackend::ToBytes(path));
    EXPECT_EQ(p.printer.PixelsPerInch(), TQtPrinterBackend::PdfPixelsPerInch);
    EXPECT_GT(p.printer.PageHeight(), p.printer.PageWidth());
    const int portraitWidth = p.printer.PageWidth();

    p.printer.SetTitle("ladder01.ldr");
    ASSERT_TRUE(p.printer.BeginDoc());
    for (int page = 1; page <= 3; ++page) {
        TCanvas* canvas = p.printer.Canvas();
        canvas->Font.SetName("Arial");
        canvas->Font.SetHeight(-40);
        canvas->TextOut(100, 100, "Page " + std::to_string(page));
        canvas->MoveTo(0, 200);
        canvas->LineTo(p.printer.PageWidth(), 200);
        // Text is measured for the printer's resolution, not the screen's.
        EXPECT_GT(canvas->TextHeight("X"), 35);
        if (page < 3) {
            ASSERT_TRUE(p.printer.NewPage());
        }
    }
    ASSERT_TRUE(p.printer.EndDoc());
    EXPECT_EQ(PrinterPdfPageCount(path), 3);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ladder.pdf")});

    p.printer.SetOrientation(poLandscape);
    EXPECT_EQ(p.printer.PageHeight(), portraitWidth);
}

TEST(QtPrinter, AbortLeavesNoFileAndTitlesCannotLeadTheFileElsewhere)
{
    QTemporaryDir dir;
    PdfPrinter p;
    const QString path = dir.filePath(QStringLiteral("dropped.pdf"));
    p.backend->SetPdfFileName(qtbackend::ToBytes(path));
    ASSERT_TRUE(p.printer.BeginDoc());
    p.printer.Canvas()->TextOut(10, 10, "never printed");
    p.printer.Abort();
    EXPECT_FALSE(QFile::exists(path));

    // Without a file chosen the PDF goes beside the program the title names, under its name.
    p.printer.SetTitle(qtbackend::ToBytes(dir.filePath(QStringLiteral("plant.ldr"))));
    ASSERT_TRUE(p.printer.BeginDoc());
    ASSERT_TRUE(p.printer.EndDoc());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("plant.pdf"))));
    EXPECT_EQ(PrinterPdfPageCount(dir.filePath(QStringLiteral("plant.pdf"))), 1);

    // A program never saved prints to the working folder; only the title's last part names the
    // file.
    const std::string here = qtbackend::ToBytes(QDir::currentPath());
    const struct {
        std::string title, pdf;
    } proposals[] = {
        {"ladder01.LDR", here + "/ladder01.pdf"},
        {"", here + "/Varnolt.pdf"},
        {"/plant.LDR", "/plant.pdf"},
        {"/a/b/../c/press.ldr", "/a/c/press.pdf"},
        {"/a/b\\..\\x:y\x01.ldr", "/a/x_y_.pdf"},
        {"/a/..", "/a/Varnolt.pdf"},
    };
    for (const auto& [title, pdf] : proposals)
        EXPECT_EQ(TQtPrinterBackend::ProposedPdf(title), pdf) << title;
}

// A PDF is written beside its target and put in place only when whole. An aborted job, one whose
// file cannot be put in place and one whose folder is missing leave nothing of theirs behind and
// an earlier file of that name as it was; the two that fail say why.
TEST(QtPrinter, APdfIsPutInPlaceOnlyWhenWhole)
{
    QTemporaryDir dir;
    PdfPrinter p;
    const QString target = dir.filePath(QStringLiteral("plant.pdf"));
    const QByteArray earlier("%PDF-1.4 the earlier print\n");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    QDir(dir.path()).mkpath(QStringLiteral("taken.pdf/inside"));
    const auto files = [&] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    const auto contents = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QStringList before = files();
    const auto twoPages = [&] {
        p.printer.Canvas()->TextOut(100, 100, "one");
        ASSERT_TRUE(p.printer.NewPage());
        p.printer.Canvas()->TextOut(100, 100, "two");
    };

    p.backend->SetPdfFileName(qtbackend::ToBytes(target));
    ASSERT_TRUE(p.printer.BeginDoc());
    twoPages();
    p.printer.Abort();
    p.Renew();
    EXPECT_EQ(files(), before);
    EXPECT_EQ(contents(), earlier);

    const QString taken = dir.filePath(QStringLiteral("taken.pdf"));
    p.backend->SetPdfFileName(qtbackend::ToBytes(taken));
    ASSERT_TRUE(p.printer.BeginDoc());
    twoPages();
    EXPECT_FALSE(p.printer.EndDoc());
    EXPECT_NE(p.printer.LastError().find("cannot replace '" + qtbackend::ToBytes(taken) + "'"), std::string::npos)
        << p.printer.LastError();
    EXPECT_EQ(files(), before);

    const QString missing = dir.filePath(QStringLiteral("missing/plant.pdf"));
    p.backend->SetPdfFileName(qtbackend::ToBytes(missing));
    EXPECT_FALSE(p.printer.BeginDoc());
    EXPECT_NE(p.printer.LastError().find("cannot create a temporary file beside"), std::string::npos)
        << p.printer.LastError();
    EXPECT_EQ(files(), before);
    EXPECT_EQ(contents(), earlier);

    // Whole, it replaces the earlier file.
    p.backend->SetPdfFileName(qtbackend::ToBytes(target));
    ASSERT_TRUE(p.printer.BeginDoc());
    twoPages();
    ASSERT_TRUE(p.printer.EndDoc());
    EXPECT_EQ(files(), before);
    EXPECT_EQ(PrinterPdfPageCount(target), 2);
}
