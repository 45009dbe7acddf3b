// The program chosen from the Window menu while the program is busy with the line: the choice
// waits until the exchange is over and then makes that program the active one, though the user
// opened the menu again meanwhile (which lists the windows anew).
#include "app_fixture.h"

#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"

namespace {

class HeldWindowList : public AppTest {};

TEST_F(HeldWindowList, AChoiceHeldWhileTheMenuOpensAgainStillPicksItsWindow)
{
    TMDIFrame& f = Start({}, true);
    f.FileNewExecute();
    ASSERT_EQ(f.LadderWindowCount(), 2);
    TForm* first = f.LadderWindow(0)->Form();
    TForm* second = f.LadderWindow(1)->Form();
    TUserInput::Activate(*second);
    ASSERT_EQ(f.ActiveMDIChild(), second);
    // A Window menu as the ladder windows have it: its commands, a line, then the list of windows,
    // made each time it opens.
    TOwned<TForm> owner(new TForm(nullptr));
    TMenuItem* menu = new TMenuItem(owner.get());
    for (const char* caption : {"&Cascade", "-"}) {
        auto* item = new TMenuItem(owner.get());
        item->SetCaption(caption);
        menu->Add(item);
    }
    menu->OnClick = [&f, menu](TComponent*) { f.RebuildWindowMenu(menu); };
    const auto entry = [menu](const std::string& caption) -> TMenuItem* {
        for (int i = 0; i < menu->Count(); ++i)
            if (menu->Items(i)->Caption() == caption)
                return menu->Items(i);
        return nullptr;
    };
    {
        TUserInput::THold busy;
        TUserInput::OpenMenu(*menu);
        TMenuItem* other = entry("&2 " + first->Caption());
        ASSERT_NE(other, nullptr);
        TUserInput::MenuClick(*other);
        // The user opens the menu again before the choice has acted.
        TUserInput::OpenMenu(*menu);
        EXPECT_EQ(f.ActiveMDIChild(), second) << "the choice acted in the middle of the exchange";
    }
    TUserInput::RunHeldInput();
    EXPECT_EQ(f.ActiveMDIChild(), first) << "the choice made while the line was busy was lost";
    // The list still names each window once, the active one first and checked.
    TUserInput::OpenMenu(*menu);
    ASSERT_EQ(menu->Count(), 4);
    EXPECT_EQ(menu->Items(2)->Caption(), "&1 " + first->Caption());
    EXPECT_TRUE(menu->Items(2)->Checked());
    EXPECT_EQ(menu->Items(2)->Name(), "CM_WINDOW0");
    EXPECT_EQ(menu->Items(3)->Caption(), "&2 " + second->Caption());
    EXPECT_FALSE(menu->Items(3)->Checked());
    EXPECT_EQ(menu->Items(3)->Name(), "CM_WINDOW1");
}

} // namespace
