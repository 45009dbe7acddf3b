// The form model in real widgets: a form with every kind of control, events both ways, painting,
// modal loops, timers and menus, all under the offscreen platform.
#include "qt_test_fixture.h"
#include "support/colors.h"

#include "platform/graphics/canvas.h"
#include "platform/graphics/picture.h"
#include "platform/qt/qt_support.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTimer>

#include <cstdlib>
#include <new>

namespace {

// The sample dialog: one control of every kind at designed places, as a form of the system
// is written.
class TEveryControlForm : public TForm {
public:
    // Parents are made before their children, since each control takes its parent as the first
    // argument: Group before Combo and UpDown, Pages before the sheets, Sheet1 before Picker and
    // Track. The four numbers are left, top, width and height, relative to that parent. The tests
    // below rely on several of the numbers, texts and start values set here, so a change here has
    // to be followed there.
    explicit TEveryControlForm(TComponent* owner) : TForm(owner)
    {
        SetName("EveryControl");
        SetCaption("Every Control");
        SetBorderStyle(bsDialog);
        SetClientSize(560, 420);
        SetLeft(80);
        SetTop(60);
        Font().SetName("MS Sans Serif");
        Font().SetHeight(-11);
        SetShowHint(true);

        // The ampersand marks the access key. The widget is expected to show the text without it,
        // as "Tag name:".
        Label = CreateControl<TLabel>(this, "LblName", 8, 10, 60, 13);
        Label->SetCaption("&Tag name:");
        Edit = CreateControl<TEdit>(this, "TxtTag", 72, 6, 121, 21);
        Edit->SetHint("Tag|The tag name of the operand");
        Mask = CreateControl<TMaskEdit>(this, "TxtNumber", 72, 32, 121, 21);
        // Four digit places. The typing test depends on this mask to refuse the "a" of "1a2".
        Mask->SetEditMask("0000");
        Static = CreateControl<TStaticText>(this, "StaticPlc", 200, 8, 120, 17);
        Static->SetCaption("Norvet");
        Memo = CreateControl<TMemo>(this, "MemComment", 8, 60, 185, 60);
        Memo->SetText("First line\r\nSecond line");
        Check = CreateControl<TCheckBox>(this, "ChkMonitor", 200, 32, 120, 17);
        Check->SetCaption("Monitor");
        Radio1 = CreateControl<TRadioButton>(this, "RdoBit", 200, 54, 60, 17);
        Radio1->SetCaption("Bit");
        Radio2 = CreateControl<TRadioButton>(this, "RdoWord", 262, 54, 60, 17);
        Radio2->SetCaption("Word");
        Group = CreateControl<TGroupBox>(this, "GrpType", 330, 4, 220, 56);
        Group->SetCaption("Type:");
        // The place is inside the group box: 10,20 here, not 340,24 as it would be on the form.
        Combo = CreateControl<TComboBox>(Group, "CboDataType", 10, 20, 120, 21);
        Combo->SetStyle(csDropDownList);
        Combo->Items().Add("(W)");
        Combo->Items().Add("(D)");
        Combo->SetItemIndex(0);
        UpDown = CreateControl<TUpDown>(Group, "UdCount", 140, 20, 17, 21);
        RadioGroup = CreateControl<TRadioGroup>(this, "RgpRange", 330, 64, 220, 56);
        RadioGroup->SetCaption("Range");
        RadioGroup->Items().Add("All");
        RadioGroup->Items().Add("Pages");
        RadioGroup->SetColumns(2);
        RadioGroup->SetItemIndex(0);
        List = CreateControl<TListBox>(this, "LstTags", 8, 126, 120, 70);
        List->Items().Add("START");
        List->Items().Add("STOP");
        List->Items().Add("MOTOR");
        Paint = CreateControl<TPaintBox>(this, "ImgLadder", 136, 126, 184, 70);
        // The handler reads Paint when it runs, not when it is assigned, and the form pointer it
        // captures stays good because the paint box is part of this form.
        Paint->OnPaint = [this](TComponent*) { DrawLadder(*Paint->Canvas()); };
        Image = CreateControl<TImage>(this, "ImgBitmap", 330, 126, 32, 32);
        Image->SetPictureId(9001);
        Speed = CreateControl<TSpeedButton>(this, "SpbFind", 370, 126, 25, 25);
        Speed->SetGlyph(9110);
        Panel = CreateControl<TPanel>(this, "Panel1", 400, 126, 150, 36);
        Panel->SetCaption("Panel");
        Panel->SetBevelOuter(bvLowered);
        Bevel = CreateControl<TBevel>(this, "Bevel1", 330, 166, 220, 2);
        Bevel->SetShape(bsTopLine);
        Progress = CreateControl<TProgressBar>(this, "PrgTransfer", 330, 174, 220, 16);
        Progress->SetPosition(40);
        Grid = CreateControl<TStringGrid>(this, "GrdValues", 8, 202, 250, 90);
        Grid->SetColCount(4);
        Grid->SetRowCount(4);
        Grid->SetDefaultColWidth(60);
        Grid->SetDefaultRowHeight(20);
        Grid->SetCells(1, 0, "D100");
        Grid->SetCells(1, 1, "1234");
        Grid->SetCells(0, 1, "1");
        Pages = CreateControl<TPageControl>(this, "PgcSettings", 266, 202, 284, 90);
        Sheet1 = new TTabSheet(this);
        Sheet1->SetName("TabGeneral");
        Sheet1->SetCaption("General");
        Sheet1->SetPageControl(Pages);
        Sheet2 = new TTabSheet(this);
        Sheet2->SetName("TabPort");
        Sheet2->SetCaption("Port");
        Sheet2->SetPageControl(Pages);
        Picker = CreateControl<TDateTimePicker>(Sheet1, "DtpDate", 8, 8, 120, 21);
        Track = CreateControl<TTrackBar>(Sheet1, "TrkScale", 136, 8, 130, 30);
        ScrollBar = CreateControl<TScrollBar>(this, "HorzScrollBar", 8, 298, 250, 17);
        // Starts at 10 in the range 0 to 100. The scroll bar test steps it once and expects 11.
        ScrollBar->SetParams(10, 0, 100);
        ScrollBox = CreateControl<TScrollBox>(this, "SbxLadder", 266, 298, 120, 40);
        Cool = CreateControl<TCoolBar>(this, "SpeedBar", 392, 298, 158, 30);
        // The alignment is switched off and the same bounds are then given again, so the bar ends
        // at its designed place whatever alignment it was made with. The order matters: bounds set
        // while an alignment is in force could be overruled by it. The tool bar and the splitter
        // below are handled the same way.
        Cool->SetAlign(alNone);
        Cool->SetBounds(392, 298, 158, 30);
        Tools = CreateControl<TToolBar>(this, "ToolBar1", 8, 322, 250, 26);
        Tools->SetAlign(alNone);
        Tools->SetBounds(8, 322, 250, 26);
        // The form's unique_ptr owns the list and the tool bar gets a plain pointer to it, so the
        // list must not be replaced or reset while the tool bar still uses it.
        Images = std::make_unique<TImageList>();
        Images->AddResource(9101);
        Images->AddResource(9102);
        Images->AddResource(9103);
        Tools->SetImages(Images.get());
        // Makes ToolButton1 to ToolButton3 with image indexes 0 to 2, one for each of the three
        // pictures added above.
        for (int i = 0; i < 3; ++i) {
            auto* b = new TToolButton(this);
            b->SetName("ToolButton" + std::to_string(i + 1));
            b->SetImageIndex(i);
            b->SetParent(Tools);
        }
        Splitter = CreateControl<TSplitter>(this, "Splitter1", 266, 342, 120, 4);
        Splitter->SetAlign(alNone);
        Splitter->SetBounds(266, 342, 120, 4);
        Ok = CreateControl<TBitBtn>(this, "CmdOK", 392, 340, 75, 25);
        // No caption is set here: it comes with the kind. The kind also decides how a click ends
        // ShowModal, mrOk for this button and mrCancel for the next.
        Ok->SetKind(bkOK);
        Cancel = CreateControl<TBitBtn>(this, "CmdCancel", 475, 340, 75, 25);
        Cancel->SetKind(bkCancel);
        Apply = CreateControl<TButton>(this, "CmdApply", 392, 370, 75, 25);
        Apply->SetCaption("&Apply");
        Status = CreateControl<TStatusBar>(this, "StatusBar", 0, 400, 560, 20);
        // The form is 420 high and the bar 20, so the bottom alignment gives the same top, 400, as
        // the bounds above.
        Status->SetAlign(alBottom);
        Status->AddPanel().SetWidth(120);
        Status->Panels(0).SetText("Norvet");
        Status->AddPanel().SetText("COM1");
    }

