// A tool bar that wraps its buttons into rows and sizes itself, on a cool bar that takes the
// height of its bands: a button with a caption is as wide as its text needs, no button ever lies
// beyond the bar, and the control below moves down with every row.
#include <gtest/gtest.h>

#include "platform/graphics/drawing_tools.h"
#include "platform/graphics/picture.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "ui_fixture.h"

namespace {

using ToolBarLayout = UiTest;

// A form with a cool bar holding one wrapping bar of captioned buttons, and a client box below.
struct TToolBarLayoutForm {
    TOwned<TForm> form = MakeOwned<TForm>(nullptr);
    TImageList images;
    TCoolBar* bands = nullptr;
    TToolBar* bar = nullptr;
    TScrollBox* below = nullptr;

    explicit TToolBarLayoutForm(int width)
    {
        form->SetBorderStyle(bsNone);
        form->Font().SetHeight(-11);  // 6 pixels a character in the headless font model
        form->SetClientSize(width, 300);
        bands = form->CreateControl<TCoolBar>(form.get(), "SpeedBar", 0, 0, width, 52);
        bands->SetAlign(alTop);
        bands->SetAutoSize(true);
        bar = form->CreateControl<TToolBar>(bands, "Instructions", 0, 0, width, 26);
        bar->SetImages(&images);
        bar->SetWrapable(true);
        bar->SetAutoSize(true);
        bands->AddBand(bar);
        below = form->CreateControl<TScrollBox>(form.get(), "SbxLadder", 0, 0, 10, 10);
        below->SetAlign(alClient);
    }

    TToolButton* Add(const std::string& caption, bool picture = false)
    {
        auto* button = new TToolButton(form.get());
        button->SetParent(bar);
        if (picture)
            button->SetImageIndex(images.AddResource(9201));
        button->SetCaption(caption);
        return button;
    }
};

TEST_F(ToolBarLayout, ButtonsWrapIntoRowsAndTheBarsBelowFollow)
{
    // "MOV" takes 18 pixels and 12 of frame; a picture button keeps the bar's 23.
    TToolBarLayoutForm f(100);
    std::vector<TToolButton*> buttons;
    for (int i = 0; i < 7; ++i)
        buttons.push_back(f.Add("MOV"));
    TToolButton* contact = f.Add("InsOpen", true);
    EXPECT_FALSE(contact->ShowsCaption());
    EXPECT_TRUE(buttons[0]->ShowsCaption());

    // Three 30-pixel buttons to a row of 100: rows of 3, 3, then 1 and the picture.
    const struct {
        int index;
        TUiRect bounds;
    } placed[] = {{0, {0, 0, 30, 22}},   {2, {60, 0, 90, 22}},  {3, {0, 22, 30, 44}},
                  {6, {0, 44, 30, 66}},  {7, {30, 44, 53, 66}}};
    for (const auto& p : placed) {
        TToolButton* b = p.index < 7 ? buttons[std::size_t(p.index)] : contact;
        EXPECT_EQ(b->BoundsRect(), p.bounds) << p.index;
    }
    EXPECT_EQ(f.bar->RowCount(), 3);
    EXPECT_EQ(f.bar->Height(), 3 * 22 + 4);
    EXPECT_EQ(f.bands->ClientHeight(), f.bar->Height());
    EXPECT_EQ(f.below->Top(), f.bands->Top() + f.bands->Height());

    // Wider, one row; narrower again, the rows come back. A longer caption widens its button.
    TUserInput::Resize(*f.form, 400, 300);
    EXPECT_EQ(f.bar->RowCount(), 1);
    EXPECT_EQ(f.bar->Width(), 400);
    EXPECT_EQ(f.below->Top(), f.bands->Top() + 26);
    buttons[1]->SetCaption("CMACRO");
    EXPECT_EQ(buttons[1]->Width(), 6 * 6 + 12);
    EXPECT_EQ(buttons[2]->Left(), 30 + 48);
    // Back at 100: MOV and CMACRO, three MOV, then two MOV and the picture.
    TUserInput::Resize(*f.form, 100, 300);
    EXPECT_EQ(f.bar->RowCount(), 3);
    EXPECT_EQ(buttons[2]->BoundsRect(), (TUiRect{0, 22, 30, 44}));
    // A picture given to a captioned button makes it a picture button at once.
    buttons[1]->SetImageIndex(0);
    EXPECT_FALSE(buttons[1]->ShowsCaption());
    EXPECT_EQ(buttons[1]->Width(), 23);
    buttons[1]->SetImageIndex(-1);
    EXPECT_EQ(buttons[1]->Width(), 48);
    for (int i = 0; i < f.bar->ButtonCount(); ++i)
        EXPECT_LE(f.bar->Buttons(i)->Left() + f.bar->Buttons(i)->Width(), f.bar->ClientWidth()) << i;
    EXPECT_EQ(f.below->Top(), f.bands->Top() + 3 * 22 + 4);
}

} // namespace
