// A frame with several children: activation, the merged menu, cascade and tile, closing.
#include <gtest/gtest.h>

#include "platform/ui/actions.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "platform/ui/backend.h"
#include "ui_fixture.h"

namespace {

class TFrame : public TForm {
public:
    TMainMenu* MainMenu;
    TMenuItem* File1;
    TMenuItem* Help1;
    explicit TFrame(TComponent* owner) : TForm(owner) {
        SetName("MDIFrame");
        SetFormStyle(fsMDIForm);
        SetBounds(0, 0, 808, 630);
        MainMenu = CreateComponent<TMainMenu>("VARNOLT");
        File1 = CreateComponent<TMenuItem>("File1");
        File1->SetCaption("&File");
        Help1 = CreateComponent<TMenuItem>("Help1");
        Help1->SetCaption("&Help");
        Help1->SetGroupIndex(9);
        MainMenu->Items()->Add(File1);
        MainMenu->Items()->Add(Help1);
        SetMenu(MainMenu);
    }
};

class TChild : public TForm {
public:
    TMainMenu* ChildMenu;
    bool mayClose = true;
    TSize usable;   // the room it needs to be of use
    TSize UsableSize(int) const override { return usable; }
    TChild(TComponent* owner, const std::string& name, std::vector<std::string>& log) : TForm(owner) {
        SetName(name);
        SetCaption(name + ".ldr");
        SetFormStyle(fsMDIChild);
        ChildMenu = CreateComponent<TMainMenu>("MDICHILD");
        for (const char* caption : {"&File", "&Edit", "&Window"}) {
            auto* item = new TMenuItem(this);
            item->SetCaption(caption);
            ChildMenu->Items()->Add(item);
        }
        SetMenu(ChildMenu);
        OnActivate = [&log, name](TComponent*) { log.push_back(name + ".Activate"); };
        OnDeactivate = [&log, name](TComponent*) { log.push_back(name + ".Deactivate"); };
        OnCloseQuery = [this, &log, name](TComponent*, bool& can) {
            log.push_back(name + ".CloseQuery");
            can = mayClose;
        };
        OnClose = [&log, name](TComponent*, TCloseAction& action) {
            log.push_back(name + ".Close");
            action = caFree;
        };
        OnDestroy = [&log, name](TComponent*) { log.push_back(name + ".Destroy"); };
    }
};

std::vector<std::string> Captions(const std::vector<TMenuItem*>& items) {
    std::vector<std::string> out;
    for (auto* m : items) out.push_back(StripHotkey(m->Caption()));
    return out;
}

class Mdi : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        frame = Application()->CreateForm<TFrame>();
        frame->Show();
        a = Application()->CreateForm<TChild>("A", events);
        b = Application()->CreateForm<TChild>("B", events);
        c = Application()->CreateForm<TChild>("C", events);
    }
    void TearDown() override {
        Application()->ProcessReleases();
        for (TForm* f : std::vector<TForm*>(Application()->Forms()))
            if (f->Owner() == Application()) TComponent::Free(f);
        UiTest::TearDown();
    }
    TFrame* frame;
    TChild *a, *b, *c;
};

TEST_F(Mdi, NewestChildIsActiveAndListedFirst) {
    EXPECT_EQ(Application()->MainForm(), frame);
    ASSERT_EQ(frame->MDIChildCount(), 3);
    EXPECT_EQ(frame->ActiveMDIChild(), c);
    EXPECT_EQ(frame->MDIChildren(0), c);
    EXPECT_EQ(frame->MDIChildren(2), a);
    EXPECT_EQ(events, (std::vector<std::string>{"A.Activate", "A.Deactivate", "B.Activate", "B.Deactivate", "C.Activate"}));
    events.clear();
    a->BringToFront();
    EXPECT_EQ(frame->ActiveMDIChild(), a);
    EXPECT_EQ(events, (std::vector<std::string>{"C.Deactivate", "A.Activate"}));
    frame->Next();
    EXPECT_EQ(frame->ActiveMDIChild(), c);
    EXPECT_EQ(frame->MDIChildren(2), a);
}

