// Common dialogs answered from a script.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/graphics/drawing_tools.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "support/temp_folder.h"
#include "ui_fixture.h"
#include "support/ui_recorder.h"

namespace {

// Runs the common dialogs without a screen or a user. A test queues answers in the recorder under
// a dialog kind; Execute then takes the next one for its kind, lets it fill in the dialog as a
// user would, and returns whether it confirmed. Answers have to be queued before Execute and are
// used up in order, and running out raises TScriptError. Message boxes that a dialog raises on its
// way are answered separately through boxes. The fixture's form owns the dialogs, so the tests
// never free them.
class CommonDialogs : public UiTest {
protected:
    TOwned<TForm> owner = MakeOwned<TForm>(nullptr);
};

TEST_F(CommonDialogs, OpenDialogAnswersAndFilters) {
    auto* open = owner->CreateComponent<TOpenDialog>("OpenDialog");
    open->SetFilter("Ladder Diagram (*.ldr)|*.ldr|Code File (*.cod)|*.cod|");
    auto pairs = open->FilterPairs();
    // The filter is a row of caption|pattern pairs, and the bar at its end starts no third pair.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1].first, "Code File (*.cod)");
    // The filter number counts from 1 while the pairs count from 0: number 1 is the .ldr filter,
    // pairs[1] the .cod one.
    EXPECT_TRUE(open->MatchesFilter("dir/PLANT.LDR", 1));  // extensions without regard to case
    EXPECT_FALSE(open->MatchesFilter("plant.cod", 1));

    Recorder().AnswerDialog(TDialogKind::Open, [](TCommonDialog& d) {
        static_cast<TOpenDialog&>(d).SetFileName("plant.ldr");
        return true;
    });
    Recorder().AnswerDialog(TDialogKind::Open, [](TCommonDialog&) { return false; });
    EXPECT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName(), "plant.ldr");
    EXPECT_FALSE(open->Execute());
    EXPECT_THROW(open->Execute(), TScriptError);
    // The third Execute threw for want of an answer, yet it was logged before it did so.
    ASSERT_EQ(Recorder().DialogLog().size(), 3u);
    EXPECT_TRUE(Recorder().DialogLog()[0].confirmed);
    EXPECT_EQ(Recorder().DialogLog()[0].ownerName, "");
}

TEST_F(CommonDialogs, SaveAsksBeforeReplacingAnExistingFile) {
    TTempFolder dir;
    std::string existing = dir.File("plant.ldr");
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the dialog looks for it.
    std::ofstream(existing) << "x";
    auto* save = owner->CreateComponent<TSaveDialog>("SaveDialog");
    // Adds the prompt to the options already set instead of replacing them.
    save->SetOptions(save->Options() | ofOverwritePrompt);
    Recorder().AnswerDialog(TDialogKind::Save, [&](TCommonDialog& d) {
        static_cast<TSaveDialog&>(d).SetFileName(existing);
        return true;
    });
    Recorder().AnswerDialog(TDialogKind::Save, [&](TCommonDialog& d) {
        static_cast<TSaveDialog&>(d).SetFileName(dir.File("new.ldr"));
        return true;
    });
    boxes.Answer(mrNo);  // do not replace: back to the dialog
    // One Execute uses up both answers: the existing file raises the question, No brings the
    // dialog back, and the second answer names a new file.
    EXPECT_TRUE(save->Execute());
    EXPECT_EQ(save->FileName(), dir.File("new.ldr"));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().buttons, mbYesNo);
    EXPECT_NE(boxes.Last().text.find("plant.ldr"), std::string::npos);

    Recorder().AnswerDialog(TDialogKind::Save, [&](TCommonDialog& d) {
        static_cast<TSaveDialog&>(d).SetFileName(existing);
        return true;
    });
    boxes.Answer(mrYes);
    EXPECT_TRUE(save->Execute());
    EXPECT_EQ(save->FileName(), existing);
}

TEST_F(CommonDialogs, PrintDialogKeepsThePageRangeInsideItsLimits) {
    auto* print = owner->CreateComponent<TPrintDialog>("PrintDialog");
    print->SetMinPage(1);
    print->SetMaxPage(9999);
    print->SetOptions(poPageNums);
    // Builds an answer for a given page range. The numbers are captured by value because the inner
    // function runs later, when from and to no longer exist.
    auto answer = [](int from, int to) {
        return [from, to](TCommonDialog& d) {
            auto& p = static_cast<TPrintDialog&>(d);
            p.SetPrintRange(prPageNums);
            p.SetFromPage(from);
            p.SetToPage(to);
            return true;
        };
    };
    // With limits 1 to 9999, page 0 is refused with one message box, which uses the mrOk below.
    // The dialog then takes the second answer, 2 to 5.
    Recorder().AnswerDialog(TDialogKind::Print, answer(0, 3));  // below the range: refused, asked again
    Recorder().AnswerDialog(TDialogKind::Print, answer(2, 5));
    boxes.Answer(mrOk);
    EXPECT_TRUE(print->Execute());
    EXPECT_EQ(print->FromPage(), 2);
    EXPECT_EQ(print->ToPage(), 5);
    EXPECT_EQ(boxes.Count(), 1u);

    auto* setup = owner->CreateComponent<TPrinterSetupDialog>("PrinterSetupDialog1");
    auto* colour = owner->CreateComponent<TColorDialog>("ColorDialog");
    auto* font = owner->CreateComponent<TFontDialog>("FontDialog");
    // Each answer carries its dialog kind, so answers for three different dialogs can wait in the
    // recorder together.
    Recorder().AnswerDialog(TDialogKind::PrinterSetup, [](TCommonDialog& d) {
        static_cast<TPrinterSetupDialog&>(d).SetLandscape(true);
        return true;
    });
    Recorder().AnswerDialog(TDialogKind::Color, [](TCommonDialog& d) {
        static_cast<TColorDialog&>(d).SetColor(0x0000FF);
        return true;
    });
    Recorder().AnswerDialog(TDialogKind::Font, [](TCommonDialog& d) {
        // Font() gives access to the dialog's own font, so the change is made in place and read
        // back after Execute.
        static_cast<TFontDialog&>(d).Font().SetName("Arial");
        return true;
    });
    EXPECT_TRUE(setup->Execute());
    EXPECT_TRUE(setup->Landscape());
    EXPECT_TRUE(colour->Execute());
    EXPECT_EQ(colour->Color(), 0x0000FF);
    EXPECT_TRUE(font->Execute());
    EXPECT_EQ(font->Font().Name(), "Arial");
}

}  // namespace
