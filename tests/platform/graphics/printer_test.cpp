/*
 * Runs print jobs against a headless backend that keeps the pages as lists of canvas operations. A
 * job runs from BeginDoc through any NewPage calls to EndDoc or Abort; calls outside that order
 * are refused, and drawing between jobs is not recorded. The printer owns its backend, while the
 * tests keep a plain pointer to read the finished jobs. Printer choice, orientation and page size
 * hold still during a job.
 */
#include "platform/graphics/printer.h"

#include <gtest/gtest.h>

#include "support/faulty_printer.h"
#include "support/canvas_ops.h"

namespace {

struct PrinterTest : ::testing::Test {
    PrinterTest()
    {
        // The plain pointer must be taken before the move, which empties the unique_ptr. It stays
        // valid while the printer keeps this backend.
        auto backend = std::make_unique<TFaultyPrinterBackend>();
        headless = backend.get();
        printer.SetBackend(std::move(backend));
    }

    TPrinter printer;
    TFaultyPrinterBackend* headless = nullptr;
};

TEST_F(PrinterTest, RecordsEveryPageOfAJob)
{
    printer.SetTitle("plant.ldr");
    printer.SetCopies(2);
    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_TRUE(printer.Printing());
    EXPECT_EQ(printer.PageNumber(), 1);
    // The same canvas pointer serves the whole job: after NewPage its output goes to the second
    // page without fetching it again.
    TCanvas* canvas = printer.Canvas();
    canvas->TextOut(100, 100, "Page 1 of 2");
    canvas->MoveTo(0, 200);
    canvas->LineTo(2480, 200);
    ASSERT_TRUE(printer.NewPage());
    EXPECT_EQ(printer.PageNumber(), 2);
    canvas->TextOut(100, 100, "Page 2 of 2");
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.PageNumber(), 0);

    ASSERT_EQ(headless->Jobs().size(), 1u);
    const TPrintedJob& job = headless->Jobs()[0];
    EXPECT_EQ(job.title, "plant.ldr");
    EXPECT_EQ(job.copies, 2);
    EXPECT_EQ(job.printer, "Headless Printer");
    EXPECT_FALSE(job.aborted);
    ASSERT_EQ(job.pages.size(), 2u);
    // The title line and the ruled line make two entries; MoveTo adds none.
    ASSERT_EQ(job.pages[0].size(), 2u);
    EXPECT_EQ(job.pages[0][0].text, "Page 1 of 2");
    EXPECT_EQ(job.pages[0][1], LineOp({0, 200}, {2480, 200}));
    ASSERT_EQ(job.pages[1].size(), 1u);
    EXPECT_EQ(job.pages[1][0].text, "Page 2 of 2");
    EXPECT_EQ(job.pages[1][0].p1, TPoint(100, 100));
}

TEST_F(PrinterTest, TheCanvasMeasuresInPrinterPixels)
{
    EXPECT_EQ(printer.PageWidth(), 2480);
    EXPECT_EQ(printer.PageHeight(), 3508);
    EXPECT_EQ(printer.PixelsPerInch(), 300);
    // The font already has the printer's resolution before any job starts, so text can be measured
    // for layout in advance.
    EXPECT_EQ(printer.Canvas()->Font.PixelsPerInch(), 300);
    EXPECT_EQ(printer.Canvas()->Font.Size(), 8);

    ASSERT_TRUE(printer.BeginDoc());
    TCanvas* canvas = printer.Canvas();
    EXPECT_EQ(canvas->PixelsPerInch(), 300);
    canvas->Font.SetSize(12);
    // 12 * 300 / 72 = 50 pixels, negative because it was set as a point size.
    EXPECT_EQ(canvas->Font.Height(), -50);
    EXPECT_EQ(canvas->TextHeight("Cover"), 50);
    EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 2480, 3508));
    // Changed so that the next job can be seen to begin with a default pen.
    canvas->Pen.SetWidth(4);
    ASSERT_TRUE(printer.EndDoc());

    // The next job starts with fresh tools, not with what the last one left behind.
    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_EQ(printer.Canvas()->Pen, TPen());
    EXPECT_EQ(printer.Canvas()->Font.Size(), 8);
    ASSERT_TRUE(printer.EndDoc());
}

TEST_F(PrinterTest, PrinterChoiceAndOrientationSetThePage)
{
    ASSERT_EQ(printer.Printers(), (std::vector<std::string>{"Headless Printer", "Headless Printer (Letter)"}));
    EXPECT_EQ(printer.PrinterIndex(), 0);
    printer.SetPrinterIndex(1);
    EXPECT_EQ(printer.PrinterIndex(), 1);
    // Letter paper is 8.5 by 11 inches, at 300 pixels per inch 2550 by 3300. Landscape below swaps
    // the two.
    EXPECT_EQ(printer.PageWidth(), 2550);
    printer.SetPrinterIndex(5);
    EXPECT_EQ(printer.PrinterIndex(), 1) << "an unknown printer is ignored";
    printer.SetOrientation(poLandscape);
    EXPECT_EQ(printer.PageWidth(), 3300);
    EXPECT_EQ(printer.PageHeight(), 2550);

    ASSERT_TRUE(printer.BeginDoc());
    // Both calls are ignored during a job, not postponed: the job still ends on the Letter printer
    // in landscape.
    printer.SetPrinterIndex(0);
    printer.SetOrientation(poPortrait);
    EXPECT_EQ(printer.PageWidth(), 3300) << "nothing changes while printing";
    EXPECT_EQ(printer.Canvas()->ClipRect(), Rect(0, 0, 3300, 2550));
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_EQ(headless->Jobs()[0].printer, "Headless Printer (Letter)");
    EXPECT_EQ(headless->Jobs()[0].orientation, poLandscape);

    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.PrinterIndex(), 0) << "-1 is the default printer";
}

