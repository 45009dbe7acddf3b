// A choice from a list in a menu (the Window menu's programs, the File menu's recent files): it acts
// on what it named, and the user opening the menu again after it makes the list anew.
#include "app_fixture.h"

#include <string>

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
    TMenuItem* menu = WindowMenu(*owner);
    menu->OnClick = [&f, menu](TComponent*) { f.RebuildWindowMenu(menu); };
    const auto entry = [menu](const std::string& caption) -> TMenuItem* {
        for (int i = 0; i < menu->Count(); ++i)
            if (menu->Items(i)->Caption() == caption)
                return menu->Items(i);
        return nullptr;
    };
    TUserInput::OpenMenu(*menu);
    TMenuItem* other = entry("&2 " + first->Caption());
    ASSERT_NE(other, nullptr);
    TUserInput::MenuClick(*other);
    TUserInput::OpenMenu(*menu);
    EXPECT_EQ(f.ActiveMDIChild(), first) << "the choice was lost";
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

TEST_F(HeldWindowList, ARecentFileChosenWhileTheMenuOpensAgainIsStillOpened)
{
    TMDIFrame& f = Start({}, true);
    const std::string older = folder.File("older.ldr"), gone = folder.File("gone.ldr");
    f.AddRecentFile(older);
    f.AddRecentFile(gone);
    const auto entry = [&f](const std::string& file) -> TMenuItem* {
        for (int i = 0; i < f.File1->Count(); ++i)
            if (f.File1->Items(i)->Caption() == "&2 " + file)
                return f.File1->Items(i);
        return nullptr;
    };
    boxes.Answer(mrOk);
    TUserInput::OpenMenu(*f.File1);
    // The second entry: the file opened before the last, which is no longer there.
    TMenuItem* chosen = entry(older);
    ASSERT_NE(chosen, nullptr);
    TUserInput::MenuClick(*chosen);
    TUserInput::OpenMenu(*f.File1);
    ASSERT_EQ(boxes.Count(), 1u) << "the file chosen was not opened";
    EXPECT_NE(boxes.Last().text.find(older), std::string::npos) << boxes.Last().text;
    // The list still names each file once, in its order.
    TUserInput::OpenMenu(*f.File1);
    int entries = 0;
    for (int i = 0; i < f.File1->Count(); ++i)
        entries += f.File1->Items(i)->Name().rfind("CM_OPENCLOSEDFILE", 0) == 0 ? 1 : 0;
    EXPECT_EQ(entries, 2);
    const auto caption = [&f](const char* name) {
        auto* item = dynamic_cast<TMenuItem*>(f.FindComponent(name));
        return item ? item->Caption() : std::string();
    };
    EXPECT_EQ(caption("CM_OPENCLOSEDFILE0"), "&1 " + gone);
    EXPECT_EQ(caption("CM_OPENCLOSEDFILE1"), "&2 " + older);
}

} // namespace
