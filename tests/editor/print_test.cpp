// Printing a ladder: the page layout over printer pages, the page drawing (header, footer, the
// blank below a break) and Ctrl+P through the print dialog on the headless printer.
#include <array>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <functional>
#include <cstdio>

#include "editor_fixture.h"
#include "editor/print_cover.h"
#include "editor/print_layout.h"
#include "editor/print_preview.h"
#include "editor/print_progress.h"
#include "platform/graphics/recording_device.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "elements/rung_element.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/printer.h"
#include "support/editor_probe.h"
#include "support/faulty_printer.h"
#include "support/ui_recorder.h"
#include "support/canvas_ops.h"

using namespace editor_test;

namespace {

// 96 pixels per inch: the printer's pixels are the screen's (scale 1).
THeadlessPrinterInfo Paper(const char* name, int width, int height) { return {name, {width, height, 96}}; }

std::tm FixedClock()
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;    // March
    t.tm_mday = 7;
    t.tm_wday = 6;   // Saturday
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    return t;
}

const TCanvasOp* FindText(const TCanvasOps& ops, const std::string& text)
{
    for (const TCanvasOp& op : ops)
        if (op.kind == TCanvasOpKind::Text && op.text == text)
            return &op;
    return nullptr;
}

class Printing : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        PrintClock() = FixedClock;
        UsePrinters({Paper("Wide", 2000, 400)});
    }
    void TearDown() override
    {
        PrintClock() = {};
        Printer().SetBackend(nullptr);
        EditorTest::TearDown();
    }
    void UsePrinters(std::vector<THeadlessPrinterInfo> printers)
    {
        const int def = printers.empty() ? -1 : 0;
        auto backend = std::make_unique<TFaultyPrinterBackend>(std::move(printers), def);
        printer = backend.get();
        Printer().SetBackend(std::move(backend));
        Printer().SetPrinterIndex(-1);
    }
    TMDIChild& Window(int rungs)
    {
        StartWith("Norvet NX-48");
        TMDIChild* w = Child(0);
        EXPECT_NE(w, nullptr);
        MakeProgram(*w, rungs);
        return *w;
    }
    // The layout as Print makes it; the tables stay with the window for the test to read.
    const TPrintTables& Layout(TMDIChild& w)
    {
        w.CreatePrintTables(w.GetPrintPageCount());
        w.PrintLadder();
        return *w.PrintTables();
    }
    void AnswerPrint(std::function<void(TPrintDialog&)> fill, bool confirm = true)
    {
        Recorder().AnswerDialog(TDialogKind::Print, [fill, confirm](TCommonDialog& d) {
            auto& print = static_cast<TPrintDialog&>(d);
            if (fill)
                fill(print);
            return confirm;
        });
    }
    // The progress of the next job as the user sees it: the form stays up until the job is over,
    // a sheet drawn at each turn of the event loop (a tick of the virtual clock here). `act` sees
    // the form before each turn and may close it as the user does. The captions shown are kept.
    void ExpectPrinting(std::function<void(TPrintProgress&)> act = {})
    {
        Headless().ExpectModal("PrintProgress", [this, act](TForm& form) {
            auto& p = static_cast<TPrintProgress&>(form);
            for (int turn = 0; turn < 100000 && !p.ModalEnded(); ++turn) {
                const std::string shown = p.LblPage->Caption();
                if (captions.empty() || captions.back() != shown)
                    captions.push_back(shown);
                if (act) {
                    act(p);
                    if (p.ModalEnded())
                        break;
                }
                Headless().AdvanceTime(1);
            }
        });
    }
    // Ctrl+P with the print dialog confirmed (after `fill`) and the job let run.
    void PrintWithCtrlP(std::function<void(TPrintDialog&)> fill = nullptr)
    {
        AnswerPrint(std::move(fill));
        ExpectPrinting();
        TUserInput::Key(*frame, 'P', ssCtrl);
    }
    TFaultyPrinterBackend* printer = nullptr;
    std::vector<std::string> captions;
};

struct TLayoutCase {
    const char* name;
    std::vector<THeadlessPrinterInfo> paper;
    int rungs;
    std::function<void(CLadder&)> shape;
    int pages;
    // first rung, end rung, first column of each page
    std::vector<std::array<int, 3>> entries;
};

} // namespace

TEST_F(Printing, LayoutOverPrograms)
{
    const std::vector<TLayoutCase> cases = {
        {"all rungs on one page", {Paper("Wide", 2000, 1200)}, 5, nullptr, 1, {{0, 5, 0}}},
        {"rungs that do not fit start a new page", {Paper("Wide", 2000, 400)}, 9, nullptr, 0, {}},
        {"protected rungs are skipped", {Paper("Wide", 2000, 1200)}, 5,
         [](CLadder& l) {
             l.SetPartProtectID(1);
             l.SetPartProtectRung(2);
         }, 1, {{2, 5, 0}}},
        {"a rung wider than the page gives column pages", {Paper("Small", 600, 1200)}, 2,
         [](CLadder& l) { l.ItemAt(0)->SetLadderColumns(14); }, 3, {{0, 2, 0}, {0, 2, 6}, {0, 2, 12}}},
        {"a page too narrow for one column prints one per page", {Paper("Narrow", 100, 1200)}, 1,
         [](CLadder& l) { l.ItemAt(0)->SetLadderColumns(3); }, 3, {{0, 1, 0}, {0, 1, 1}, {0, 1, 2}}},
    };
    for (const TLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        UsePrinters(c.paper);
        TMDIChild& w = Window(c.rungs);
        if (c.shape) {
            c.shape(*w.GetLadder());
            w.GetLadder()->RecalculateRungStartPixels();
        }
        const TPrintTables& t = Layout(w);
        if (c.pages > 0)
            EXPECT_EQ(w.PrintPageCount(), c.pages);
        else
            EXPECT_GT(w.PrintPageCount(), 1);
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(t.firstRung[i], c.entries[i][0]) << "page " << i + 1;
            EXPECT_EQ(t.endRung[i], c.entries[i][1]) << "page " << i + 1;
            EXPECT_EQ(t.firstColumn[i], c.entries[i][2]) << "page " << i + 1;
        }
        // Every rung printed once in column 0, pages in order, the last ending at the count.
        int expected = w.GetLadder()->GetPartProtectRung() > 0 ? w.GetLadder()->GetPartProtectRung() : 0;
        for (int p = 0; p < w.PrintPageCount(); ++p) {
            if (t.firstColumn[p] != 0)
                continue;
            EXPECT_EQ(t.firstRung[p], expected) << "page " << p + 1;
            EXPECT_EQ(t.yOffset[p], 0);
            expected = t.endRung[p];
        }
        EXPECT_EQ(t.endRung[w.PrintPageCount() - 1], c.rungs);
        EXPECT_EQ(t.yOffset[w.PrintPageCount()], 0);
        frame->Close();
        FreeFrame();
    }
}

