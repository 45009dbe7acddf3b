// Keys, clicks and Cancel on the real windows, as a new user meets them on a desktop: the arrow
// keys keep the ladder cursor on the line it is on, so the next instruction typed goes there and
// replaces nothing; the Rung Comment's arrow buttons give the keyboard back to the comment; the
// Tag Name Editor's rows keep their own values when another is clicked; Cancel of the Ladder
// Preferences leaves the program and the settings as they were; and the status lines tell what
// is true after Paste, Undo, Find and a download's conversion.
#include "app/mdi_frame.h"
#include "conversion/rung_to_mnemonics.h"
#include "editor/mdi_child.h"
#include "editor/tag_browser.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/ini_file.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "support/editor_probe.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <fstream>
#include <iterator>
#include <utility>

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class QtRealWindowKeys : public QtConvertingLadderWindowTest {
protected:

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    CLadder& Ladder() { return *window->GetLadder(); }
    TWinPoint Cursor() { return Ladder().GetCurrentInPos(); }

    // Elements placed from the left rail on as the editor places them, an output at the rail.
    void FillRung(int rungIndex, const std::vector<std::pair<int, std::vector<std::string>>>& elements)
    {
        CLadder& ladder = Ladder();
        while (ladder.GetItemsInContainer() <= rungIndex)
            ladder.AppendRung();
        ASSERT_TRUE(ladder.SetCurrentRung(static_cast<unsigned short>(rungIndex)));
        int column = 0;
        for (const auto& [coilType, operands] : elements) {
            std::unique_ptr<CRungElement> e = MakeRungElement(coilType, TWinPoint(column, 0));
            ASSERT_TRUE(e);
            for (std::size_t n = 0; n < operands.size(); ++n)
                e->SetOperand(static_cast<int>(n), operands[n]);
            ladder.SetCurrentInPos(TWinPoint(column, 0));
            column += std::max(1, e->Size().width);
            // The rung as wide as what stands in it, as the editor widens it after each one.
            CRung& rung = *ladder.GetCurrentRung();
            if (rung.GetLadderColumns() < column)
                rung.SetLadderColumns(static_cast<unsigned short>(column));
            ASSERT_TRUE(ladder.AddRungElement(std::move(e), false));
        }
        ladder.RecalculateRungStartPixels();
    }

    // The program named and saved in the test's folder, as Ctrl+S leaves it.
    void SaveAs(const std::string& name)
    {
        Ladder().SetFilename(folder + "/" + name);
        ASSERT_TRUE(Ladder().WriteLadderFile());
        Ladder().SetDirty(false);
        window->InvalidateLadder();
        Settle();
    }

    void TypeInstruction(char letter, const std::string& operand) { RwTypeInstruction(letter, operand); }

    // Online > Download converts the changed program first, quietly: then the download dialog,
    // closed. The status line tells of no conversion, in the dialog or after it.
    void DownloadConvertsAndLeavesNoProgress(const std::string& picture)
    {
        Ladder().SetNeedsRecompiling(true);
        for (int i = 0; i < Ladder().GetItemsInContainer(); ++i)
            Ladder().GetRung(static_cast<unsigned short>(i))->SetChanged(true);
        std::string statusInDialog;
        TRwModalScript script;
        script.Then([&](QWidget* dialog) {
            statusInDialog = frame->StatusBar->SimpleText();
            TRwModalScript::PressButton(dialog, "Close");
        });
        ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuDownload1"}));
        ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        EXPECT_FALSE(Ladder().NeedsRecompiling());
        EXPECT_EQ(statusInDialog.find("Converting rung"), std::string::npos) << statusInDialog;
        EXPECT_EQ(frame->StatusBar->SimpleText().find("Converting rung"), std::string::npos) << frame->StatusBar->SimpleText();
        SaveScreenshot(Main(), picture);
    }

    // Edit > Tag Name Editor, as the user opens it.
    TTagBrowser* OpenTagNameEditor()
    {
        if (!RwClickMenu(Main(), {"Edit1", "MenuTagNameEditor"}))
            return nullptr;
        TTagBrowser* tags = nullptr;
        RwEventually([&] {
            for (TForm* f : Application()->Forms())
                if (auto* b = dynamic_cast<TTagBrowser*>(f); b != nullptr && b->Visible() && Window(b) != nullptr)
                    tags = b;
            return tags != nullptr;
        });
        // The user's next key goes to the editor once it is the window on top.
        if (tags != nullptr && !RwWaitUntilActive(Window(tags)))
            return nullptr;
        Settle();
        return tags;
    }

    std::string Operand(int rungIndex, TWinPoint cell)
    {
        const CRungElement* e = Ladder().GetRung(static_cast<unsigned short>(rungIndex))->FindElementAt(cell);
        return e != nullptr ? e->GetOperand(0) : std::string("(nothing)");
    }
};