    // Draws in the paint box's own coordinates, filling its full 184 by 70 area first so that
    // nothing of an earlier painting stays. The rendering test samples single pixels of this
    // picture, so moving a line or changing a colour here changes what it must expect.
    static void DrawLadder(TCanvas& c)
    {
        c.Brush.SetColor(clWhite);
        c.FillRect(TRect(0, 0, 184, 70));
        c.Pen.SetColor(clBlue);
        c.MoveTo(4, 0);
        c.LineTo(4, 70);  // the left rail
        c.MoveTo(4, 30);
        c.LineTo(60, 30);
        c.Pen.SetColor(clRed);
        c.Brush.SetColor(clYellow);
        // Painted after the rung, which ends at x 60, so that the box's red left edge is what
        // shows in that column.
        c.Rectangle(60, 20, 80, 41);
        c.Font.SetName("Courier New");
        c.Font.SetHeight(-12);
        c.Font.SetColor(clBlack);
        // Without the clear style the yellow brush of the box would still be the one in use when
        // the text is drawn.
        c.Brush.SetStyle(bsClear);
        c.TextOut(90, 24, "X001");
    }

    // Shortcuts for the tests, all set by the constructor. Except for Images they are plain
    // pointers that this class does not free itself.
    TLabel* Label;
    TEdit* Edit;
    TMaskEdit* Mask;
    TStaticText* Static;
    TMemo* Memo;
    TCheckBox* Check;
    TRadioButton* Radio1;
    TRadioButton* Radio2;
    TGroupBox* Group;
    TComboBox* Combo;
    TUpDown* UpDown;
    TRadioGroup* RadioGroup;
    TListBox* List;
    TPaintBox* Paint;
    TImage* Image;
    TSpeedButton* Speed;
    TPanel* Panel;
    TBevel* Bevel;
    TProgressBar* Progress;
    TStringGrid* Grid;
    TPageControl* Pages;
    TTabSheet* Sheet1;
    TTabSheet* Sheet2;
    TDateTimePicker* Picker;
    TTrackBar* Track;
    TScrollBar* ScrollBar;
    TScrollBox* ScrollBox;
    TCoolBar* Cool;
    TToolBar* Tools;
    std::unique_ptr<TImageList> Images;
    TSplitter* Splitter;
    TBitBtn* Ok;
    TBitBtn* Cancel;
    TButton* Apply;
    TStatusBar* Status;
};

// qRgb sets the alpha to 255, so the result compares directly with QImage::pixel on an opaque
// pixel.
QRgb Rgb(TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Relative to the control's parent, as QWidget::geometry is to the parent widget, so the two can
// be compared without mapping, for nested controls too.
QRect ModelRect(const TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); }

} // namespace