// A rung taller than a page goes on over pages from its breaks; each band fits the page and the
// part below the next break is blank on the page.
TEST_F(Printing, TallRungIsCutIntoBands)
{
    TMDIChild& w = Window(2);
    CLadder& ladder = *w.GetLadder();
    ladder.ItemAt(0)->SetLadderLines(20);
    ladder.RecalculateRungStartPixels();
    const TPrintTables& t = Layout(w);
    const int pages = w.PrintPageCount();
    ASSERT_GE(pages, 3);
    const int F = std::abs(Printer().Canvas()->Font.Height());
    const int printable = 400 - 4 * F;
    for (int p = 1; p < pages - 1; ++p) {
        EXPECT_EQ(t.firstRung[p], 0);
        EXPECT_GT(t.yOffset[p], t.yOffset[p - 1]);
        EXPECT_LE(t.yOffset[p] - t.yOffset[p - 1], printable);
    }
    const std::vector<int> breaks = w.RungPageBreaks(0, printable, 5000, 0);
    EXPECT_EQ(breaks.front(), 0);
    EXPECT_EQ(w.RungPageBreaks(7, printable, 5000, 0), std::vector<int>{});

    // Page 1 is blanked from the header's bottom plus the second page's offset down.
    PrintWithCtrlP();
    ASSERT_EQ(printer->Jobs().size(), 1u);
    const TPrintedJob& job = printer->Jobs()[0];
    ASSERT_EQ(int(job.pages.size()), pages);
    const int T = 2 * F;
    bool blanked = false;
    for (const TCanvasOp& op : job.pages[0])
        if (op.kind == TCanvasOpKind::FillRect && op.rect == TRect(0, T + breaks.at(1), 2000, 400))
            blanked = true;
    EXPECT_TRUE(blanked);
}

// Ctrl+P with the dialog confirmed prints every page with its header and footer; a cancelled
// dialog starts no job, and no blank sheet is printed before or after.
TEST_F(Printing, CtrlPPrintsHeaderAndFooterOnEveryPage)
{
    TMDIChild& w = Window(9);
    int offered = 0;
    PrintWithCtrlP([&](TPrintDialog& d) { offered = d.MaxPage(); });
    ASSERT_EQ(printer->Jobs().size(), 1u);
    const TPrintedJob& job = printer->Jobs()[0];
    ASSERT_GT(offered, 1);
    ASSERT_EQ(int(job.pages.size()), offered);
    EXPECT_EQ(w.PrintTables(), nullptr);   // freed with the command

    const std::string name = w.GetLadder()->GetFilename();
    const std::string date = "Sat Mar  7 09:05:03 2026";
    for (int p = 0; p < offered; ++p) {
        SCOPED_TRACE(p + 1);
        const TCanvasOps& ops = job.pages[p];
        const TCanvasOp* file = FindText(ops, name);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->p1, TPoint(20, 0));
        const TCanvasOp* when = FindText(ops, date);
        ASSERT_NE(when, nullptr);
        EXPECT_EQ(when->p1.y, 0);
        EXPECT_GT(when->p1.x, 1000);
        const std::string footer = FormatText("Page %d of %d", p + 1, offered);
        const TCanvasOp* foot = FindText(ops, footer);
        ASSERT_NE(foot, nullptr);
        EXPECT_GT(foot->p1.y, 350);
        TCanvas measure;
        measure.Font = foot->font;
        EXPECT_EQ(foot->p1.x, (2000 - measure.TextWidth(footer)) / 2);
    }

    AnswerPrint(nullptr, false);
    TUserInput::Key(*frame, 'P', ssCtrl);
    EXPECT_EQ(printer->Jobs().size(), 1u);
    EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
}

