// The Find, Rung Comment, Part Protect, Tag Name Editor and expansion data settings dialogs, shown by the Qt backend and kept as pictures.
#include "app/part_protect.h"
#include "editor/ex_data_register.h"
#include "editor/find_string.h"
#include "editor/rung_comment.h"
#include "editor/tag_browser.h"
#include "ladder/symbol_table.h"
#include "ladder/ladder.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "qt_test_fixture.h"

namespace {

using QtEditTools = QtTest;

// Photographs a form that is already shown. These forms are opened with Show, which does not
// block, so the picture is taken in line with no timer or Escape. A null window ends only this
// helper, and the test goes on to its next dialog.
template <class TDialog>
void Shoot(QtTest& test, TDialog& form, const std::string& name, QWidget* window)
{
    ASSERT_NE(window, nullptr) << name;
    EXPECT_TRUE(window->isVisible()) << name;
    QtTest::SaveScreenshot(window, name, "dialogs");
    form.Hide();
    (void)test;
}

TEST_F(QtEditTools, TheDialogsShow)
{
    TOwned<TFindString> find(new TFindString(nullptr, nullptr));
    // The fields are filled after InitializeDialog, so that nothing it sets up can replace the
    // sample text.
    find->InitializeDialog();
    find->CboFindString->Items().Add("Pump");
    find->CboFindString->SetText("I0001");
    find->Show();
    Settle();
    Shoot(*this, *find, "TFindString", Window(find.get()));

    TOwned<TRungComment> comment(new TRungComment(nullptr, nullptr));
    comment->InitializeDialog();
    comment->TxtRungNumber->SetText("002");
    comment->MemRungComment->SetText("Mixer stage two\r\nstarts when the tank is full");
    comment->Show();
    Settle();
    Shoot(*this, *comment, "TRungComment", Window(comment.get()));

    CLadder ladder;
    TOwned<TPartProtect> protect(new TPartProtect(nullptr, &ladder));
    protect->InitializeDialog();
    protect->Show();
    Settle();
    Shoot(*this, *protect, "TPartProtect", Window(protect.get()));

    // Declared after the ladder, this table is destroyed before it, which is why the ladder is
    // made to let go of it further down.
    CSymbolTable symbols;
    symbols.Add("Start", "start button", "I0000");
    symbols.Add("Stop", "stop button", "I0001");
    symbols.Add("Lamp", "running lamp", "Q0000");
    // More tags than the grid shows at once: its scroll bar shows beside them.
    for (int i = 1; i <= 24; ++i)
        symbols.Add("Valve" + std::to_string(i), "valve " + std::to_string(i), "Q00" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    // The grid has 27 tags by now: three named ones and Valve1 to Valve24, padded to run from
    // Q0001 to Q0024.
    ladder.SetSymbolTable(&symbols);
    TOwned<TTagBrowser> tags(new TTagBrowser(nullptr, &ladder));
    tags->ShowEditor(&symbols);
    TUserInput::Select(*tags->RgpDisplay, 0);
    Settle();
    Shoot(*this, *tags, "TTagBrowser", Window(tags.get()));
    // Done only after the picture, while the table still exists, so the ladder is not left
    // pointing at a destroyed local.
    ladder.SetSymbolTable(nullptr);

    TOwned<TExDataRegister> exData(new TExDataRegister(nullptr));
    exData->Range1.area->SetChecked(true);
    exData->Range1.dr->SetText("2000");
    exData->Range1.points->SetText("20");
    exData->Range1.chkInit->SetChecked(true);
    exData->Range1.initRelay->SetText("100");
    // Both ranges start at 2000, but this one has 0 points and is unchecked, so the picture shows
    // a range in use beside one that is off.
    exData->Range2.dr->SetText("2000");
    exData->Range2.points->SetText("0");
    exData->Range2.area->SetChecked(false);
    exData->Show();
    Settle();
    Shoot(*this, *exData, "TExDataRegister", Window(exData.get()));
}

} // namespace