// Gives each test a fresh form that is built but not yet shown. A test usually attaches its
// handlers, shows the form, waits until the widget it needs is there, acts on that widget and then
// compares the model, the widget and the list of logged events.
class QtForms : public QtTest {
protected:
    // The form has no owner component. The fixture's own pointer holds it and frees it in
    // TearDown.
    void SetUp() override { form.reset(new TEveryControlForm(nullptr)); }
    void TearDown() override
    {
        // The form goes first, with its widgets, while what the base fixture set up is still in
        // place.
        form.reset();
        QtTest::TearDown();
    }
    TOwned<TEveryControlForm> form;

    // An item of `menu`'s bar, made by the form.
    TMenuItem* BarItem(TMainMenu& menu, const std::string& name, const std::string& caption)
    {
        // The form is the owner, while the menu only gets the item added to its top level. The
        // name is also what the tests use to find the QMenu made for the item.
        auto* item = new TMenuItem(form.get());
        item->SetName(name);
        item->SetCaption(caption);
        menu.Items()->Add(item);
        return item;
    }

    // The form shown with `menu` as its bar, and its window, once on screen (null if it never came).
    QMainWindow* ShowWithMenu(TMainMenu& menu)
    {
        // The constructor made the form a dialog. The style and the menu are both set before Show,
        // so the window comes up with them from the start.
        form->SetBorderStyle(bsSizeable);
        form->SetMenu(&menu);
        form->Show();
        // The window may not exist at first, so the null test has to come before isVisible.
        if (!WaitFor([&] { return Window(form.get()) != nullptr && Window(form.get())->isVisible(); }))
            return nullptr;
        Settle();
        // The cast gives null for any other kind of window, so the callers' null check covers both
        // a window that never came and one that is not a main window.
        return qobject_cast<QMainWindow*>(Window(form.get()));
    }
};

// Compares three views of the same form: the model's numbers, the geometry and state of the
// widgets, and the pixels really painted.
TEST_F(QtForms, EveryControlRendersAtItsModelPlace)
{
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return Window(form.get()) != nullptr && Window(form.get())->isVisible(); }));
    Settle();

    // Every control has a widget where the model puts it.
    const std::vector<TControl*> placed = {form->Label, form->Edit, form->Mask, form->Static, form->Memo,
                                           form->Check, form->Radio1, form->Group, form->Combo, form->UpDown,
                                           form->RadioGroup, form->List, form->Paint, form->Image, form->Speed,
                                           form->Panel, form->Progress, form->Grid, form->Pages, form->Picker,
                                           form->Track, form->ScrollBar, form->ScrollBox, form->Cool, form->Tools,
                                           form->Ok, form->Cancel, form->Apply, form->Status};
    // Radio2, Bevel, Splitter and the two sheets are not in the list. A control added to the form
    // is checked here only once it is added to the list as well.
    for (TControl* c : placed) {
        QWidget* w = Widget(c);
        // An ASSERT, because the pointer is used right below. The name tells which control failed.
        ASSERT_NE(w, nullptr) << c->Name();
        if (dynamic_cast<TLabel*>(c) != nullptr) {
            // An auto-sized label may take a little more room for the real font, never less.
            EXPECT_EQ(w->pos(), ModelRect(c).topLeft()) << c->Name();
            EXPECT_GE(w->width(), c->Width()) << c->Name();
            EXPECT_LE(w->width(), c->Width() + 20) << c->Name();
        } else {
            EXPECT_EQ(w->geometry(), ModelRect(c)) << c->Name();
        }
        // This also requires the parents between the control and the window to be showing, so
        // Picker and Track pass only while their sheet, Sheet1, is the open page.
        EXPECT_TRUE(w->isVisibleTo(Window(form.get()))) << c->Name();
    }
    QWidget* client = Widget(form.get());
    EXPECT_EQ(client->size(), QSize(form->ClientWidth(), form->ClientHeight()));
    EXPECT_EQ(Window(form.get())->windowTitle(), QStringLiteral("Every Control"));

    // Texts and states as the model has them.
    EXPECT_EQ(static_cast<QLabel*>(Widget(form->Label))->text(), QStringLiteral("Tag name:"));
    EXPECT_EQ(static_cast<QComboBox*>(Widget(form->Combo))->currentText(), QStringLiteral("(W)"));
    // Compared with the model's caption rather than a literal, because the text comes from the
    // button's kind and not from this test.
    EXPECT_EQ(static_cast<QPushButton*>(Widget(form->Ok))->text(), QString::fromStdString(form->Ok->Caption()));
    EXPECT_TRUE(static_cast<QPushButton*>(Widget(form->Ok))->isDefault());

    // A few pixels of the grabbed form: the paint box's drawing and the picture.
    const QImage shot = Grab(client);
    // The paint box lies directly on the client area, so its position is also its offset in the
    // grabbed image: with the box at 136,126 its point 4,10 is pixel 140,136.
    const QPoint box = Widget(form->Paint)->pos();
    // In turn: the rail at x 4, the rung at y 30 between x 4 and 60, the left edge of the box at x
    // 60, its yellow inside, and the white ground well to the right of and below the text.
    EXPECT_EQ(shot.pixel(box + QPoint(4, 10)), Rgb(clBlue));
    EXPECT_EQ(shot.pixel(box + QPoint(30, 30)), Rgb(clBlue));
    EXPECT_EQ(shot.pixel(box + QPoint(60, 25)), Rgb(clRed));
    EXPECT_EQ(shot.pixel(box + QPoint(70, 30)), Rgb(clYellow));
    EXPECT_EQ(shot.pixel(box + QPoint(150, 60)), Rgb(clWhite));
    // RGB32 has no transparency, so pixel() returns full alpha here as it does for an opaque pixel
    // of the shot. The same offset, 4,12, on both sides also shows that the picture is drawn
    // unscaled from the control's corner.
    const QImage icon = qtbackend::EmbeddedImage("9001.png").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(Widget(form->Image)->pos() + QPoint(4, 12)), icon.pixel(4, 12));

    SaveScreenshot(Window(form.get()), "every_control_form");
}