// On a printer of another resolution than the screen's, every page draws its rungs where the
// printer's character size puts them (the places counted once for the job, not again for every
// page), and the window's rungs are where the screen has them again after the job: a second job
// prints the same pages, and the places on the screen are those before the first.
// VARNOLT_PRINT_DUMP=file writes the pages' drawing, to compare with another build's.
TEST_F(Printing, PagesAtThePrintersScaleAndTheScreenLeftAsItWas)
{
    UsePrinters({{"Fine", {4000, 2400, 300}}});
    TMDIChild& w = Window(40);
    CLadder& ladder = *w.GetLadder();
    // Rungs of differing heights, so that every place depends on the rungs above it.
    for (int r = 0; r < 40; r += 3)
        ladder.GetRung(static_cast<unsigned short>(r))->SetLadderLines(static_cast<unsigned short>(1 + r % 4));
    ladder.RecalculateRungStartPixels();
    std::vector<long> screen;
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r)
        screen.push_back(ladder.ItemAt(r)->GetStartPixel());

    PrintWithCtrlP();
    PrintWithCtrlP();
    ASSERT_EQ(printer->Jobs().size(), 2u);
    const TPrintedJob& first = printer->Jobs()[0];
    ASSERT_GT(first.pages.size(), 3u);
    EXPECT_EQ(printer->Jobs()[1].pages, first.pages);
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r)
        EXPECT_EQ(ladder.ItemAt(r)->GetStartPixel(), screen[static_cast<std::size_t>(r)]) << "rung " << r;
    // Each page begins with the rung numbers of its rungs, from the top of its body down.
    for (std::size_t p = 0; p < first.pages.size(); ++p) {
        int lastY = INT_MIN;
        for (const TCanvasOp& op : first.pages[p])
            if (op.kind == TCanvasOpKind::Text && op.text.size() > 1 && op.text[0] == ' ' &&
                op.text.find_first_not_of("0123456789", 1) == std::string::npos) {
                EXPECT_GT(op.p1.y, lastY) << "page " << p + 1 << ", rung" << op.text;
                lastY = op.p1.y;
            }
        EXPECT_NE(lastY, INT_MIN) << "page " << p + 1 << " shows no rung";
    }
    if (const char* dump = std::getenv("VARNOLT_PRINT_DUMP")) {
        std::ofstream out(dump);
        for (std::size_t p = 0; p < first.pages.size(); ++p)
            for (const TCanvasOp& op : first.pages[p])
                out << p + 1 << " " << ToString(op) << "\n";
    }
}

// The printer, paper, orientation and copies chosen in the print dialog are the job's: its pages
// are laid out for the page chosen there, not for the one chosen before.
TEST_F(Printing, ThePrintDialogsChoicesMakeTheJob)
{
    UsePrinters({Paper("Wide", 2000, 400), {"Tall", {800, 1100, 96}, true}});
    TMDIChild& w = Window(20);
    const TPaperSize a5{"A5", 420, 595};
    Printer().SetPrinterIndex(1);
    Printer().SetPaper(a5);
    Printer().SetOrientation(poLandscape);
    Layout(w);
    const int chosenPages = w.PrintPageCount();
    w.FreePrintTables();
    UsePrinters({Paper("Wide", 2000, 400), {"Tall", {800, 1100, 96}, true}});
    Layout(w);
    ASSERT_NE(w.PrintPageCount(), chosenPages);
    w.FreePrintTables();

    PrintWithCtrlP([&](TPrintDialog& d) {
        d.SetCopies(3);
        // As choosing "Tall", A5 and landscape in the dialog does.
        Printer().SetPrinterIndex(1);
        Printer().SetPaper(a5);
        Printer().SetOrientation(poLandscape);
    });
    ASSERT_EQ(printer->Jobs().size(), 1u);
    const TPrintedJob& job = printer->Jobs()[0];
    EXPECT_EQ(job.printer, "Tall");
    EXPECT_EQ(job.paper, a5);
    EXPECT_EQ(job.orientation, poLandscape);
    // "Tall" makes the copies itself: each page once, the count with the job.
    EXPECT_EQ(job.copies, 3);
    ASSERT_EQ(int(job.pages.size()), chosenPages);
    EXPECT_NE(FindText(job.pages[0], FormatText("Page %d of %d", 1, chosenPages)), nullptr);
    EXPECT_EQ(Printer().Copies(), 1);   // the next job asks again
}

namespace {

// The page numbers of a job's sheets, read from their footers, in order.
std::vector<int> SheetPages(const TPrintedJob& job)
{
    std::vector<int> pages;
    for (const TCanvasOps& sheet : job.pages)
        for (const TCanvasOp& op : sheet) {
            int page = 0, count = 0;
            if (op.kind == TCanvasOpKind::Text && std::sscanf(op.text.c_str(), "Page %d of %d", &page, &count) == 2)
                pages.push_back(page);
        }
    return pages;
}

} // namespace