TEST_F(PrinterTest, CallsOutOfOrderAreRefusedAndNothingIsRecorded)
{
    EXPECT_FALSE(printer.NewPage());
    EXPECT_FALSE(printer.EndDoc());
    printer.Abort();
    // The canvas exists between jobs too, so a stray drawing call needs no null check and simply
    // leaves no trace.
    printer.Canvas()->TextOut(0, 0, "between jobs");
    EXPECT_TRUE(headless->Jobs().empty());

    ASSERT_TRUE(printer.BeginDoc());
    // The refused second start must leave the running job intact, as the successful EndDoc and the
    // single job below confirm.
    EXPECT_FALSE(printer.BeginDoc()) << "one job at a time";
    ASSERT_TRUE(printer.EndDoc());
    ASSERT_EQ(headless->Jobs().size(), 1u);
    ASSERT_EQ(headless->Jobs()[0].pages.size(), 1u);
    EXPECT_TRUE(headless->Jobs()[0].pages[0].empty()) << "an empty job has one empty page";
}

TEST_F(PrinterTest, AbortDropsThePages)
{
    ASSERT_TRUE(printer.BeginDoc());
    printer.Canvas()->LineTo(1, 1);
    // Abort discards the completed first page as well as the current one.
    printer.NewPage();
    printer.Abort();
    EXPECT_TRUE(printer.Aborted());
    EXPECT_FALSE(printer.Printing());
    // An aborted job still appears in the list, marked and without pages, unlike a job that never
    // started.
    ASSERT_EQ(headless->Jobs().size(), 1u);
    EXPECT_TRUE(headless->Jobs()[0].aborted);
    EXPECT_TRUE(headless->Jobs()[0].pages.empty());

    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_FALSE(printer.Aborted()) << "a new job clears the mark";
    printer.EndDoc();
}

TEST_F(PrinterTest, AFailedStartIsReportedAsSuch)
{
    // The failure applies to one start and then clears itself. A failed start leaves the printer
    // idle, so EndDoc is refused too.
    headless->SetFailNextJob(true);
    EXPECT_FALSE(printer.BeginDoc());
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(printer.EndDoc());
    EXPECT_TRUE(headless->Jobs().empty());
    EXPECT_TRUE(printer.BeginDoc()) << "only the one job failed";
    printer.EndDoc();
}

TEST(Printer, WithoutPrintersNothingPrints)
{
    // An empty printer list leaves the index at -1 and the page size at zero. Code that divides by
    // the page size has to allow for that.
    TPrinter printer(std::make_unique<THeadlessPrinterBackend>(std::vector<THeadlessPrinterInfo>{}, 0));
    EXPECT_TRUE(printer.Printers().empty());
    EXPECT_EQ(printer.PrinterIndex(), -1);
    EXPECT_EQ(printer.PageWidth(), 0);
    EXPECT_EQ(printer.PageHeight(), 0);
    EXPECT_FALSE(printer.BeginDoc());
    // Even without a printer there is a canvas to draw on.
    printer.Canvas()->TextOut(0, 0, "nowhere");
}

// Printer() returns one shared object that outlives the test, so the backend plugged in here must
// be taken out again at the end. The braces give page width, height and pixels per inch, and the
// final 1 makes "B" the default printer.
TEST(Printer, TheProgramPrinterTakesAPluggedBackend)
{
    auto backend = std::make_unique<TFaultyPrinterBackend>(
        std::vector<THeadlessPrinterInfo>{{"A", {100, 200, 72}}, {"B", {300, 400, 600}}}, 1);
    TFaultyPrinterBackend* plugged = backend.get();
    Printer().SetBackend(std::move(backend));
    EXPECT_EQ(&Printer().Backend(), plugged);
    EXPECT_EQ(Printer().PrinterIndex(), 1);
    EXPECT_EQ(Printer().PixelsPerInch(), 600);
    ASSERT_TRUE(Printer().BeginDoc());
    Printer().Canvas()->Rectangle(0, 0, 10, 10);
    ASSERT_TRUE(Printer().EndDoc());
    ASSERT_EQ(plugged->Jobs().size(), 1u);
    EXPECT_EQ(plugged->Jobs()[0].pages[0].size(), 1u);
    // The plugged pointer must not be used from here on, since the printer gives up the backend it
    // pointed to.
    Printer().SetBackend(nullptr); // back to the standard headless printer
    EXPECT_EQ(Printer().Printers().front(), "Headless Printer");
}

} // namespace