// Acts on the widgets as a user would and reads the result back from the model. The checks build
// on each other: the edit is left holding "m", and the event list is cleared before a new group of
// events is checked.
TEST_F(QtForms, TypingClickingAndSelectingReachTheModel)
{
    form->Edit->OnChange = Log("TxtTagChange");
    form->Check->OnClick = Log("ChkMonitorClick");
    form->Combo->OnChange = Log("CboDataTypeChange");
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return Widget(form->Edit) != nullptr && Widget(form->Edit)->isVisible(); }));

    ClickWidget(Widget(form->Edit));
    EXPECT_EQ(form->ActiveControl(), form->Edit);
    TypeInto(Widget(form->Edit), "m1");
    EXPECT_EQ(form->Edit->Text(), "m1");
    EXPECT_EQ(static_cast<QLineEdit*>(Widget(form->Edit))->text(), QStringLiteral("m1"));
    // One change for each typed character, so two for "m1". A change reported back from the model
    // to the widget must not be logged a second time.
    EXPECT_EQ(events, (std::vector<std::string>{"TxtTagChange", "TxtTagChange"}));
    KeyInto(Widget(form->Edit), Qt::Key_Backspace);
    EXPECT_EQ(form->Edit->Text(), "m");

    // The mask edit's own rules decide what a key does: a letter is refused.
    ClickWidget(Widget(form->Mask));
    TypeInto(Widget(form->Mask), "1a2");
    EXPECT_EQ(form->Mask->Text(), "12");

    // Drops what the typing logged, so that the list below can hold nothing but the click.
    events.clear();
    ClickWidget(Widget(form->Check));
    EXPECT_TRUE(form->Check->Checked());
    EXPECT_EQ(static_cast<QCheckBox*>(Widget(form->Check))->checkState(), Qt::Checked);
    EXPECT_EQ(events, (std::vector<std::string>{"ChkMonitorClick"}));

    // Radio buttons: the model unchecks the sibling.
    ClickWidget(Widget(form->Radio1));
    // The click on the first button gives this one something to uncheck.
    ClickWidget(Widget(form->Radio2));
    EXPECT_FALSE(form->Radio1->Checked());
    EXPECT_TRUE(form->Radio2->Checked());

    events.clear();
    // Qt sends activated when the user picks an entry, not when code sets the index. Emitting it
    // by hand takes that route without opening the list.
    emit static_cast<QComboBox*>(Widget(form->Combo))->activated(1);
    Settle();
    EXPECT_EQ(form->Combo->ItemIndex(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"CboDataTypeChange"}));

    // Tab moves the focus in the model's tab order.
    ClickWidget(Widget(form->Edit));
    // Mask was created right after Edit, so it is the next stop.
    KeyInto(Widget(form->Edit), Qt::Key_Tab);
    EXPECT_EQ(form->ActiveControl(), form->Mask);
    // The model's answer above is the firm check. The widget's focus is only required if the
    // application has a focus widget at all, which it may not have while its window is not the
    // active one.
    EXPECT_TRUE(WaitFor([&] { return Widget(form->Mask)->hasFocus() || QApplication::focusWidget() == nullptr; }));
}

// A click into another field and the keys typed after it, while the program is at work on the
// line: they act as they come, the focus where the click put it and the text typed there, in the
// widget as in the model.
TEST_F(QtForms, AClickIntoAFieldAndTheKeysAfterItLandInThatFieldAsTheyCome)
{
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return Widget(form->Edit) != nullptr && Widget(form->Edit)->isVisible(); }));
    ClickWidget(Widget(form->Edit));
    ASSERT_EQ(form->ActiveControl(), form->Edit);
    ClickWidget(Widget(form->Mask));
    // Checked before any Settle in this test, so a focus change that was merely put off until
    // later would show here.
    EXPECT_EQ(form->ActiveControl(), form->Mask) << "the click did not act when it came";
    // Goes to whichever widget has the focus, as keys from a keyboard do, and to the mask edit
    // only if none has it. Had the focus stayed behind, the "12" would land in Edit and both text
    // checks would fail.
    TypeInto(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Widget(form->Mask), "12");
    Settle();
    EXPECT_EQ(form->Mask->Text(), "12");
    EXPECT_EQ(static_cast<QLineEdit*>(Widget(form->Mask))->text(), QStringLiteral("12"));
    EXPECT_EQ(form->Edit->Text(), "");
    EXPECT_TRUE(WaitFor([&] { return Widget(form->Mask)->hasFocus() || QApplication::focusWidget() == nullptr; }));
}