TEST_F(Mdi, ActiveChildsMenuIsMergedByGroupIndex) {
    EXPECT_EQ(Captions(frame->MergedMenuItems()), (std::vector<std::string>{"File", "Edit", "Window", "Help"}));
    // A child that brings no menu leaves the frame's.
    b->SetMenu(nullptr);
    b->BringToFront();
    EXPECT_EQ(Captions(frame->MergedMenuItems()), (std::vector<std::string>{"File", "Help"}));
    // The menu can switch at run time.
    auto* monitor = b->CreateComponent<TMainMenu>("MONITOR");
    auto* item = b->CreateComponent<TMenuItem>("Online1");
    item->SetCaption("&Online");
    monitor->Items()->Add(item);
    b->SetMenu(monitor);
    EXPECT_EQ(Captions(frame->MergedMenuItems()), (std::vector<std::string>{"Online", "Help"}));
}

TEST_F(Mdi, NewChildrenOpenApartAndArrangementsFillTheAreaTheBarsLeave) {
    // Each child a title bar below and right of the one before, as the platform opens them.
    const TSize frameSize = UiBackend().MdiChildFrame();
    const int step = frameSize.cy - frameSize.cx / 2;
    EXPECT_EQ(a->BoundsRect().Left, 0);
    EXPECT_EQ(b->Left(), step);
    EXPECT_EQ(c->Top(), 2 * step);

    // A tool bar and a status bar take their room from the children's area.
    auto* bar = frame->CreateControl<TPanel>(frame, "ToolBar", 0, 0, 100, 30);
    bar->SetAlign(alTop);
    auto* status = frame->CreateControl<TPanel>(frame, "StatusBar", 0, 0, 100, 20);
    status->SetAlign(alBottom);
    const TUiRect area = frame->MDIClientRect();
    EXPECT_EQ(area, (TUiRect{0, 30, frame->ClientWidth(), frame->ClientHeight() - 20}));

    frame->Cascade();
    // The active child ends up on top at the largest offset.
    EXPECT_EQ(a->Left(), 0);
    EXPECT_EQ(b->Left(), step);
    EXPECT_EQ(c->Left(), 2 * step);
    EXPECT_EQ(c->Top(), 2 * step);
    EXPECT_EQ(c->Width(), area.Width() - 2 * step);
    EXPECT_EQ(c->Top() + c->Height(), area.Height());

    frame->SetTileMode(tbHorizontal);
    frame->Tile();
    int h = area.Height() / 3;
    EXPECT_EQ(c->BoundsRect(), (TUiRect{0, 0, area.Width(), h}));
    EXPECT_EQ(a->Top(), 2 * h);
    EXPECT_EQ(a->Top() + a->Height(), area.Height());

    // A minimised child is an icon at the bottom of the area; tiles leave its row free.
    frame->SetTileMode(tbVertical);
    const TUiRect tiled = b->BoundsRect();
    b->SetWindowState(wsMinimized);
    const TUiRect icon = b->BoundsRect();
    EXPECT_EQ(icon, (TUiRect{0, area.Height() - step, 160, area.Height()}));
    frame->Tile();
    int w = area.Width() / 2;
    EXPECT_EQ(c->BoundsRect(), (TUiRect{0, 0, w, icon.Top}));
    EXPECT_EQ(a->Left(), w);
    b->SetBounds(300, 100, icon.Width(), icon.Height());   // moved away
    frame->ArrangeIcons();
    EXPECT_EQ(b->BoundsRect(), icon);
    b->SetWindowState(wsNormal);
    EXPECT_EQ(b->BoundsRect(), tiled);
    b->SetWindowState(wsMaximized);
    EXPECT_EQ(b->BoundsRect(), (TUiRect{0, 0, area.Width(), area.Height()}));
}