class QtRealWindowKeysDravon : public QtRealWindowKeys {
protected:
    QtRealWindowKeysDravon() { defaultPlc = "Dravon"; }
};

class QtRealWindowKeysKvx : public QtRealWindowKeys {
protected:
    QtRealWindowKeysKvx() { defaultPlc = "Jorvan (QXC)"; }
};

// Another window of the desktop had the keyboard a moment ago (the menu just closed, a window gone):
// the letter typed waits until the keyboard is back in the ladder, and the contact lands there.
TEST_F(QtRealWindowKeysDravon, ALetterTypedAsTheKeyboardComesBackGoesIntoTheLadder)
{
    {
        QWidget elsewhere;
        elsewhere.show();
        ASSERT_TRUE(RwWaitUntilActive(&elsewhere));
    }
    TypeInstruction('a', "I0");
    EXPECT_EQ(Operand(0, TWinPoint(0, 0)), "I0000");
}

// A contact typed into column 0, Down, Left: the cursor is in column 0 of the second line, and
// the next contact goes there; the first stays as it was.
TEST_F(QtRealWindowKeysDravon, LeftOnTheSecondLineStaysThereAndTheNextContactGoesThere)
{
    ASSERT_TRUE(RwKeyboardCameTo(Main()));
    TypeInstruction('a', "I0");
    ASSERT_EQ(Operand(0, TWinPoint(0, 0)), "I0000");
    EXPECT_EQ(Cursor(), TWinPoint(1, 0));
    ASSERT_TRUE(RwKey(Qt::Key_Down));
    ASSERT_TRUE(RwKey(Qt::Key_Left));
    EXPECT_EQ(Cursor(), TWinPoint(0, 1)) << "at " << Cursor().x << "," << Cursor().y;
    EXPECT_EQ(window->StatusBar->Panels(TMDIChild::spRungInfo).Text(), "01: 001,00");
    TypeInstruction('a', "I1");
    EXPECT_EQ(Operand(0, TWinPoint(0, 0)), "I0000");
    EXPECT_EQ(Operand(0, TWinPoint(0, 1)), "I0001");

    // The same from the second line of a rung three columns wide.
    Ladder().GetRung(0)->SetLadderColumns(3);
    Ladder().RecalculateRungStartPixels();
    window->SetCursorPosition(0, true, TWinPoint(2, 1));
    ASSERT_TRUE(RwKey(Qt::Key_Left));
    ASSERT_TRUE(RwKey(Qt::Key_Left));
    EXPECT_EQ(Cursor(), TWinPoint(0, 1)) << "at " << Cursor().x << "," << Cursor().y;
    SaveScreenshot(Main(), "keys_left_on_the_second_line");
    Ladder().SetDirty(false);
}