// The reverse direction: the model is changed in code, and after one Settle the widgets must show
// it. Bounds, texts and states are changed together, so they also must not disturb each other.
TEST_F(QtForms, ModelChangesShowInTheWidgets)
{
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return Widget(form->Edit) != nullptr; }));
    form->Edit->SetText("MOTOR_ON");
    form->Check->SetChecked(true);
    form->Label->SetCaption("Changed");
    form->Apply->SetEnabled(false);
    form->Speed->SetVisible(false);
    form->List->SetItemIndex(2);
    form->Progress->SetPosition(75);
    form->Status->Panels(1).SetText("COM2");
    form->Memo->Lines().Add("Third line");
    form->Edit->SetBounds(72, 8, 150, 21);
    Settle();

    EXPECT_EQ(static_cast<QLineEdit*>(Widget(form->Edit))->text(), QStringLiteral("MOTOR_ON"));
    EXPECT_EQ(Widget(form->Edit)->geometry(), QRect(72, 8, 150, 21));
    EXPECT_EQ(static_cast<QCheckBox*>(Widget(form->Check))->checkState(), Qt::Checked);
    EXPECT_EQ(static_cast<QLabel*>(Widget(form->Label))->text(), QStringLiteral("Changed"));
    EXPECT_FALSE(Widget(form->Apply)->isEnabled());
    EXPECT_FALSE(Widget(form->Speed)->isVisible());
    // Read as a property, because QPlainTextEdit and QTextEdit both have plainText, so the check
    // does not depend on which of them is used. A widget without it would give an empty string and
    // fail.
    EXPECT_TRUE(Widget(form->Memo)->property("plainText").toString().endsWith(QStringLiteral("Third line")));
    form->SetCaption("Renamed");
    Settle();
    EXPECT_EQ(Window(form.get())->windowTitle(), QStringLiteral("Renamed"));

    // A control made while the form shows gets its widget at once.
    auto* late = form->CreateControl<TButton>(form.get(), "CmdLate", 8, 372, 75, 25);
    late->SetCaption("Late");
    Settle();
    ASSERT_NE(Widget(late), nullptr);
    EXPECT_EQ(Widget(late)->geometry(), QRect(8, 372, 75, 25));
    EXPECT_EQ(static_cast<QPushButton*>(Widget(late))->text(), QStringLiteral("Late"));
    // The pointer must not be used after this, so the check below looks the control up by its
    // name.
    TComponent::Free(late);
    Settle();
    EXPECT_EQ(form->FindComponent("CmdLate"), nullptr);
}

TEST_F(QtForms, OkClickRunsTheEditsExitThenEndsTheModalLoop)
{
    form->Edit->OnExit = Log("TxtTagExit");
    form->Ok->OnClick = Log("CmdOKClick");
    int result = -1;
    // ShowModal does not return until the form closes, so the user's steps are queued first and
    // run from inside its loop.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitFor([&] { return Widget(form->Edit) != nullptr && Widget(form->Edit)->isVisible(); }));
        ClickWidget(Widget(form->Edit));
        TypeInto(Widget(form->Edit), "x");
        // Taking the focus from the edit runs its exit before the button's click. The click
        // handler only logs; the mrOk comes from the button's kind.
        ClickWidget(Widget(form->Ok));
    });
    result = form->ShowModal();
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(events, (std::vector<std::string>{"TxtTagExit", "CmdOKClick"}));
    EXPECT_EQ(form->Edit->Text(), "x");
    Settle();
    // The window object is still there after the modal loop, only hidden, so it can be asked.
    EXPECT_FALSE(Window(form.get())->isVisible());
}

TEST_F(QtForms, AnExitThatKeepsTheFocusStopsTheClick)
{
    form->Edit->OnExit = [this](TComponent*) {
        events.push_back("TxtTagExit");
        // With an empty text the focus is taken back during the exit itself, which has to cancel
        // the click that caused it: "CmdOKClick" must not appear in the list.
        if (form->Edit->Text().empty())
            form->Edit->SetFocus();  // the field must be filled in first
    };
    form->Ok->OnClick = Log("CmdOKClick");
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitFor([&] { return Widget(form->Edit) != nullptr && Widget(form->Edit)->isVisible(); }));
        ClickWidget(Widget(form->Edit));
        ClickWidget(Widget(form->Ok));  // refused: the edit keeps the focus
        EXPECT_EQ(form->ActiveControl(), form->Edit);
        // With "a" in the field the exit would let the focus go. If Cancel ran it, the list below
        // would hold a second "TxtTagExit".
        TypeInto(Widget(form->Edit), "a");
        ClickWidget(Widget(form->Cancel));
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    // Cancel throws the entry away: it is not checked on the way.
    EXPECT_EQ(events, (std::vector<std::string>{"TxtTagExit"}));
}

// The same close request is made twice, once refused and once allowed. After the refusal both the
// model and the window must still be visible, so neither side may hide ahead of the answer.
TEST_F(QtForms, CloseBoxAsksTheModelWhichMayRefuse)
{
    bool allow = false;
    // Takes allow by reference, so setting it further down changes the answer without a new
    // handler.
    form->OnCloseQuery = [&](TComponent*, bool& canClose) {
        events.push_back("FormCloseQuery");
        canClose = allow;
    };
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return Window(form.get()) != nullptr && Window(form.get())->isVisible(); }));
    Window(form.get())->close();
    Settle();
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(Window(form.get())->isVisible());
    allow = true;
    Window(form.get())->close();
    Settle();
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(events, (std::vector<std::string>{"FormCloseQuery", "FormCloseQuery"}));
}