// Copies the printer does not make are drawn: whole sets one after the other when collated, each
// page's copies together when not; a printer that makes copies gets each page once with the
// count. The last page first is drawn so, as no printer turns the pages for it. The progress
// counts the sheets.
TEST_F(Printing, CopiesAndCollateReachTheSheets)
{
    UsePrinters({Paper("Wide", 2000, 400), {"Copier", {2000, 400, 96}, true}});
    Window(9);
    struct TCase {
        const char* name;
        int printer, copies;
        bool collate, lastPageFirst;
        std::vector<int> sheets;
    };
    const std::vector<TCase> cases = {
        {"collated", 0, 2, true, false, {2, 3, 2, 3}},
        {"not collated", 0, 3, false, false, {2, 2, 2, 3, 3, 3}},
        {"one copy", 0, 1, false, false, {2, 3}},
        {"the printer's own copies", 1, 2, false, false, {2, 3}},
        {"the last page first, collated", 0, 2, true, true, {3, 2, 3, 2}},
        {"the last page first, not collated", 1, 2, false, true, {3, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        printer->ClearJobs();
        captions.clear();
        PrintWithCtrlP([&](TPrintDialog& d) {
            Printer().SetPrinterIndex(c.printer);
            Printer().SetLastPageFirst(c.lastPageFirst);   // as the dialog's Reverse does
            d.SetCopies(c.copies);
            d.SetCollate(c.collate);
            d.SetPrintRange(prPageNums);
            d.SetFromPage(2);
            d.SetToPage(3);
        });
        ASSERT_EQ(printer->Jobs().size(), 1u);
        const TPrintedJob& job = printer->Jobs()[0];
        EXPECT_EQ(SheetPages(job), c.sheets);
        EXPECT_EQ(job.copies, c.copies);
        EXPECT_EQ(job.collate, c.collate);
        ASSERT_FALSE(captions.empty());
        const int n = int(c.sheets.size());
        EXPECT_EQ(captions.back(), FormatText("Printing page %d of %d", n, n));
    }
}

// Each sheet shows on the progress form as it goes. Cancel, Escape or the close box drop the job
// where it is, also while the printer still finishes it: nothing of it is printed.
TEST_F(Printing, TheProgressShowsEachSheetAndClosingItDropsTheJob)
{
    TMDIChild& w = Window(20);
    Layout(w);
    const int pages = w.PrintPageCount();
    w.FreePrintTables();
    ASSERT_GT(pages, 3);

    printer->SetFinishPolls(5);
    PrintWithCtrlP();
    std::vector<std::string> expected;
    for (int k = 1; k <= pages; ++k)
        expected.push_back(FormatText("Printing page %d of %d", k, pages));
    EXPECT_EQ(captions, expected);
    ASSERT_EQ(printer->Jobs().size(), 1u);
    EXPECT_FALSE(printer->Jobs()[0].aborted);
    EXPECT_EQ(int(printer->Jobs()[0].pages.size()), pages);

    struct TWay {
        const char* name;
        std::function<void(TPrintProgress&)> close;
        bool whileFinishing;
    };
    const std::vector<TWay> ways = {
        {"Cancel", [](TPrintProgress& p) { TUserInput::Click(*p.CmdCancel); }, false},
        {"Escape", [](TPrintProgress& p) { TUserInput::Key(p, VK_ESCAPE); }, false},
        {"the close box", [](TPrintProgress& p) { TUserInput::CloseBox(p); }, false},
        {"Cancel while the printer finishes", [](TPrintProgress& p) { TUserInput::Click(*p.CmdCancel); }, true},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.name);
        printer->ClearJobs();
        captions.clear();
        if (way.whileFinishing)
            printer->SetFinishPolls(50);
        AnswerPrint(nullptr);
        const int at = way.whileFinishing ? pages : 3;
        ExpectPrinting([&](TPrintProgress& p) {
            // The form names the sheet it draws next: "at" sheets are drawn.
            const std::string drawn = FormatText("Printing page %d of %d", std::min(at + 1, pages), pages);
            if (p.LblPage->Caption() == drawn && (!way.whileFinishing || Printer().Finishing()))
                way.close(p);
        });
        TUserInput::Key(*frame, 'P', ssCtrl);
        ASSERT_EQ(printer->Jobs().size(), 1u);
        EXPECT_TRUE(printer->Jobs()[0].aborted);
        EXPECT_TRUE(printer->Jobs()[0].pages.empty());
        EXPECT_FALSE(Printer().Printing());
        EXPECT_FALSE(Printer().Finishing());
        EXPECT_EQ(captions.back(), FormatText("Printing page %d of %d", std::min(at + 1, pages), pages));
        EXPECT_EQ(boxes.Count(), 0u);
    }
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
}

// A printer that fails is reported with its reason, never taken for a printed job: when it will
// not start, on the way, or at the end (also at the end of a job finished in the background).
TEST_F(Printing, APrinterThatFailsIsReported)
{
    Window(9);
    struct TCase {
        const char* name;
        std::function<void()> fault;
        const char* why;
        bool started;
    };
    const std::vector<TCase> cases = {
        {"offline", [&] { printer->SetFailNextJob(true); }, "the printer is not ready", false},
        {"on the way", [&] { printer->SetFailAtPage(3); }, "the printer stopped responding", true},
        {"at the end", [&] { printer->SetFailAtEnd(true); }, "the printer stopped responding", true},
        {"at the end, in the background",
         [&] {
             printer->SetFinishPolls(4);
             printer->SetFailAtEnd(true);
         },
         "the printer stopped responding", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        printer->ClearJobs();
        boxes.ClearLog();
        c.fault();
        AnswerPrint(nullptr);
        if (c.started)
            ExpectPrinting();
        boxes.Answer(mrOk);
        TUserInput::Key(*frame, 'P', ssCtrl);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().caption, "Print");
        EXPECT_EQ(boxes.Last().text, std::string("Printing on \"Wide\" failed:\n") + c.why);
        EXPECT_FALSE(Printer().Printing());
        EXPECT_FALSE(Printer().Finishing());
        for (const TPrintedJob& job : printer->Jobs())
            EXPECT_TRUE(job.failed);
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }
}

// Pages chosen in the dialog that the page of the printer chosen there does not reach: nothing is
// printed, not even a blank sheet, and the user is told why.
TEST_F(Printing, ARangeBeyondTheNewPagesPrintsNothing)
{
    UsePrinters({Paper("Wide", 2000, 400), Paper("Tall", 2000, 4000)});
    Window(9);
    int offered = 0;
    AnswerPrint([&](TPrintDialog& d) {
        offered = d.MaxPage();
        d.SetPrintRange(prPageNums);
        d.SetFromPage(offered);
        d.SetToPage(offered);
        Printer().SetPrinterIndex(1);
    });
    boxes.Answer(mrOk);
    TUserInput::Key(*frame, 'P', ssCtrl);
    ASSERT_GT(offered, 1);
    EXPECT_TRUE(printer->Jobs().empty());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text,
              FormatText("Pages %d to %d lie beyond the last page (%d): nothing was printed.", offered, offered, 1));
}