// After the arrow buttons the comment takes the typing: a space is a space, not a press of the
// button again.
TEST_F(QtRealWindowKeys, TheRungCommentsArrowsGiveTheKeyboardBackToTheComment)
{
    for (int i = 0; i < 4; ++i)
        FillRung(i, {{1001, {"I000" + std::to_string(i)}}, {1003, {"Q000" + std::to_string(i)}}});
    Ladder().SetDirty(false);
    window->SetCursorPosition(0, true, TWinPoint(0, 0));
    std::string numberAfter;
    TRwModalScript script;
    script.Then([&](QWidget* dialog) {
        auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("MemRungComment"));
        auto* next = dialog->findChild<QAbstractButton*>(QStringLiteral("CmdRungCommentNext"));
        auto* number = dialog->findChild<QLineEdit*>(QStringLiteral("TxtRungNumber"));
        ASSERT_NE(memo, nullptr);
        ASSERT_NE(next, nullptr);
        ASSERT_NE(number, nullptr);
        QtTest::ClickWidget(memo->viewport());
        ASSERT_TRUE(RwKeyboardIn(memo));
        QtTest::TypeInto(RwKeyboardWidget(), "first");
        QtTest::ClickWidget(next);
        // The keyboard back in the comment takes a round trip on an X server; where it stays on
        // the button, the typing below shows it.
        RwEventually([memo] {
            return (RwKeyboardWidget() == memo || RwKeyboardWidget() == memo->viewport()) && RwKeyboardAgreed();
        });
        QtTest::TypeInto(RwKeyboardWidget(), "a b c");
        numberAfter = number->text().toStdString();
        QtTest::SaveScreenshot(dialog, "keys_rung_comment_after_next");
        RwCloseBox(dialog);
    });
    ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuRungComment"}));
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
    EXPECT_EQ(numberAfter, "002");
    EXPECT_EQ(Ladder().GetRung(0)->GetRungComment().GetText(), "first");
    EXPECT_EQ(Ladder().GetRung(1)->GetRungComment().GetText(), "a b c");
    EXPECT_EQ(Ladder().GetRung(2)->GetRungComment().GetText(), "");
    EXPECT_EQ(Ladder().GetRung(3)->GetRungComment().GetText(), "");
    Ladder().SetDirty(false);
}