TEST_F(QtForms, PaintBoxMouseGesturesArriveInOrderWithClientCoordinates)
{
    std::vector<std::string> seen;
    form->Paint->OnMouseDown = [&](TComponent*, TMouseButton b, TShiftState, int x, int y) {
        // The button is written as its number, so "down 0" stands for the left button.
        seen.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    form->Paint->OnMouseMove = [&](TComponent*, TShiftState s, int x, int y) {
        // Moves without the left button held are left out, so a stray hover move cannot upset the
        // expected list.
        if (s & ssLeft)
            seen.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    form->Paint->OnMouseUp = [&](TComponent*, TMouseButton, TShiftState, int x, int y) {
        seen.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    form->Paint->OnDblClick = [&](TComponent*) { seen.push_back("dblclick"); };
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return Widget(form->Paint) != nullptr && Widget(form->Paint)->isVisible(); }));
    QWidget* w = Widget(form->Paint);
    // The last two arguments are the button that caused the event and the buttons held after it. A
    // move therefore has no cause but the left button held, and a release names the left button
    // with none held.
    PressWidget(w, QPoint(10, 12), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    PressWidget(w, QPoint(30, 40), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    PressWidget(w, QPoint(30, 40), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    PressWidget(w, QPoint(5, 5), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    PressWidget(w, QPoint(5, 5), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    // Qt sends the second press of a double click as this event, in place of an ordinary press.
    // The model is expected to report it as two calls, "dblclick" and then "down", so the four
    // events at 5,5 give five entries.
    PressWidget(w, QPoint(5, 5), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    PressWidget(w, QPoint(5, 5), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    Settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"down 0 10,12", "move 30,40", "up 30,40", "down 0 5,5", "up 5,5",
                                              "dblclick", "down 0 5,5", "up 5,5"}));
}

TEST_F(QtForms, TimersTickOnTheEventLoopAndStopForGood)
{
    TTimer timer(nullptr);
    timer.SetInterval(5);
    int ticks = 0;
    timer.OnTimer = [&](TComponent*) {
        // The timer is stopped from inside its own third tick, which is the case to get right: a
        // tick already on its way must not arrive afterwards.
        if (++ticks == 3)
            timer.SetEnabled(false);
    };
    timer.SetEnabled(true);
    EXPECT_TRUE(WaitFor([&] { return ticks >= 3; }));
    // Lets a tick that is already queued come through before the count is noted.
    QCoreApplication::processEvents();
    const int stopped = ticks;
    // The condition is never true, so this only lets the event loop run for the timeout, long
    // enough for several more ticks at an interval of 5.
    WaitFor([] { return false; }, 40);
    EXPECT_EQ(ticks, stopped);
    EXPECT_EQ(stopped, 3);
}

TEST_F(QtForms, MenuBarItemsRunTheModelsHandlers)
{
    TMainMenu menu(form.get());
    menu.SetName("MainMenu1");
    auto* file = BarItem(menu, "File1", "&File");
    auto* open = new TMenuItem(form.get());
    open->SetName("CM_FILEOPEN");
    open->SetCaption("&Open...");
    // The entry is expected to show this as "Ctrl+O" after a tab, which Qt menus draw in the
    // shortcut column.
    open->SetShortCut(ShortCut('O', ssCtrl));
    open->OnClick = Log("FileOpenClick");
    file->Add(open);
    file->OnClick = [&](TComponent*) {
        // The File menu rebuilds itself when it opens.
        events.push_back("File1Click");
        // Adds the second item on the first opening only. Without the test, each further opening
        // would add one more.
        if (file->Count() == 1) {
            auto* recent = new TMenuItem(form.get());
            recent->SetName("CM_OPENCLOSEDFILE0");
            recent->SetCaption("&1 plant.ldr");
            recent->OnClick = Log("RecentClick");
            file->Add(recent);
        }
    };
    QMainWindow* window = ShowWithMenu(menu);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->menuWidget(), nullptr);
    // The QMenu carries the model item's name as its object name.
    QMenu* fileMenu = window->menuBar()->findChild<QMenu*>(QStringLiteral("File1"));
    ASSERT_NE(fileMenu, nullptr);
    // Qt emits this just before a menu appears. Emitting it by hand runs the File handler and
    // fills the menu without putting it on screen, so the actions are read only afterwards:
    // before, the second entry does not exist.
    emit fileMenu->aboutToShow();
    const QList<QAction*> actions = fileMenu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("&Open...\tCtrl+O"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("&1 plant.ldr"));
    actions[1]->trigger();
    Settle();
    // The client area keeps the model's size below the menu bar.
    EXPECT_EQ(Widget(form.get())->size(), QSize(form->ClientWidth(), form->ClientHeight()));

    // The shortcut reaches the item through the keyboard route, once.
    ClickWidget(Widget(form->Edit));
    // The key goes to the edit, not to the menu. "FileOpenClick" must come exactly once, so the
    // entry and the model's own key handling may not both act on it.
    KeyInto(Widget(form->Edit), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(events, (std::vector<std::string>{"File1Click", "RecentClick", "FileOpenClick"}));
    // The menu is a local of this test and ends before the form does, so the form has to let go of
    // it first. The other menu tests end the same way.
    form->SetMenu(nullptr);
}

// A bar built again as its menus change (a window activated, monitoring begun or ended: a day's
// work builds it thousands of times) keeps only the menus it shows.
TEST_F(QtForms, ABarBuiltAgainKeepsOnlyTheMenusItShows)
{
    TMainMenu menu(form.get());
    menu.SetName("MainMenu1");
    auto* file = BarItem(menu, "File1", "&File");
    auto* view = BarItem(menu, "View1", "&View");
    // Gives each of the two menus an entry, so that both have something to drop down.
    for (TMenuItem* parent : {file, view}) {
        auto* item = new TMenuItem(form.get());
        item->SetName(parent->Name() + "Item");
        item->SetCaption("&Item");
        item->OnClick = Log("ItemClick");
        parent->Add(item);
    }
    QMainWindow* window = ShowWithMenu(menu);
    ASSERT_NE(window, nullptr);
    // Fetched once and used after all the rounds, so the bar itself must stay the same object
    // while its menus are rebuilt.
    QMenuBar* bar = window->menuBar();
    for (int i = 0; i < 20; ++i) {
        // The caption differs from the last one in every round, so no round is without a change to
        // show. The last round, 19, is odd and leaves "&View".
        view->SetCaption(i % 2 == 0 ? "&View " : "&View");
        ClickWidget(Widget(form->Edit));
        Settle();
    }
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[1]->text(), QStringLiteral("&View"));
    // Counts the menu objects under the bar, not only the ones it shows. A QMenu left behind by a
    // rebuild would still be a child of the bar and raise the count above 2.
    EXPECT_EQ(bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 2);
    form->SetMenu(nullptr);
}

// A menu on screen may outlive its item, and an item made since may lie where the freed one was:
// the old menu entry reaches nothing, not the new item (made here at the same address on purpose,
// as a build without the sanitizers' quarantine does by itself).
TEST_F(QtForms, AMenuEntryOfAFreedItemReachesNoItemMadeAtItsPlace)
{
    TMainMenu menu(form.get());
    menu.SetName("MainMenu1");
    auto* file = BarItem(menu, "File1", "&File");
    alignas(TMenuItem) unsigned char place[sizeof(TMenuItem)];
    // Whatever lives in the place goes before the place does (and before its parent frees it).
    struct TInPlace {
        TMenuItem* item = nullptr;
        ~TInPlace()
        {
            if (item != nullptr)
                item->~TMenuItem();
        }
    } held;
    // Made without an owner, because the storage is an array on the stack and nothing may call
    // delete on it. Recording it in held ensures that its destructor still runs if an ASSERT
    // leaves the test early.
    auto* close = held.item = new (place) TMenuItem(nullptr);
    close->SetName("CM_CLOSE");
    close->SetCaption("&Close");
    close->OnClick = Log("CloseClick");
    file->Add(close);
    QMainWindow* window = ShowWithMenu(menu);
    ASSERT_NE(window, nullptr);
    QMenu* fileMenu = window->menuBar()->findChild<QMenu*>(QStringLiteral("File1"));
    ASSERT_NE(fileMenu, nullptr);
    emit fileMenu->aboutToShow();
    ASSERT_EQ(fileMenu->actions().size(), 1);
    // A QPointer turns null if the action is deleted, so the test can tell a dead entry from one
    // that is still there but does nothing.
    QPointer<QAction> oldEntry = fileMenu->actions()[0];

    // The item goes; another is made where it was, with a handler of its own.
    close->~TMenuItem();
    // Cleared at once, so that held cannot destroy the same item twice.
    held.item = nullptr;
    auto* erase = held.item = new (place) TMenuItem(nullptr);
    // The whole test rests on this: with equal addresses, an entry that remembered only its item's
    // address would now run "EraseClick".
    ASSERT_EQ(static_cast<void*>(erase), static_cast<void*>(place));
    erase->SetName("CM_ERASEALL");
    erase->SetCaption("&Erase everything");
    erase->OnClick = Log("EraseClick");
    file->Add(erase);
    // The old entry must still exist, or triggering it would prove nothing.
    ASSERT_NE(oldEntry, nullptr);
    oldEntry->trigger();
    Settle();
    // The message is evaluated only when the check fails, that is when the list has a first
    // element to show.
    EXPECT_TRUE(events.empty()) << events.front();

    // Its own entry, once the menu is filled again, reaches it.
    emit fileMenu->aboutToShow();
    ASSERT_EQ(fileMenu->actions().size(), 1);
    fileMenu->actions()[0]->trigger();
    Settle();
    EXPECT_EQ(events, std::vector<std::string> {"EraseClick"});
    form->SetMenu(nullptr);
}

TEST_F(QtForms, RightClickRunsTheHandlersThenOpensThePopupMenu)
{
    TPopupMenu popup(form.get());
    popup.SetName("PopMonitorMenu");
    auto* set = new TMenuItem(form.get());
    set->SetName("PopupMonitorSet");
    set->SetCaption("&Set");
    set->OnClick = Log("SetClick");
    popup.Items()->Add(set);
    popup.OnPopup = Log("OnPopup");
    form->Paint->SetPopupMenu(&popup);
    form->Paint->OnMouseDown = [this](TComponent*, TMouseButton b, TShiftState, int, int) {
        events.push_back(b == mbRight ? "RightDown" : "LeftDown");
    };
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return Widget(form->Paint) != nullptr && Widget(form->Paint)->isVisible(); }));
    QStringList shown;
    // An open popup menu may hold up the click that opened it, so the steps inside the menu are
    // queued before the click. They wait for the popup, note its entries, run the first and close
    // it.
    QTimer::singleShot(0, [&] {
        QWidget* open = nullptr;
        WaitFor([&] { return (open = QApplication::activePopupWidget()) != nullptr; });
        auto* menu = qobject_cast<QMenu*>(open);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            shown << a->text();
        menu->actions().front()->trigger();
        // Triggering an action from code does not close the menu, so it has to be closed here for
        // the click to finish.
        menu->close();
    });
    ClickWidget(Widget(form->Paint), QPoint(20, 20), Qt::RightButton);
    Settle();
    EXPECT_EQ(shown, QStringList{QStringLiteral("&Set")});
    EXPECT_EQ(events, (std::vector<std::string>{"RightDown", "OnPopup", "SetClick"}));
    // The menu still names the control it was opened for, so a handler can ask where the click
    // was.
    EXPECT_EQ(popup.PopupComponent(), form->Paint);
    // The popup is a local too, and the paint box must not keep pointing at it.
    form->Paint->SetPopupMenu(nullptr);
}

