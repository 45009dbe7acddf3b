// The layout check itself: a small form with one fault of each kind is named fault by fault with
// its overflow, and a well laid-out form passes.
#include "layout_check.h"
#include "qt_test_fixture.h"

#include "platform/graphics/drawing_tools.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"

#include <QLabel>
#include <QMessageBox>

#include <map>

namespace {

using QtLayoutCheck = QtTest;

class TLayoutSampleForm : public TForm {
public:
    TLayoutSampleForm(TComponent* owner, bool faulty) : TForm(owner)
    {
        SetName("LayoutSample");
        SetCaption("Layout");
        SetBorderStyle(bsDialog);
        SetClientSize(400, 300);
        Font().SetName("MS Sans Serif");
        Font().SetHeight(-11);
        // A label too narrow for its caption.
        auto* label = CreateControl<TLabel>(this, "LblComment", 8, 8, faulty ? 60 : 140, 13);
        label->SetAutoSize(false);
        label->SetCaption("Tag Name Comment:");
        // A button running past the window's right edge by 55 pixels.
        auto* ok = CreateControl<TButton>(this, "CmdOK", faulty ? 380 : 317, 270, 75, 25);
        ok->SetCaption("OK");
        // Two edits on top of each other, and a group box that holds a check box.
        CreateControl<TEdit>(this, "TxtTag", 160, 4, 100, 21);
        CreateControl<TEdit>(this, "TxtNumber", faulty ? 250 : 270, 4, 100, 21);
        auto* group = CreateControl<TGroupBox>(this, "GrpType", 8, 40, 180, 60);
        group->SetCaption("Type");
        auto* check = CreateControl<TCheckBox>(group, "ChkMonitor", 8, 20, faulty ? 40 : 120, 17);
        check->SetCaption("Monitor values");
        // A grid whose second heading has too little room.
        auto* grid = CreateControl<TStringGrid>(this, "GrdTags", 8, 110, 200, 80);
        grid->SetColCount(2);
        grid->SetRowCount(3);
        grid->SetFixedCols(0);
        grid->SetFixedRows(1);
        grid->SetColWidths(0, 120);
        grid->SetColWidths(1, faulty ? 20 : 60);
        grid->SetCells(0, 0, "Tag Name");
        grid->SetCells(1, 0, "Used");
        // More tabs than the page control has room for.
        auto* pages = CreateControl<TPageControl>(this, "PageControl1", 216, 40, faulty ? 100 : 176, 150);
        for (const char* caption : {"Run", "Keep", "Link"}) {
            auto* page = new TTabSheet(this);
            page->SetCaption(caption);
            page->SetName(std::string("Tab") + caption[0]);
            page->SetPageControl(pages);
        }
        pages->SetActivePageIndex(0);
        // A field put wholly below the window's bottom edge, where nobody reaches it.
        CreateControl<TEdit>(this, "TxtCount", 220, faulty ? 330 : 240, 60, 21);
        // A tool bar of mnemonic buttons too narrow for its last two, which it does not wrap.
        auto* bar = CreateControl<TToolBar>(this, "BarSample", 8, 200, 200, 26);
        bar->SetAlign(alNone);
        bar->SetBounds(8, 200, faulty ? 50 : 200, 26);
        for (const char* caption : {"MOV", "TIM", "CNT"}) {
            auto* button = new TToolButton(this);
            button->SetName(std::string("tb") + caption);
            button->SetParent(bar);
            button->SetCaption(caption);
        }
    }
};

TEST_F(QtLayoutCheck, NamesEachFaultWithItsOverflowAndPassesAGoodLayout)
{
    TOwned<TLayoutSampleForm> good(new TLayoutSampleForm(nullptr, false));
    good->Show();
    Settle();
    for (const TLayoutFault& f : CheckLayout(Window(good.get())))
        ADD_FAILURE() << f.control << ": " << f.what << " by " << f.pixels;

    TOwned<TLayoutSampleForm> bad(new TLayoutSampleForm(nullptr, true));
    bad->Show();
    Settle();
    std::map<std::string, TLayoutFault> found;
    for (const TLayoutFault& f : CheckLayout(Window(bad.get())))
        found.emplace(f.control + ": " + f.what, f);
    const auto has = [&](const std::string& key) -> int {
        const auto it = found.find(key);
        EXPECT_NE(it, found.end()) << key;
        return it == found.end() ? 0 : it->second.pixels;
    };
    EXPECT_GT(has("LblComment: text \"Tag Name Comment:\" is cut"), 20);
    EXPECT_EQ(has("CmdOK: lies outside client"), 55);
    EXPECT_EQ(has("TxtCount: lies outside client"), 51);
    EXPECT_EQ(has("TxtTag: overlaps TxtNumber"), 10);
    EXPECT_GT(has("ChkMonitor: text \"Monitor values\" is cut"), 30);
    EXPECT_GT(has("GrdTags.Cells[1,0]: heading \"Used\" is cut"), 0);
    EXPECT_GT(has("PageControl1: tabs need more room than the page control has (3 tabs)"), 0);
    // A button wholly beyond its bar is named too: it is a command out of reach.
    EXPECT_GT(has("tbTIM: lies outside BarSample"), 0);
    EXPECT_GT(has("tbCNT: lies outside BarSample"), Widget(bad->Find<TToolButton>("tbCNT"))->width());
    EXPECT_EQ(found.size(), 9u);
    if (found.size() != 9u) {
        for (const auto& [key, f] : found)
            ADD_FAILURE() << "found: " << key << " by " << f.pixels;
    }
}

// A message box's text is held to its label as a form's is, though Qt names the box's parts.
TEST_F(QtLayoutCheck, AMessageBoxTextCutIsNamed)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"),
                    QStringLiteral("The file '/home/operator/programs/station12.LDR' was not opened."), QMessageBox::Ok);
    box.show();
    Settle();
    for (const TLayoutFault& f : CheckLayout(&box))
        ADD_FAILURE() << f.control << ": " << f.what << " by " << f.pixels;
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    label->setFixedWidth(label->width() / 2);
    Settle();
    const std::vector<TLayoutFault> faults = CheckLayout(&box);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults.front().control, "qt_msgbox_label");
}

} // namespace