// The printer and orientation chosen in Print Setup are the ones the next print uses; a cancelled
// setup changes nothing.
TEST_F(Printing, PrintSetupChoosesThePrinterAndOrientation)
{
    UsePrinters({Paper("Wide", 2000, 400), Paper("Tall", 800, 1100)});
    TMDIChild& w = Window(3);
    Recorder().AnswerDialog(TDialogKind::PrinterSetup, [](TCommonDialog& d) {
        auto& setup = static_cast<TPrinterSetupDialog&>(d);
        EXPECT_EQ(setup.PrinterIndex(), 0);
        EXPECT_FALSE(setup.Landscape());
        setup.SetPrinterIndex(1);
        setup.SetLandscape(true);
        return true;
    });
    TUserInput::MenuClick(*w.MenuItem("MenuPrintSetup"));
    PrintWithCtrlP();
    ASSERT_EQ(printer->Jobs().size(), 1u);
    EXPECT_EQ(printer->Jobs()[0].printer, "Tall");
    EXPECT_EQ(printer->Jobs()[0].orientation, poLandscape);

    Recorder().AnswerDialog(TDialogKind::PrinterSetup, [](TCommonDialog& d) {
        auto& setup = static_cast<TPrinterSetupDialog&>(d);
        EXPECT_EQ(setup.PrinterIndex(), 1);
        EXPECT_TRUE(setup.Landscape());
        setup.SetPrinterIndex(0);
        return false;
    });
    TUserInput::MenuClick(*w.MenuItem("MenuPrintSetup"));
    EXPECT_EQ(Printer().PrinterIndex(), 1);
    EXPECT_EQ(Printer().Orientation(), poLandscape);
}

TEST_F(Printing, HeaderDateInBothLayouts)
{
    EXPECT_EQ(PrintHeaderDate(FixedClock(), 1), "Sat Mar  7 09:05:03 2026");
    EXPECT_EQ(PrintHeaderDate(FixedClock(), 2), "Sat Mar  7 09:05:03 2026");
    EXPECT_EQ(PrintHeaderDate(FixedClock(), 0), "2026/03/07  09:05:03");
}

namespace {

// The page the preview shows first (from 0), as its page label reads "Page N / M".
int ShownPage(const TPrintPreview& p)
{
    int page = 0, count = 0;
    EXPECT_EQ(std::sscanf(p.LblPage->Caption().c_str(), "Page %d / %d", &page, &count), 2) << p.LblPage->Caption();
    return page - 1;
}

// The number of pages the preview says it shows.
int ShownPageCount(const TPrintPreview& p)
{
    int page = 0, count = 0;
    EXPECT_EQ(std::sscanf(p.LblPage->Caption().c_str(), "Page %d / %d", &page, &count), 2) << p.LblPage->Caption();
    return count;
}

// The pages of a range on the program's printer, inside a job the caller began, as the main
// window's print job draws them: a new sheet only between two pages.
void PrintPageRange(TMDIChild& w, int printRange, int fromPage, int toPage)
{
    const std::vector<int> pages = w.PrintRangePages(printRange, fromPage, toPage);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !Printer().NewPage())
            return;
        w.PrintPageOnPrinter(pages[i]);
    }
}

} // namespace

// The page range: from 0 to past the count prints every page; a chosen range only its pages.
TEST_F(Printing, PageRangeIsClampedToThePages)
{
    TMDIChild& w = Window(9);
    Layout(w);
    const int pages = w.PrintPageCount();
    ASSERT_GT(pages, 2);
    struct TRangeCase {
        int range, from, to, printed;
    };
    for (const TRangeCase& c : {TRangeCase{2, 0, pages + 5, pages}, TRangeCase{2, 2, 2, 1},
                                TRangeCase{0, 5, 1, pages}, TRangeCase{1, 0, 0, pages}, TRangeCase{2, 3, 2, 0}}) {
        printer->ClearJobs();
        ASSERT_TRUE(Printer().BeginDoc());
        PrintPageRange(w, c.range, c.from, c.to);
        ASSERT_TRUE(Printer().EndDoc());
        ASSERT_EQ(printer->Jobs().size(), 1u);
        const TPrintedJob& job = printer->Jobs()[0];
        // A job holds at least its first sheet; no blank one after the last page.
        EXPECT_EQ(int(job.pages.size()), std::max(c.printed, 1)) << c.range << " " << c.from << " " << c.to;
        if (c.printed == 1) {
            EXPECT_NE(FindText(job.pages[0], FormatText("Page %d of %d", c.from, pages)), nullptr);
        }
    }
    w.FreePrintTables();
}

// Without a document or without a printer the command does nothing, not even the dialog.
TEST_F(Printing, NothingWithoutAPrinter)
{
    Window(3);
    UsePrinters({});
    TUserInput::Key(*frame, 'P', ssCtrl);
    EXPECT_TRUE(Recorder().DialogLog().empty());
    EXPECT_TRUE(printer->Jobs().empty());
}

// ---- the preview ----------------------------------------------------------------------------------

namespace {

TCanvasOps PaintOps(TControl& control)
{
    TRecordingDevice device;
    TCanvas canvas;
    canvas.SetDevice(&device);
    TUserInput::Paint(control, canvas);
    canvas.SetDevice(nullptr);
    return device.Ops();
}

} // namespace