// Tile gives no child less than the room it needs: more rows (or columns) where one line would be
// too narrow (or too low), and where not all have room, those made active last are tiled and the
// others cascaded behind them; Cascade begins again at the top left where a step would leave too little.
TEST_F(Mdi, ArrangementsLeaveEveryChildTheRoomItNeeds) {
    const TUiRect area = frame->MDIClientRect();
    const int w = area.Width(), h = area.Height(), step = UiBackend().MdiChildFrame().cy - UiBackend().MdiChildFrame().cx / 2;
    struct Case {
        TTileMode mode;
        TSize usable;
        int tiled;
        TUiRect c, b, a;   // c was made active last
    };
    const Case cases[] = {
        // Three columns too narrow: two rows, the second one window across.
        {tbVertical, {w / 3 + 1, 0}, 3, {0, 0, w / 2, h / 2}, {w / 2, 0, w, h / 2}, {0, h / 2, w, h}},
        // Three rows too low: two columns, the second one window high.
        {tbHorizontal, {0, h / 3 + 1}, 3, {0, 0, w / 2, h / 2}, {0, h / 2, w / 2, h}, {w / 2, 0, w, h}},
        // Room for one: it fills the area, the others lie cascaded behind it.
        {tbVertical, {w / 2 + 1, h / 2 + 1}, 1, {0, 0, w, h}, {0, 0, w, h}, {step, step, w, h}},
        // No room even for one: all of them side by side, and none counted.
        {tbVertical, {w + 1, 0}, 0, {0, 0, w / 3, h}, {w / 3, 0, 2 * (w / 3), h}, {2 * (w / 3), 0, w, h}},
    };
    for (const Case& test : cases) {
        for (TChild* child : {a, b, c}) child->usable = test.usable;
        frame->SetTileMode(test.mode);
        EXPECT_EQ(frame->Tile(), test.tiled);
        EXPECT_EQ(c->BoundsRect(), test.c);
        EXPECT_EQ(b->BoundsRect(), test.b);
        EXPECT_EQ(a->BoundsRect(), test.a);
    }
    // Cascade: three steps would leave the windows too low; the third begins at the top left again.
    for (TChild* child : {a, b, c}) child->usable = {0, h - step};
    frame->Cascade();
    EXPECT_EQ(a->BoundsRect(), (TUiRect{0, 0, w - step, h - step}));
    EXPECT_EQ(b->BoundsRect(), (TUiRect{step, step, w, h}));
    EXPECT_EQ(c->BoundsRect(), (TUiRect{0, 0, w - step, h - step}));
}

TEST_F(Mdi, ClosingTheFrameStopsAtAChildThatRefuses) {
    b->mayClose = false;
    events.clear();
    TUserInput::CloseBox(*frame);
    EXPECT_FALSE(Application()->Terminated());
    EXPECT_EQ(events, (std::vector<std::string>{"C.CloseQuery", "B.CloseQuery"}));
    EXPECT_EQ(frame->MDIChildCount(), 3);

    b->mayClose = true;
    events.clear();
    TUserInput::CloseBox(*frame);
    EXPECT_TRUE(Application()->Terminated());
    EXPECT_EQ(events, (std::vector<std::string>{"C.CloseQuery", "B.CloseQuery", "A.CloseQuery"}));
}

TEST_F(Mdi, ClosingAChildFreesItAndActivatesTheNext) {
    events.clear();
    TUserInput::CloseBox(*c);
    EXPECT_EQ(events, (std::vector<std::string>{"C.CloseQuery", "C.Close", "C.Destroy", "B.Activate"}));
    ASSERT_EQ(frame->MDIChildCount(), 2);
    EXPECT_EQ(frame->ActiveMDIChild(), b);
    EXPECT_EQ(frame->MDIChildren(0), b);
    EXPECT_EQ(Captions(frame->MergedMenuItems()).front(), "File");

    // A refusal keeps the child.
    a->mayClose = false;
    a->BringToFront();
    TUserInput::CloseBox(*a);
    EXPECT_EQ(frame->MDIChildCount(), 2);
}

TEST_F(Mdi, ShortcutsReachTheActiveChildsActionsThenTheFrames) {
    auto* frameList = frame->CreateComponent<TActionList>("MDIFrameActionList");
    auto* fileNew = frameList->AddAction("FileNew", "&New", ShortCut('N', ssCtrl));
    fileNew->OnExecute = Log("FileNewExecute");
    auto* childList = c->CreateComponent<TActionList>("MDIChildActionList");
    auto* selectAll = childList->AddAction("EditSelectAll", "Select A&ll", ShortCut('A', ssCtrl));
    selectAll->OnExecute = Log("EditSelectAllExecute");
    c->OnKeyDown = [this](TComponent*, TKeyCode&, TShiftState) { events.push_back("FormKeyDown"); };
    events.clear();
    TUserInput::Key(*c, 'A', ssCtrl);
    TUserInput::Key(*c, 'N', ssCtrl);
    TUserInput::Key(*c, 'B', ssCtrl);
    EXPECT_EQ(events, (std::vector<std::string>{"EditSelectAllExecute", "FileNewExecute", "FormKeyDown"}));
}

TEST_F(Mdi, ChildWithoutFrameIsRefused) {
    frame->SetFormStyle(fsNormal);
    EXPECT_THROW(MakeOwned<TChild>(nullptr, "D", events), EInvalidOperation);
    frame->SetFormStyle(fsMDIForm);
}

}  // namespace