TEST_F(QtForms, GridClicksSelectCellsThroughTheModel)
{
    std::vector<std::string> asked;
    form->Grid->OnSelectCell = [&](TComponent*, int col, int row, bool& can) {
        asked.push_back(std::to_string(col) + "," + std::to_string(row));
        // The answer goes back through the reference. Column 3 is refused, and the selection must
        // then stay where it was.
        can = col != 3;  // the last column may not be chosen
    };
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return Widget(form->Grid) != nullptr && Widget(form->Grid)->isVisible(); }));
    const TUiRect cell = form->Grid->CellRect(2, 2);
    // The cell rectangle is in the grid's own coordinates, and 5 in from its corner is clear of
    // the grid lines.
    ClickWidget(Widget(form->Grid), QPoint(cell.Left + 5, cell.Top + 5));
    EXPECT_EQ(form->Grid->Col(), 2);
    EXPECT_EQ(form->Grid->Row(), 2);
    const TUiRect refused = form->Grid->CellRect(3, 1);
    ClickWidget(Widget(form->Grid), QPoint(refused.Left + 5, refused.Top + 5));
    // The refused click was still asked about, as "3,1" in the list shows, but the column stays 2.
    EXPECT_EQ(form->Grid->Col(), 2);
    EXPECT_EQ(asked, (std::vector<std::string>{"2,2", "3,1"}));

    // The current cell shows highlighted, a fixed cell does not.
    const QImage shot = Grab(Widget(form->Grid));
    const QColor highlight = Widget(form->Grid)->palette().color(QPalette::Highlight);
    // Cells are 60 by 20 and this one has no text, so the point 30,3 lies on plain background. The
    // fixed cell below is empty as well and is sampled at the same offset.
    EXPECT_EQ(QColor(shot.pixel(cell.Left + 30, cell.Top + 3)), highlight);
    const TUiRect fixed = form->Grid->CellRect(0, 2);
    EXPECT_NE(QColor(shot.pixel(fixed.Left + 30, fixed.Top + 3)), highlight);
}