// The Tab order check: a form whose fields Tab visits down a column and across the buttons passes;
// one whose last field comes after the buttons (back up the column) and whose buttons come right
// to left is named at each step back. A tall frame beside a field is no row of it.
TEST_F(QtLayoutCheck, TabOrderStepsBackAreNamed)
{
    TOwned<TForm> form(new TForm(nullptr));
    form->SetClientSize(300, 200);
    auto* group = form->CreateControl<TGroupBox>(form.get(), "GrpType", 8, 8, 100, 150);
    auto* first = form->CreateControl<TEdit>(form.get(), "TxtTag", 120, 8, 100, 21);
    auto* second = form->CreateControl<TEdit>(form.get(), "TxtNumber", 120, 36, 100, 21);
    auto* ok = form->CreateControl<TButton>(form.get(), "CmdOK", 120, 160, 75, 25);
    auto* cancel = form->CreateControl<TButton>(form.get(), "CmdCancel", 200, 160, 75, 25);
    form->Show();
    Settle();
    EXPECT_TRUE(CheckTabOrder({first, second, group, ok, cancel}).empty());
    std::vector<std::string> found;
    for (const TLayoutFault& f : CheckTabOrder({first, ok, second, cancel, group}))
        found.push_back(f.control + ": " + f.what);
    EXPECT_EQ(found, (std::vector<std::string>{"TxtNumber: Tab goes back up to it from CmdOK"}));
    found.clear();
    for (const TLayoutFault& f : CheckTabOrder({first, second, cancel, ok}))
        found.push_back(f.control + ": " + f.what);
    EXPECT_EQ(found, (std::vector<std::string>{"CmdOK: Tab goes back left to it from CmdCancel"}));
}
