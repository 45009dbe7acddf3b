// Ownership, names, lookup, and the remaining controls' own rules.
#include <gtest/gtest.h>

#include "platform/graphics/canvas.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/recording_device.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "ui_fixture.h"

namespace {

using Components = UiTest;

// A form whose OnDestroy uses its own members, as the system's forms do.
class TOwningForm : public TForm {
public:
    // Plain pointers to edits that the form owns. Nothing updates this list when an edit is freed,
    // so whoever frees one must also erase its entry.
    std::vector<TEdit*> fields;
    // Refers to the fixture's event list, which must outlive the form because the last entry is
    // written during destruction.
    std::vector<std::string>& log;
    TOwningForm(TComponent* owner, std::vector<std::string>& events) : TForm(owner), log(events) {
        // Names count from 1 and component indexes from 0, so TxtOperand12 has index 11.
        for (int i = 1; i <= 60; ++i)
            fields.push_back(CreateControl<TEdit>(this, "TxtOperand" + std::to_string(i), 0, i * 24, 100, 21));
        // Reads a member of the derived class, so it works only if OnDestroy fires before that
        // part of the form is torn down. The count in the text shows that the list was still
        // intact.
        OnDestroy = [this](TComponent*) { log.push_back("destroy with " + std::to_string(fields.size()) + " fields"); };
    }
};

TEST_F(Components, OwnerFreesWhatItOwnsAndFindsItByName) {
    auto* form = new TOwningForm(Application(), events);
    form->AfterConstruction();
    EXPECT_EQ(form->ComponentCount(), 60);
    auto* f12 = form->Find<TEdit>("TxtOperand12");
    ASSERT_NE(f12, nullptr);
    EXPECT_EQ(f12->ComponentIndex(), 11);
    EXPECT_EQ(form->Find<TButton>("TxtOperand12"), nullptr);  // wrong class
    EXPECT_EQ(form->FindComponent("TxtOperand61"), nullptr);
    // Names are unique within an owner. A duplicate throws and leaves the old name in place, as
    // the next check shows.
    EXPECT_THROW(f12->SetName("TxtOperand13"), std::invalid_argument);
    EXPECT_EQ(f12->Name(), "TxtOperand12");
    // A rename frees the old name for another; a component handed to another owner is found
    // there only, and back here when it comes back.
    f12->SetName("Renamed");
    EXPECT_EQ(form->FindComponent("TxtOperand12"), nullptr);
    EXPECT_EQ(form->FindComponent("Renamed"), f12);
    // Names 12 and 13 change hands by way of a third: with the first edit parked as "Renamed", its
    // old name is free to be taken and given back. Each step also tests that lookup follows the
    // change.
    form->Find<TEdit>("TxtOperand13")->SetName("TxtOperand12");
    form->FindComponent("TxtOperand12")->SetName("TxtOperand13");
    f12->SetName("TxtOperand12");
    EXPECT_EQ(form->FindComponent("Renamed"), nullptr);
    auto* last = form->FindComponent("TxtOperand60");
    TComponent other(nullptr);
    // Inserting into a new owner also takes the component out of the old one; no separate removal
    // is needed.
    other.InsertComponent(last);
    EXPECT_EQ(form->FindComponent("TxtOperand60"), nullptr);
    EXPECT_EQ(other.FindComponent("TxtOperand60"), last);
    // Handed back before the local owner is destroyed, because an owner frees what it still holds.
    form->InsertComponent(last);
    EXPECT_EQ(other.FindComponent("TxtOperand60"), nullptr);
    EXPECT_EQ(form->FindComponent("TxtOperand60"), last);

    // A control freed on its own leaves its owner's and parent's lists and the focus.
    form->Show();
    form->SetActiveControl(f12);
    TComponent::Free(f12);
    // Keeps the form's own list in step: entry 11 is the edit just freed. Without this the destroy
    // message would count 60 fields.
    form->fields.erase(form->fields.begin() + 11);
    EXPECT_EQ(form->ComponentCount(), 59);
    EXPECT_EQ(form->ControlCount(), 59);
    EXPECT_EQ(form->ActiveControl(), nullptr);
    // The later components close the gap, so number 13 moves from index 12 to 11.
    EXPECT_EQ(form->Find<TEdit>("TxtOperand13")->ComponentIndex(), 11);
    EXPECT_EQ(form->FindComponent("TxtOperand12"), nullptr);

    TComponent::Free(form);  // OnDestroy first, while the form is whole
    EXPECT_EQ(events, (std::vector<std::string>{"destroy with 59 fields"}));
    EXPECT_TRUE(Application()->Forms().empty());
}

TEST_F(Components, ParentsFreeChildrenTheyDoNotOwn) {
    auto form = MakeOwned<TForm>(nullptr);
    auto* panel = form->CreateControl<TPanel>(form.get(), "Panel1", 0, 0, 100, 100);
    // Letting go of the holder leaves a button with neither owner nor holder, so freeing its
    // parent is the one thing that can destroy it.
    auto* inner = MakeOwned<TButton>(nullptr).release();  // owned by nobody
    inner->SetParent(panel);
    bool gone = false;
    struct Watch : TComponent {
        bool& flag;
        Watch(bool& f) : TComponent(nullptr), flag(f) {}
        // Called when the watched component goes away, with removing set to true.
        void Notification(TComponent*, bool removing) override { flag = removing; }
    };
    Watch watch(gone);
    // Asks the button to tell the watcher of its end. The watcher has no owner or parent link to
    // it and would not hear otherwise.
    inner->FreeNotification(&watch);
    TComponent::Free(panel);
    EXPECT_TRUE(gone);
    EXPECT_EQ(form->ControlCount(), 0);
}

TEST_F(Components, AlignmentLaysOutBarsAndTheClientArea) {
    auto form = MakeOwned<TForm>(nullptr);
    // Without a border the window and its client area are the same size, so the resize to 500 x
    // 400 below can be checked against exact edges.
    form->SetBorderStyle(bsNone);
    form->SetClientSize(400, 300);
    // The bars place themselves without SetAlign. In a client area of 400 x 300 the status bar
    // keeps its height of 19 and starts at 300 - 19 = 281, the tool bar keeps 29 at the top, and
    // the box gets what lies between. The widths of 10 are overridden.
    auto* status = form->CreateControl<TStatusBar>(form.get(), "StatusBar", 0, 0, 10, 19);
    auto* tools = form->CreateControl<TToolBar>(form.get(), "shortBar", 0, 0, 10, 29);
    auto* box = form->CreateControl<TScrollBox>(form.get(), "SbxLadder", 0, 0, 10, 10);
    box->SetAlign(alClient);
    EXPECT_EQ(status->BoundsRect(), (TUiRect{0, 281, 400, 300}));
    EXPECT_EQ(tools->BoundsRect(), (TUiRect{0, 0, 400, 29}));
    EXPECT_EQ(box->BoundsRect(), (TUiRect{0, 29, 400, 281}));
    int resized = 0;
    // Attached after the first layout, so it counts just the resize that follows.
    box->OnResize = [&](TComponent*) { ++resized; };
    TUserInput::Resize(*form, 500, 400);
    EXPECT_EQ(box->BoundsRect(), (TUiRect{0, 29, 500, 381}));
    EXPECT_EQ(resized, 1);
    tools->Hide();
    // A hidden bar gives up its space, and the box moves up from 29 to 0.
    EXPECT_EQ(box->Top(), 0);

    // A splitter resizes its neighbour, not below the minimum.
    auto* left = form->CreateControl<TPanel>(form.get(), "Left", 0, 0, 100, 10);
    left->SetAlign(alLeft);
    auto* split = form->CreateControl<TSplitter>(form.get(), "Splitter1", 100, 0, 3, 10);
    // The drag is relative to the current width: 100 + 40 = 140. The next one would give 140 - 500
    // = -360 and stops at MinSize.
    split->UserDrag(40);
    EXPECT_EQ(left->Width(), 140);
    split->UserDrag(-500);
    EXPECT_EQ(left->Width(), split->MinSize());
}

TEST_F(Components, StatusBarPanels) {
    auto form = MakeOwned<TForm>(nullptr);
    auto* bar = form->CreateControl<TStatusBar>(form.get(), "StatusBar", 0, 0, 400, 19);
    for (int i = 0; i < 8; ++i) bar->AddPanel().SetWidth(50);
    // Eight panels are the limit; the ninth is refused with an exception.
    EXPECT_THROW(bar->AddPanel(), std::length_error);
    bar->Panels(7).SetText("COM1");
    bar->Panels(7).SetAlignment(taCenter);
    EXPECT_EQ(bar->Panels(7).Text(), "COM1");
    EXPECT_THROW(bar->Panels(8), std::out_of_range);
    EXPECT_EQ(bar->PanelAt(0), 0);
    // Each panel is 50 wide, so panel 2 covers 100 to 149 and holds 120.
    EXPECT_EQ(bar->PanelAt(120), 2);
    EXPECT_EQ(bar->PanelAt(5000), 7);  // the last panel takes the rest
    bar->SetSimplePanel(true);
    // In simple mode the bar has no separate panels to hit, so the answer is -1 even at the left
    // edge.
    EXPECT_EQ(bar->PanelAt(0), -1);
}

TEST_F(Components, PageControlAsksBeforeTheUserChangesPage) {
    auto form = MakeOwned<TForm>(nullptr);
    auto* pages = form->CreateControl<TPageControl>(form.get(), "Pages", 0, 0, 300, 200);
    std::vector<TTabSheet*> sheets;
    for (int i = 0; i < 3; ++i) {
        auto* s = new TTabSheet(form.get());
        // The first sheet attached becomes the active page, and the later ones stay hidden until
        // chosen.
        s->SetPageControl(pages);
        sheets.push_back(s);
    }
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_FALSE(sheets[1]->Visible());
    bool allow = false;
    // Reads allow through a reference, so the test can change the answer between two tries without
    // a new handler.
    pages->OnChanging = [&](TComponent*, bool& a) { a = allow; };
    pages->OnChange = Log("PagesChange");
    pages->SetActivePageIndex(2);  // code: no events
    EXPECT_TRUE(events.empty());
    form->Show();
    TUserInput::SelectPage(*pages, 1);
    // The refused change leaves page 2 active, where the code had put it.
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    allow = true;
    TUserInput::SelectPage(*pages, 1);
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    // One entry for three changes: the one made by code and the refused one do not fire OnChange.
    EXPECT_EQ(events, (std::vector<std::string>{"PagesChange"}));
}

TEST_F(Components, PaintBoxAndImageDrawOnTheCanvasTheBackendGives) {
    auto form = MakeOwned<TForm>(nullptr);
    auto* box = form->CreateControl<TPaintBox>(form.get(), "ImgLadder", 0, 0, 200, 100);
    // The canvas is fetched inside the handler because the box has one only while it is being
    // painted; after Paint it is null again.
    box->OnPaint = [box](TComponent*) {
        TCanvas& c = *box->Canvas();
        c.Pen.SetMode(pmXor);
        c.MoveTo(0, 0);
        c.LineTo(10, 10);
    };
    TRecordingDevice device;
    TCanvas canvas(&device);
    TUserInput::Paint(*box, canvas);
    // MoveTo only sets the position, so the line is the single operation recorded, and it carries
    // the pen mode it was drawn with.
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(device[0].pen.Mode(), pmXor);
    EXPECT_EQ(box->Canvas(), nullptr);

    auto* image = form->CreateControl<TImage>(form.get(), "Image1", 0, 0, 10, 10);
    image->SetAutoSize(true);
    EXPECT_FALSE(image->SetPictureId(999999));  // no such picture: empty, nothing drawn
    TUserInput::Paint(*image, canvas);
    EXPECT_EQ(device.Count(), 1u);
    // Loads the same picture separately, so the expected width comes from the resource and not
    // from a number written here.
    TPicture probe;
    ASSERT_TRUE(probe.LoadFromResource(5554));
    EXPECT_TRUE(image->SetPictureId(5554));
    EXPECT_EQ(image->Width(), probe.Width());
    TUserInput::Paint(*image, canvas);
    EXPECT_EQ(device.Last().kind, TCanvasOpKind::Picture);
    EXPECT_EQ(device.Last().picture, 5554);
}

TEST_F(Components, ButtonKindsSetResultsAndRoles) {
    auto form = MakeOwned<TForm>(nullptr);
    auto* btn = form->CreateControl<TBitBtn>(form.get(), "Btn", 0, 0, 75, 25);
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        int result;
        bool isDefault, isCancel;
    };
    for (const Case& c : {Case{bkOK, "OK", mrOk, true, false}, Case{bkCancel, "Cancel", mrCancel, false, true},
                          Case{bkYes, "&Yes", mrYes, true, false}, Case{bkNo, "&No", mrNo, false, true},
                          Case{bkHelp, "&Help", mrNone, false, false}, Case{bkRetry, "&Retry", mrRetry, false, false},
                          // A window's Close button is what Escape presses.
                          Case{bkClose, "&Close", mrNone, false, true}}) {
        // The same button takes each kind in turn, so a kind must also clear what the last one
        // set: bkCancel after bkOK has to drop the default role.
        btn->SetKind(c.kind);
        EXPECT_EQ(btn->Caption(), c.caption);
        EXPECT_EQ(btn->ModalResult(), c.result);
        EXPECT_EQ(btn->Default(), c.isDefault);
        EXPECT_EQ(btn->Cancel(), c.isCancel);
    }
    // Space presses the focused button; a check box toggles with it.
    auto* check = form->CreateControl<TCheckBox>(form.get(), "Chk", 0, 30, 75, 17);
    // Adds the grey state, which makes Space step through checked, grayed and unchecked instead of
    // two states.
    check->SetAllowGrayed(true);
    form->Show();
    // The key below is sent to the form, which passes it to the focused control.
    TUserInput::Focus(*check);
    for (TCheckBoxState want : {cbChecked, cbGrayed, cbUnchecked}) {
        TUserInput::Char(*form, ' ');
        EXPECT_EQ(check->State(), want);
    }
}

}  // namespace

namespace {

TEST_F(Components, ControlsShowTheirParentsFontUntilTheyHaveTheirOwn) {
    auto form = MakeOwned<TForm>(nullptr);
    auto* panel = form->CreateControl<TPanel>(form.get(), "Panel1", 0, 0, 100, 100);
    auto* label = form->CreateControl<TLabel>(panel, "Label1", 0, 0, 50, 13);
    form->Font().SetName("Arial");
    form->Font().SetHeight(-11);
    // The label has no font of its own and neither has the panel, so the search climbs to the
    // form.
    EXPECT_EQ(label->EffectiveFont().Name(), "Arial");
    EXPECT_EQ(label->EffectiveFont().Height(), -11);
    // The first use of Font() copies the font shown so far, so the label keeps "Arial" along with
    // the new height and no longer follows the form.
    label->Font().SetHeight(-20);  // its own copy from now on
    form->Font().SetName("Courier New");
    EXPECT_EQ(label->EffectiveFont().Name(), "Arial");
    EXPECT_EQ(label->EffectiveFont().Height(), -20);
    // The panel's Font() was never used, so it still follows the form.
    EXPECT_EQ(panel->EffectiveFont().Name(), "Courier New");
}

}  // namespace