TEST_F(Printing, PreviewPageRectanglesAndPaging)
{
    TMDIChild& w = Window(9);
    bool ran = false;
    Headless().ExpectModal("PrintPreview", [&](TForm& form) {
        ran = true;
        auto& p = static_cast<TPrintPreview&>(form);
        const int pages = w.PrintPageCount();
        ASSERT_GT(pages, 2);
        EXPECT_EQ(p.LblPage->Caption(), FormatText("Page 1 / %d", pages));
        EXPECT_FALSE(p.PreviewPrev->Enabled());
        EXPECT_TRUE(p.PreviewNext->Enabled());
        const TRect page1 = TPrintPreview::ComputeLayout(p.ClientHeight(), Printer().PageWidth(), Printer().PageHeight()).page1;
        EXPECT_EQ(p.ImgPage1->Height(), page1.bottom - page1.top);
        EXPECT_FALSE(p.ImgPage2->Visible());

        // The drawing of page 1 is the page renderer's, scaled down, with its footer.
        const TCanvasOps before = PaintOps(*p.ImgPage1);
        EXPECT_NE(FindText(before, FormatText("Page 1 of %d", pages)), nullptr);

        TUserInput::Key(p, VK_NEXT);
        EXPECT_EQ(ShownPage(p), 1);
        EXPECT_EQ(p.LblPage->Caption(), FormatText("Page 2 / %d", pages));
        EXPECT_TRUE(p.PreviewPrev->Enabled());
        TUserInput::Key(p, VK_PRIOR);
        EXPECT_EQ(ShownPage(p), 0);
        TUserInput::Key(p, VK_PRIOR);
        EXPECT_EQ(ShownPage(p), 0);

        // Printing from the preview lays the pages out for the printer; the preview still shows
        // the same picture afterwards.
        AnswerPrint(nullptr);
        ExpectPrinting();
        TUserInput::Click(*p.ToolButton7);
        EXPECT_EQ(printer->Jobs().size(), 1u);
        EXPECT_EQ(PaintOps(*p.ImgPage1), before);
        TUserInput::Key(p, VK_NEXT);
        TUserInput::Key(p, VK_PRIOR);
        EXPECT_EQ(PaintOps(*p.ImgPage1), before);

        // The frames around the pages: black around page 1, the window colour around the hidden
        // page 2, which erases a frame drawn in two-page mode.
        auto frames = [&] {
            std::vector<TCanvasOp> out;
            for (const TCanvasOp& op : PaintOps(p))
                if (op.kind == TCanvasOpKind::FrameRect)
                    out.push_back(op);
            return out;
        };
        const int d = static_cast<int>(p.ImgPage1->Height() * 0.02);
        std::vector<TCanvasOp> drawn = frames();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].rect, TRect(p.ImgPage1->Left() - d, p.ImgPage1->Top() - d,
                                       p.ImgPage1->Left() + p.ImgPage1->Width() + d - 1,
                                       p.ImgPage1->Top() + p.ImgPage1->Height() + d - 1));
        EXPECT_EQ(drawn[0].brush.Color(), clBlack);
        EXPECT_NE(drawn[1].brush.Color(), clBlack);

        // Two pages side by side; Next up to the last two.
        TUserInput::Click(*p.ToolButton5);
        drawn = frames();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[1].brush.Color(), clBlack);
        EXPECT_TRUE(p.ImgPage2->Visible());
        EXPECT_NE(FindText(PaintOps(*p.ImgPage2), FormatText("Page 2 of %d", pages)), nullptr);
        TUserInput::Click(*p.ToolButton4);
        EXPECT_FALSE(p.ImgPage2->Visible());

        TUserInput::Key(p, VK_ESCAPE);
    });
    TUserInput::MenuClick(*w.MenuItem("MenuLadderPreview"));
    EXPECT_TRUE(ran);
    EXPECT_EQ(w.PrintTables(), nullptr);
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
}

// Printing from the preview on a printer of another page: the preview then shows the pages as that
// printer prints them, their count and their pictures.
TEST_F(Printing, PrintingFromThePreviewOnOtherPaperShowsItsPages)
{
    UsePrinters({Paper("Wide", 2000, 400), Paper("Tall", 800, 1100)});
    TMDIChild& w = Window(9);
    Printer().SetPrinterIndex(1);
    Layout(w);
    const int tallPages = w.PrintPageCount();
    w.FreePrintTables();
    Printer().SetPrinterIndex(0);
    bool ran = false;
    Headless().ExpectModal("PrintPreview", [&](TForm& form) {
        ran = true;
        auto& p = static_cast<TPrintPreview&>(form);
        ASSERT_NE(ShownPageCount(p), tallPages);
        TUserInput::Key(p, VK_NEXT);
        AnswerPrint([](TPrintDialog&) { Printer().SetPrinterIndex(1); });
        ExpectPrinting();
        TUserInput::Click(*p.ToolButton7);
        ASSERT_EQ(printer->Jobs().size(), 1u);
        EXPECT_EQ(int(printer->Jobs()[0].pages.size()), tallPages);
        EXPECT_EQ(ShownPageCount(p), tallPages);
        EXPECT_EQ(p.LblPage->Caption(), FormatText("Page %d / %d", ShownPage(p) + 1, tallPages));
        EXPECT_NE(FindText(PaintOps(*p.ImgPage1), FormatText("Page %d of %d", ShownPage(p) + 1, tallPages)),
                  nullptr);
        // The page image has the shape of the new page.
        EXPECT_NEAR(double(p.ImgPage1->Width()) / p.ImgPage1->Height(), 800.0 / 1100, 0.01);
        TUserInput::Key(p, VK_ESCAPE);
    });
    TUserInput::MenuClick(*w.MenuItem("MenuLadderPreview"));
    EXPECT_TRUE(ran);
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
}