// Clicking the rows of the Tag Name Editor with the mouse shows each row's values in the fields
// and changes no row: every row still shows its own tag, number and comment.
TEST_F(QtRealWindowKeys, EveryRowOfTheTagNameEditorKeepsItsOwnValues)
{
    Ladder().GetSymbolTable()->Add("Start_PB", "start button", "I0000");
    const char* used[] = {"Start_PB", "I0001", "I0002", "I0003", "I0004"};
    for (int i = 0; i < 5; ++i)
        FillRung(i, {{1001, {used[i]}}, {1003, {"Q000" + std::to_string(i)}}});
    Ladder().SetDirty(false);
    TTagBrowser* tags = OpenTagNameEditor();
    ASSERT_NE(tags, nullptr);
    ClickWidget(Widget(tags->RdoX));
    Settle();
    TStringGrid& grid = *tags->GrdBrowse;
    const auto rows = [&grid] {
        std::vector<std::vector<std::string>> all;
        for (int r = 1; r < grid.RowCount(); ++r)
            all.push_back(grid.Rows(r));
        return all;
    };
    const auto table = rows();
    ASSERT_GE(table.size(), 5u);
    const auto rowOf = [&grid](const std::string& tag) {
        for (int r = 1; r < grid.RowCount(); ++r)
            if (grid.Cells(1, r) == tag)
                return r;
        return -1;
    };
    for (const char* tag : {"Start_PB", "I0002", "I0001", "Start_PB", "I0004"}) {
        SCOPED_TRACE(tag);
        const TUiRect cell = grid.CellRect(1, rowOf(tag));
        ASSERT_GT(cell.Width(), 0);
        ClickWidget(Widget(&grid), QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
        Settle();
        EXPECT_EQ(tags->TxtCoilTag->Text(), tag);
        EXPECT_EQ(rows(), table);
    }
    EXPECT_EQ(Ladder().GetSymbolTable()->GetAllocationNumber("Start_PB"), "I0000");
    SaveScreenshot(Window(tags), "keys_tag_name_editor_rows");
    RwCloseBox(Window(tags));
    Ladder().SetDirty(false);
}

// New in the Tag Name Editor, clicked: the typing goes into the new row's tag (a space would
// press New again), and the close box keeps the entry typed last.
TEST_F(QtRealWindowKeys, NewInTheTagNameEditorGivesTheKeyboardToTheTag)
{
    Ladder().GetSymbolTable()->Add("Start_PB", "start button", "I0000");
    FillRung(0, {{1001, {"Start_PB"}}, {1003, {"Q0000"}}});
    Ladder().SetDirty(false);
    TTagBrowser* tags = OpenTagNameEditor();
    ASSERT_NE(tags, nullptr);
    const int rows = tags->GrdBrowse->RowCount();
    ClickWidget(Widget(tags->CmdNew));
    Settle();
    ASSERT_EQ(tags->GrdBrowse->RowCount(), rows + 1);
    ASSERT_TRUE(RwKeyboardIn(Widget(tags->TxtCoilTag)))
        << "the keyboard is in " << (RwKeyboardWidget() ? RwKeyboardWidget()->objectName().toStdString() : "no window");
    TypeInto(RwKeyboardWidget(), "Motor");
    Settle();
    EXPECT_EQ(tags->TxtCoilTag->Text(), "Motor");
    EXPECT_EQ(tags->GrdBrowse->Cells(1, tags->GrdBrowse->Row()), "Motor");
    ClickWidget(Widget(tags->TxtAllocationNo));
    ASSERT_TRUE(RwKeyboardIn(Widget(tags->TxtAllocationNo)));
    TypeInto(RwKeyboardWidget(), "Q0005");
    Settle();
    SaveScreenshot(Window(tags), "keys_tag_name_editor_new");
    // Closed by its close box with the keyboard still in the number: the new tag is kept, as
    // the Close button keeps it. The window goes with its close.
    RwCloseBox(Window(tags));
    ASSERT_TRUE(RwEventually([&] {
        for (TForm* f : Application()->Forms())
            if (dynamic_cast<TTagBrowser*>(f) != nullptr)
                return false;
        return true;
    }));
    EXPECT_EQ(Ladder().GetSymbolTable()->GetAllocationNumber("Motor"), "Q0005");
    EXPECT_EQ(Ladder().GetSymbolTable()->GetAllocationNumber("Start_PB"), "I0000");
    Ladder().SetDirty(false);
}

// Fix Columns ticked and then Cancel (or the close box): the program saved with Ctrl+S is byte
// for byte the one saved before, the undo list and the settings file are as they were.
TEST_F(QtRealWindowKeys, LadderPreferencesCancelLeavesTheSavedProgramAndTheSettings)
{
    // Rungs narrower than the fixed rail would be: a MOV, a coil.
    FillRung(0, {{1001, {"I0000"}}, {1052, {"D0000", "D0001"}}});
    FillRung(1, {{1001, {"I0001"}}, {1003, {"Q0000"}}});
    FillRung(2, {{1001, {"I0002"}}, {1001, {"I0003"}}, {1001, {"I0004"}}, {1001, {"I0005"}}, {1001, {"I0006"}},
                 {1001, {"I0007"}}, {1003, {"Q0001"}}});
    FillRung(3, {{1014, {}}});
    window->SetCursorPosition(0, true, TWinPoint(0, 0));
    SaveAs("plant.ldr");
    // The name the program is saved under, as the file system has it.
    const std::string saved = Ladder().GetFilename();
    const std::string program = FileBytes(saved);
    ASSERT_FALSE(program.empty()) << saved;
    const std::string settings = FileBytes(folder + "/Varnolt.ini");
    const int records = TMDIChildProbe::UndoList(*window).Count();
    for (const char* way : {"Cancel", "close box"}) {
        SCOPED_TRACE(way);
        TRwModalScript script;
        script.Then([&](QWidget* dialog) {
            auto* fix = dialog->findChild<QAbstractButton*>(QStringLiteral("ChkFixedColumns"));
            ASSERT_NE(fix, nullptr);
            QtTest::ClickWidget(fix);
            Settle();
            EXPECT_TRUE(Ladder().GetRung(2)->HasContinuationLines());
            if (std::string(way) == "Cancel")
                TRwModalScript::PressButton(dialog, "Cancel");
            else
                RwCloseBox(dialog);
        });
        ASSERT_TRUE(RwClickMenu(Main(), {"MnuConfigure", "MenuLadderPreferences"}));
        ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        EXPECT_FALSE(Ladder().GetRung(2)->HasContinuationLines());
        EXPECT_FALSE(Ladder().IsDirty());
        EXPECT_EQ(TMDIChildProbe::UndoList(*window).Count(), records);
        Ladder().SetDirty(true);   // Ctrl+S writes the file again
        ASSERT_TRUE(RwKey(Qt::Key_S, Qt::ControlModifier));
        ASSERT_FALSE(Ladder().IsDirty());
        EXPECT_TRUE(FileBytes(saved) == program) << "the program saved after " << way << " differs";
        EXPECT_TRUE(FileBytes(folder + "/Varnolt.ini") == settings);
    }
    SaveScreenshot(Main(), "keys_ladder_preferences_cancelled");
}

// An instruction's dialog whose field refuses what was typed there: Cancel, clicked with the
// mouse, still closes it (after the field's own warning), and the program is as it was.
TEST_F(QtRealWindowKeys, CancelClosesAnInstructionDialogWhoseFieldRefusesItsEntry)
{
    FillRung(0, {{1001, {"I0000"}}, {1003, {"Q0000"}}});
    FillRung(1, {{1014, {}}});
    window->SetCursorPosition(0, true, TWinPoint(0, 0));
    SaveAs("plant.ldr");
    const std::string saved = Ladder().GetFilename();
    const std::string program = FileBytes(saved);
    const int records = TMDIChildProbe::UndoList(*window).Count();
    bool stayed = false;
    TRwModalScript script;
    script.Then([&](QWidget* dialog) {
        auto* number = dialog->findChild<QLineEdit*>(QStringLiteral("TxtCoilAllocationNumber"));
        auto* cancel = dialog->findChild<QAbstractButton*>(QStringLiteral("CmdCancel"));
        ASSERT_NE(number, nullptr);
        ASSERT_NE(cancel, nullptr);
        QtTest::ClickWidget(number);
        QtTest::KeyInto(number, Qt::Key_A, Qt::ControlModifier);
        QtTest::TypeInto(number, "zz9");
        QtTest::ClickWidget(cancel);
        // The window goes once this step has given the event loop back: whether the click ended
        // it is the form's to say now.
        TForm* form = nullptr;
        for (TForm* f : Application()->Forms())
            if (Backend().WindowOf(f) == dialog)
                form = f;
        stayed = form == nullptr || !form->ModalEnded();
        if (stayed)
            QtTest::KeyInto(dialog, Qt::Key_Escape);
    });
    ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuEditCoil1"}));
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    // The text thrown away is not checked on the way out: no box about it.
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
    EXPECT_FALSE(stayed) << "Cancel left the dialog open";
    EXPECT_EQ(Operand(0, TWinPoint(0, 0)), "I0000");
    EXPECT_FALSE(Ladder().IsDirty());
    EXPECT_EQ(TMDIChildProbe::UndoList(*window).Count(), records);
    Ladder().SetDirty(true);
    ASSERT_TRUE(RwKey(Qt::Key_S, Qt::ControlModifier));
    EXPECT_TRUE(FileBytes(saved) == program);
}

// The cursor panel names the cursor's place after Paste, Undo and Find, by key, menu and tool
// button; and after a download's conversion the status line no longer tells of its progress.
TEST_F(QtRealWindowKeys, TheStatusLinesTellWhereTheCursorIsAndNoProgressThatIsOver)
{
    for (int i = 0; i < 5; ++i)
        FillRung(i, {{1001, {"I000" + std::to_string(i)}}, {1003, {"Q000" + std::to_string(i)}}});
    FillRung(5, {{1014, {}}});
    Ladder().GetRung(0)->SetLadderLines(3);
    Ladder().RecalculateRungStartPixels();
    SaveAs("plant.ldr");
    window->SetCursorPosition(0, true, TWinPoint(0, 0));
    Settle();
    int shot = 0;
    const auto expectPanel = [&](const char* after) {
        SCOPED_TRACE(after);
        Settle();
        SaveScreenshot(Main(), "keys_status_panel_" + std::to_string(++shot));
        const TWinPoint c = Cursor();
        char text[32];
        std::snprintf(text, sizeof text, "%02d: %03d,%02d", Ladder().GetCurrentRungIndex() + 1, c.y, c.x);
        EXPECT_EQ(window->StatusBar->Panels(TMDIChild::spRungInfo).Text(), text);
    };
    ASSERT_TRUE(RwKey(Qt::Key_C, Qt::ControlModifier));
    ASSERT_TRUE(RwKey(Qt::Key_Down));
    ASSERT_TRUE(RwKey(Qt::Key_V, Qt::ControlModifier));
    expectPanel("Ctrl+V");
    ASSERT_TRUE(RwKey(Qt::Key_Down));
    ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuPaste1"}));
    expectPanel("Edit > Paste");
    const auto toolButton = [&](const char* name) {
        auto* button = Main()->findChild<QAbstractButton*>(QString::fromLatin1(name));
        EXPECT_TRUE(button != nullptr && button->isVisible()) << name;
        if (button != nullptr)
            ClickWidget(button);
    };
    ASSERT_TRUE(RwKey(Qt::Key_Down));
    toolButton("longBarButton9");   // Paste
    expectPanel("the Paste button");
    ASSERT_TRUE(RwKey(Qt::Key_Z, Qt::ControlModifier));
    expectPanel("Ctrl+Z");
    ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuUndo1"}));
    expectPanel("Edit > Undo");
    toolButton("longBarButton11");   // Undo
    expectPanel("the Undo button");
    // Whole rungs: the pasted rung stands before the current one, and Undo takes it out again.
    ASSERT_TRUE(RwKey(Qt::Key_Down));
    ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuSelectRung"}));
    ASSERT_TRUE(RwKey(Qt::Key_C, Qt::ControlModifier));
    ASSERT_TRUE(RwKey(Qt::Key_V, Qt::ControlModifier));
    expectPanel("Ctrl+V of a rung");
    ASSERT_TRUE(RwKey(Qt::Key_Z, Qt::ControlModifier));
    expectPanel("Ctrl+Z of a rung's paste");
    {
        TRwModalScript none;
        ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuFind1"}));
        QWidget* find = nullptr;
        ASSERT_TRUE(RwEventually([&] {
            find = QApplication::activeWindow();
            return find != nullptr && find != Main() && RwKeyboardAgreed();
        }));
        TypeInto(RwKeyboardWidget(), "I0003");
        KeyInto(RwKeyboardWidget(), Qt::Key_Return);
        Settle();
        EXPECT_EQ(Ladder().GetCurrentRungIndex(), 3);
        expectPanel("Find");
        RwCloseBox(find);
    }

    DownloadConvertsAndLeavesNoProgress("keys_status_after_download_conversion");
    Ladder().SetDirty(false);
}

// A Kvx program's download converts it on its own way: no progress line stays after it.
TEST_F(QtRealWindowKeysKvx, ADownloadsConversionLeavesNoProgressLine)
{
    for (int i = 0; i < 5; ++i)
        FillRung(i, {{1001, {"I000" + std::to_string(i)}}, {1003, {"Q000" + std::to_string(i)}}});
    FillRung(5, {{1014, {}}});
    SaveAs("plant.ldr");
    DownloadConvertsAndLeavesNoProgress("keys_status_after_kvx_download_conversion");
    Ladder().SetDirty(false);
}

} // namespace
