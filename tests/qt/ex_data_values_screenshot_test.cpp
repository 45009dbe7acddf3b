// The expansion data value grid with its Fill and String dialogs, shown by the Qt backend and kept
// as pictures.
#include "editor/ex_data_fill.h"
#include "editor/ex_data_string.h"
#include "editor/ex_data_values.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/user_input.h"
#include "qt_test_fixture.h"

namespace {

using QtExDataValues = QtTest;

void Shoot(TForm& form, const std::string& name, QWidget* window)
{
    ASSERT_NE(window, nullptr) << name;
    EXPECT_TRUE(window->isVisible()) << name;
    QtTest::SaveScreenshot(window, name, "dialogs");
    form.Hide();
}

TEST_F(QtExDataValues, TheDialogsShow)
{
    std::vector<uint16_t> values(23);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<uint16_t>(1000 * i);
    values[22] = 65535;
    TOwned<TEditExDataRegisters> grid(new TEditExDataRegisters(nullptr));
    grid->InitializeDialog(2000, 23, values);
    grid->Show();
    Settle();
    // The in-place editor open on a value cell, as a click leaves it.
    TUserInput::SelectCell(*grid->GrdData, 3, 2);
    TUserInput::Type(*grid->GrdData, "7");
    Settle();
    EXPECT_TRUE(grid->GrdData->EditorMode());
    Shoot(*grid, "TEditExDataRegisters", Window(grid.get()));

    TOwned<TExDataFill> fill(new TExDataFill(nullptr));
    fill->InitializeDialog(2012, 1, 0);
    fill->Show();
    Settle();
    Shoot(*fill, "TExDataFill", Window(fill.get()));

    TOwned<TExDataString> text(new TExDataString(nullptr));
    text->TxtString->SetText("PUMP STATION 2");
    text->Show();
    Settle();
    Shoot(*text, "TExDataString", Window(text.get()));
}

} // namespace