// Prev and Next as the page count and the mode allow them; the page rectangles of a client area.
TEST_F(Printing, PreviewButtonsAndLayout)
{
    TMDIChild& w = Window(3);
    Headless().ExpectModal("PrintPreview", [&](TForm& form) {
        auto& p = static_cast<TPrintPreview&>(form);
        const TPrintPreview::TLayout layout = TPrintPreview::ComputeLayout(500, 2100, 2970);
        EXPECT_EQ(layout.page1, TRect(50, 50, 50 + int(400.0 * 2100 / 2970) - 1, 449));
        EXPECT_EQ(layout.page2.left, int(400.0 * 2100 / 2970 + 100));
        EXPECT_DOUBLE_EQ(layout.factor, 400.0 / 2970);

        struct TCase {
            int pages;
            bool two;
            int nexts;   // Next clicks that move
        };
        for (const TCase& c : {TCase{1, false, 0}, TCase{1, true, 0}, TCase{5, false, 4}, TCase{5, true, 3}}) {
            SCOPED_TRACE(c.pages * 10 + c.two);
            p.SetPageCount(c.pages);
            TUserInput::Click(*(c.two ? p.ToolButton5 : p.ToolButton4));
            while (ShownPage(p) > 0)
                TUserInput::Key(p, VK_PRIOR);
            EXPECT_FALSE(p.PreviewPrev->Enabled());
            for (int i = 0; i < c.nexts; ++i) {
                EXPECT_TRUE(p.PreviewNext->Enabled());
                TUserInput::Key(p, VK_NEXT);
            }
            EXPECT_EQ(ShownPage(p), c.nexts);
            EXPECT_FALSE(p.PreviewNext->Enabled());
        }
        EXPECT_EQ(TPrintPreview::RoundHalfUp(2.5), 3);
        EXPECT_EQ(TPrintPreview::RoundHalfUp(2.49), 2);
        TUserInput::Click(*p.ToolButton10);
        ASSERT_FALSE(Recorder().HelpLog().empty());
        EXPECT_EQ(Recorder().HelpLog().back().context, 90);
        TUserInput::Click(*p.ToolButton9);
    });
    TUserInput::MenuClick(*w.MenuItem("MenuLadderPreview"));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
}

// ---- the cover page -----------------------------------------------------------------------------

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Field(const std::string& text)
{
    const auto n = static_cast<std::uint32_t>(text.size());
    std::string bytes{char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
    return bytes + text;
}

} // namespace

TEST_F(Printing, CoverPageOkWritesTheFileAndCancelKeepsIt)
{
    TMDIChild& w = Window(2);
    const std::string file = folder.File("plant.PCV");

    // OK with every field empty: five zero lengths.
    Headless().ExpectModal("PrintCover", [](TForm& f) { TUserInput::Click(*static_cast<TPrintCover&>(f).CmdOK); });
    TUserInput::MenuClick(*w.MenuItem("MenuCoverPage"));
    EXPECT_EQ(ReadAll(file), std::string(20, '\0'));

    // Typed texts, a memo of three lines among them.
    Headless().ExpectModal("PrintCover", [](TForm& f) {
        auto& c = static_cast<TPrintCover&>(f);
        TUserInput::Type(*c.MemProgramName, "Press line");
        TUserInput::Type(*c.TxtProgramNo, "42");
        TUserInput::Type(*c.TxtDate, "2026-03-07");
        TUserInput::Type(*c.MemAuthor, "R. Vale");
        TUserInput::Type(*c.MemMemo, "one\ntwo\nthree");
        TUserInput::Click(*c.CmdOK);
    });
    TUserInput::MenuClick(*w.MenuItem("MenuCoverPage"));
    const std::string written =
        Field("Press line") + Field("42") + Field("2026-03-07") + Field("R. Vale") + Field("one\r\ntwo\r\nthree");
    EXPECT_EQ(ReadAll(file), written);

    // It reads back; Cancel after changing a text leaves the file as it was.
    Headless().ExpectModal("PrintCover", [](TForm& f) {
        auto& c = static_cast<TPrintCover&>(f);
        EXPECT_EQ(c.MemMemo->Lines().Count(), 3);
        EXPECT_EQ(c.TxtDate->Text(), "2026-03-07");
        TUserInput::Retype(*c.TxtProgramNo, "43");
        TUserInput::Click(*c.CmdCancel);
    });
    TUserInput::MenuClick(*w.MenuItem("MenuCoverPage"));
    EXPECT_EQ(ReadAll(file), written);
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
}