TEST_F(QtForms, ScrollBarsTrackBarsUpDownsAndTabsReportTheUser)
{
    form->ScrollBar->OnChange = Log("HorzScrollBarChange");
    form->Track->OnChange = Log("TrkScaleChange");
    bool allowPage = false;
    form->Pages->OnChanging = [&](TComponent*, bool& allow) {
        events.push_back("PgcChanging");
        allow = allowPage;
    };
    form->Pages->OnChange = Log("PgcChange");
    form->UpDown->SetMax(5);
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return Widget(form->ScrollBar) != nullptr && Widget(form->ScrollBar)->isVisible(); }));

    auto* bar = static_cast<QScrollBar*>(Widget(form->ScrollBar));
    // Performs the step as the user's click on the arrow would, from 10 to 11.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Settle();
    EXPECT_EQ(form->ScrollBar->Position(), 11);
    EXPECT_EQ(bar->value(), 11);
    // A position set in code counts as a change too, hence the two "HorzScrollBarChange" entries
    // at the end.
    form->ScrollBar->SetPosition(50);
    Settle();
    EXPECT_EQ(bar->value(), 50);

    auto* slider = static_cast<QSlider*>(Widget(form->Track));
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    Settle();
    // The size of a page step is not assumed: the model has to agree with the slider and have
    // moved off 0.
    EXPECT_EQ(form->Track->Position(), slider->value());
    EXPECT_GT(form->Track->Position(), 0);

    auto* up = Widget(form->UpDown)->findChild<QToolButton*>(QStringLiteral("up"));
    ASSERT_NE(up, nullptr);
    up->click();
    up->click();
    Settle();
    EXPECT_EQ(form->UpDown->Position(), 2);

    // A refused page change leaves the tab where the model has it.
    auto* tabs = static_cast<QTabWidget*>(Widget(form->Pages));
    emit tabs->tabBar()->tabBarClicked(1);
    // With the change refused, the widget has already moved to page 1 on its own and has to be put
    // back to 0. This call must not ask the model again: the list holds one "PgcChanging" for the
    // refusal and one for the accepted click.
    tabs->setCurrentIndex(1);  // what the tab bar does on its own after the click
    Settle();
    EXPECT_EQ(form->Pages->ActivePageIndex(), 0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    allowPage = true;
    // Here the tab bar is not moved by hand, so reaching index 1 shows that the model's change
    // moves the widget.
    emit tabs->tabBar()->tabBarClicked(1);
    Settle();
    EXPECT_EQ(form->Pages->ActivePageIndex(), 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"HorzScrollBarChange", "HorzScrollBarChange", "TrkScaleChange",
                                                "PgcChanging", "PgcChanging", "PgcChange"}));
}

// A caption measured again, in the same face or another, has the width the face really gives it:
// a bar sized from an earlier measure in another face would cut its captions.
TEST_F(QtForms, TextExtentsFollowTheFaceAndTheText)
{
    TFont plain;
    TFont bold;
    bold.SetStyle(TFontStyles() << fsBold);
    TFont large;
    large.SetSize(14);
    TFont other;
    other.SetName("Courier New");
    // The second round measures everything again after the other faces have been used, so a width
    // remembered for the wrong face would show up.
    for (int round = 0; round < 2; ++round) {
        for (const TFont* font : {&plain, &bold, &large, &other}) {
            // "Monitor" with and without the trailing blank are different texts with different
            // widths. The empty text must give no width but the full line height.
            for (const std::string text : {"Monitor", "Monitor ", "WWWW", "iiii", ""}) {
                const QFontMetrics metrics(qtbackend::FontOf(*font));
                const TSize extent = Backend().ControlTextExtent(*font, text);
                // The expected numbers come from Qt's metrics for the same font, so the test does
                // not depend on which fonts are installed.
                EXPECT_EQ(extent.cx, metrics.horizontalAdvance(qtbackend::FromBytes(text))) << font->Name() << " " << text;
                EXPECT_EQ(extent.cy, metrics.height()) << font->Name() << " " << text;
            }
        }
    }
    // The loop would also pass if every face came out the same on both sides, so these two check
    // that bold and the larger size really are wider.
    EXPECT_GT(Backend().ControlTextExtent(bold, "WWWW").cx, Backend().ControlTextExtent(plain, "WWWW").cx);
    EXPECT_GT(Backend().ControlTextExtent(large, "WWWW").cx, Backend().ControlTextExtent(plain, "WWWW").cx);
}