TEST_F(Printing, CoverFileDamagedOrShort)
{
    TMDIChild& w = Window(1);
    TPrintCover cover(&w);
    TPrintCoverProbe::SetFileName(cover, folder.File("cover.PCV"));
    struct TCase {
        const char* name;
        std::string bytes;
        std::vector<std::string> fields;
    };
    const std::string huge = std::string("\x00\x00\x01\x00", 4);   // 65536
    const std::vector<TCase> cases = {
        {"whole", Field("a") + Field("b") + Field("c") + Field("d") + Field("e"), {"a", "b", "c", "d", "e"}},
        {"ends after two fields", Field("a") + Field("b"), {"a", "b", "", "", ""}},
        {"length past the end", Field("a") + std::string("\x10\x00\x00\x00xy", 6), {"a", "", "", "", ""}},
        {"length of 65536", Field("a") + huge + Field("c"), {"a", "", "", "", ""}},
        {"half a length", std::string("\x01\x00", 2), {"", "", "", "", ""}},
        {"zero byte ends a text", Field(std::string("ab\0cd", 5)) + Field("x"), {"ab", "x", "", "", ""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(folder.File("cover.PCV"), c.bytes);
        EXPECT_EQ(cover.LoadCoverFile(), 0);
        EXPECT_EQ(cover.MemProgramName->Text(), c.fields[0]);
        EXPECT_EQ(cover.TxtProgramNo->Text(), c.fields[1]);
        EXPECT_EQ(cover.TxtDate->Text(), c.fields[2]);
        EXPECT_EQ(cover.MemAuthor->Text(), c.fields[3]);
        EXPECT_EQ(cover.MemMemo->Text(), c.fields[4]);
    }
    TPrintCoverProbe::SetFileName(cover, folder.File("missing.PCV"));
    EXPECT_EQ(cover.LoadCoverFile(), -1);
    EXPECT_EQ(cover.MemProgramName->Text(), "");

    // A file that cannot be written says so, and why.
    TPrintCoverProbe::SetFileName(cover, folder.File("no/such/folder/cover.PCV"));
    boxes.Answer(mrOk);
    EXPECT_EQ(cover.SaveCoverFile(), -1);
    ASSERT_GT(boxes.Count(), 0u);
    EXPECT_EQ(boxes.Last().text,
              "Error writing file '" + folder.File("no/such/folder/cover.PCV") + "'\n\nNo such file or directory");
}

// Print: a cancelled print dialog keeps the dialog open with its texts; a confirmed one prints
// one page (labels at a tenth of the width, texts at a third, two line heights apart) and saves.
TEST_F(Printing, CoverPagePrintsOnItsOwnPage)
{
    TMDIChild& w = Window(1);
    Headless().ExpectModal("PrintCover", [&](TForm& f) {
        auto& c = static_cast<TPrintCover&>(f);
        TUserInput::Type(*c.MemMemo, "one\ntwo\nthree");
        AnswerPrint(nullptr, false);
        TUserInput::Click(*c.CmdPrint);
        EXPECT_TRUE(printer->Jobs().empty());
        EXPECT_EQ(c.MemMemo->Lines().Count(), 3);
        EXPECT_EQ(c.ModalResult(), mrNone);
        AnswerPrint(nullptr);
        ExpectPrinting();
        TUserInput::Click(*c.CmdPrint);
        TUserInput::Click(*c.CmdHelp);
        ASSERT_FALSE(Recorder().HelpLog().empty());
        EXPECT_EQ(Recorder().HelpLog().back().context, TPrintCover::kHelpContext);
        EXPECT_EQ(TPrintCover::kHelpContext, 301);
    });
    TUserInput::MenuClick(*w.MenuItem("MenuCoverPage"));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    ASSERT_EQ(printer->Jobs().size(), 1u);
    ASSERT_EQ(printer->Jobs()[0].pages.size(), 1u);
    EXPECT_FALSE(ReadAll(folder.File("plant.PCV")).empty());

    std::vector<const TCanvasOp*> texts;
    for (const TCanvasOp& op : printer->Jobs()[0].pages[0])
        if (op.kind == TCanvasOpKind::Text)
            texts.push_back(&op);
    // Five labels, one line for each of the four other fields and three memo lines.
    ASSERT_EQ(texts.size(), 12u);
    TCanvas measure;
    measure.Font = texts[0]->font;
    const int step = 2 * measure.TextHeight("PROGRAM NAME:");
    EXPECT_EQ(texts[0]->text, "PROGRAM NAME:");
    EXPECT_EQ(texts[0]->p1, TPoint(200, 200));
    EXPECT_EQ(texts[1]->p1, TPoint(2000 / 3, 200 + step));
    EXPECT_EQ(texts[8]->text, "MEMO:");
    EXPECT_EQ(texts[9]->text, "one");
    EXPECT_EQ(texts[9]->p1.x, 2000 / 3);
    EXPECT_EQ(texts[10]->p1.y - texts[9]->p1.y, step);
    EXPECT_EQ(texts[11]->text, "three");
}

// The communication data of a TXD print below its rung while mnemonics are hidden: the layout
// counts them and the page renderer moves the next rungs down by them, so nothing runs into the
// footer. With mnemonics shown neither counts them.
TEST_F(Printing, TransmitDataLinesCountTheSameInLayoutAndPage)
{
    TMDIChild& w = Window(3);
    CLadder& ladder = *w.GetLadder();
    FillRung(ladder, 1, {{1090, {}}});
    CRung& rung = *ladder.ItemAt(1);
    CRungElement* txd = nullptr;
    for (int i = 0; i < rung.GetItemsInContainer(); ++i)
        if (rung[i]->GetCoilType() == 1090)
            txd = rung[i];
    ASSERT_NE(txd, nullptr);
    for (int i = 0; i < 30; ++i)
        txd->SetCommunicationData(i, FormatText("\"%02d\"", i));
    ladder.RecalculateRungStartPixels();
    CRungParameters& p = *ladder.GetLadderParameters();
    const int plain = GetRungSizeInPixels(rung) + static_cast<int>(p.GetCharacterHeight());

    for (bool mnemonics : {true, false}) {
        SCOPED_TRACE(mnemonics ? "mnemonics shown" : "mnemonics hidden");
        p.SetShowMnemonics(mnemonics);
        ladder.RecalculateRungStartPixels();
        const int base = GetRungSizeInPixels(rung) + static_cast<int>(p.GetCharacterHeight());
        if (mnemonics)
            EXPECT_EQ(w.PrintRungHeight(rung), base);
        else
            EXPECT_EQ(w.PrintRungHeight(rung), plain + static_cast<int>(30 * p.GetCharacterHeight()));

        printer->ClearJobs();
        PrintWithCtrlP();
        ASSERT_EQ(printer->Jobs().size(), 1u);
        const int F = std::abs(Printer().Canvas()->Font.Height());
        const int bodyEnd = 400 - 2 * F;
        for (const TCanvasOps& page : printer->Jobs()[0].pages) {
            // Nothing of a rung is left showing below the body, where the footer goes.
            for (const TCanvasOp& op : page)
                if (op.kind == TCanvasOpKind::Text && op.text.rfind("Page ", 0) != 0 && op.p1.y >= bodyEnd) {
                    bool blanked = false;
                    for (const TCanvasOp& fill : page)
                        if (fill.kind == TCanvasOpKind::FillRect && &fill > &op && fill.rect.top <= op.p1.y &&
                            fill.rect.bottom >= 400)
                            blanked = true;
                    EXPECT_TRUE(blanked) << op.text << " at " << op.p1.y;
                }
        }
    }
}
