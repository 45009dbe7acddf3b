// The platform's event rules that the system's forms rely on.
#include <gtest/gtest.h>

#include "platform/ui/backend.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "ui_fixture.h"
#include "support/ui_recorder.h"

namespace {

// Builds real controls on one form and checks which handlers run, and in what order, when code
// sets a property and when a simulated user acts through TUserInput. Handlers append a name to the
// shared events list, which a test then compares whole, so a missing, extra or misplaced event
// fails alike. The list only grows, so a test clears it before each step it wants to judge alone.
// Later steps in a test often start from the focus, text or selection that earlier ones left, so
// their order matters.
class EventRules : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = MakeOwned<TForm>(nullptr);
        form->SetName("Form1");
    }
    // Showing the form gives the focus to its first tab stop, which can fire OnEnter. The log is
    // cleared afterwards so that a test sees only its own actions; a test about that first focus
    // calls form->Show() itself.
    void ShowForm() {
        form->Show();
        events.clear();
    }
    TOwned<TForm> form;
};

// The form stays hidden while the table runs, so the first part covers setters alone. The same
// controls are then driven by the user, starting from the values the table left in them.
TEST_F(EventRules, SettersFireWhatThePlatformFires) {
    auto* edit = form->CreateControl<TEdit>(form.get(), "Edit1", 0, 0, 100, 21);
    auto* check = form->CreateControl<TCheckBox>(form.get(), "Check1", 0, 30, 100, 17);
    auto* r1 = form->CreateControl<TRadioButton>(form.get(), "R1", 0, 50, 100, 17);
    auto* r2 = form->CreateControl<TRadioButton>(form.get(), "R2", 0, 70, 100, 17);
    auto* combo = form->CreateControl<TComboBox>(form.get(), "Combo1", 0, 90, 100, 21);
    auto* list = form->CreateControl<TListBox>(form.get(), "List1", 0, 120, 100, 80);
    auto* group = form->CreateControl<TRadioGroup>(form.get(), "Group1", 0, 210, 100, 80);
    auto* bar = form->CreateControl<TScrollBar>(form.get(), "Bar1", 0, 300, 100, 17);
    auto* track = form->CreateControl<TTrackBar>(form.get(), "Track1", 0, 320, 100, 30);
    auto* upDown = form->CreateControl<TUpDown>(form.get(), "UpDown1", 0, 360, 17, 21);
    edit->OnChange = Log("Edit1Change");
    check->OnClick = Log("Check1Click");
    r1->OnClick = Log("R1Click");
    r2->OnClick = Log("R2Click");
    combo->OnChange = Log("Combo1Change");
    combo->OnClick = Log("Combo1Click");
    list->OnClick = Log("List1Click");
    group->OnClick = Log("Group1Click");
    bar->OnChange = Log("Bar1Change");
    track->OnChange = Log("Track1Change");
    // Only the button click is logged, so a position set by code leaves no trace here while a
    // click on the arrows does.
    upDown->OnClickButton = [this](TComponent*, TUDBtnType) { events.push_back("UpDown1Click"); };
    // Three items make the indexes 1 and 2 used below valid in the combo box, the list and the
    // radio group.
    for (const char* s : {"a", "b", "c"}) {
        combo->Items().Add(s);
        list->Items().Add(s);
        group->Items().Add(s);
    }

    // One row of the table: an action and the complete list of events it may cause. An empty list
    // means that no handler hooked up above may run.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> fired;
    };
    // The rows run in order and build on each other. The second "x" is silent only because the row
    // before it already set that text, and checking r2 unchecks a sibling only because r1 was
    // checked just before.
    const Case cases[] = {
        {"Edit.Text fires OnChange", [&] { edit->SetText("x"); }, {"Edit1Change"}},
        {"the same text fires nothing", [&] { edit->SetText("x"); }, {}},
        {"CheckBox.Checked fires OnClick", [&] { check->SetChecked(true); }, {"Check1Click"}},
        {"unchanged Checked fires nothing", [&] { check->SetChecked(true); }, {}},
        {"unchecking fires OnClick too", [&] { check->SetChecked(false); }, {"Check1Click"}},
        {"RadioButton.Checked fires OnClick", [&] { r1->SetChecked(true); }, {"R1Click"}},
        {"the sibling that gets unchecked fires nothing", [&] { r2->SetChecked(true); }, {"R2Click"}},
        {"ComboBox.ItemIndex fires nothing", [&] { combo->SetItemIndex(1); }, {}},
        {"ListBox.ItemIndex fires nothing", [&] { list->SetItemIndex(2); }, {}},
        {"RadioGroup.ItemIndex fires OnClick", [&] { group->SetItemIndex(1); }, {"Group1Click"}},
        {"clearing RadioGroup.ItemIndex fires nothing", [&] { group->SetItemIndex(-1); }, {}},
        {"ScrollBar.Position fires OnChange", [&] { bar->SetPosition(5); }, {"Bar1Change"}},
        {"TrackBar.Position fires OnChange", [&] { track->SetPosition(3); }, {"Track1Change"}},
        {"UpDown.Position fires nothing", [&] { upDown->SetPosition(4); }, {}},
    };
    for (const Case& c : cases) {
        // Without this, the events of the row before would be counted against this one.
        events.clear();
        c.act();
        EXPECT_EQ(events, c.fired) << c.what;
    }
    // The sibling was unchecked without an event, so its state has to be looked at directly.
    EXPECT_FALSE(r1->Checked());
    EXPECT_TRUE(r2->Checked());
    // Setting ItemIndex to 1 was silent too, yet it brought the text along: item 1 is "b".
    EXPECT_EQ(combo->Text(), "b");

    // What the user does fires more.
    ShowForm();
    // The same change that was silent from code now fires both events, the click before the
    // change.
    TUserInput::Select(*combo, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"Combo1Click", "Combo1Change"}));
    events.clear();
    TUserInput::Select(*list, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"List1Click"}));
    events.clear();
    // r1 lost its check to r2 in the table, so the first of these clicks really checks it and
    // fires.
    TUserInput::Click(*r1);
    TUserInput::Click(*r1);  // already checked: nothing more
    EXPECT_EQ(events, (std::vector<std::string>{"R1Click"}));
    events.clear();
    // The table left the position at 4, so one step up gives 5, and here the click handler does
    // run.
    TUserInput::ClickUpDown(*upDown, true);
    EXPECT_EQ(upDown->Position(), 5);
    EXPECT_EQ(events, (std::vector<std::string>{"UpDown1Click"}));
}

// Moves the focus by Tab, by mouse and by SetFocus. The second half replaces OnExit on one field
// to show that its handler decides where the focus ends up and whether the click that caused the
// move still reaches the button.
TEST_F(EventRules, FocusMovesWithExitBeforeEnterAndExitCanKeepIt) {
    auto* a = form->CreateControl<TEdit>(form.get(), "A", 0, 0, 100, 21);
    auto* b = form->CreateControl<TEdit>(form.get(), "B", 0, 30, 100, 21);
    auto* c = form->CreateControl<TEdit>(form.get(), "C", 0, 60, 100, 21);
    auto* button = form->CreateControl<TButton>(form.get(), "Btn", 0, 90, 75, 25);
    for (TEdit* e : {a, b, c}) {
        e->OnEnter = Log(e->Name() + "Enter");
        e->OnExit = Log(e->Name() + "Exit");
    }
    button->OnEnter = Log("BtnEnter");
    button->OnClick = Log("BtnClick");
    button->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, int, int) { events.push_back("BtnDown"); };
    button->OnMouseUp = [this](TComponent*, TMouseButton, TShiftState, int, int) { events.push_back("BtnUp"); };
    // Not ShowForm(), which would clear away the AEnter that is checked next.
    form->Show();
    EXPECT_EQ(events, (std::vector<std::string>{"AEnter"}));  // the first tab stop
    events.clear();

    // Tab goes from A to B. The press on the button then moves the focus first, so BExit and
    // BtnEnter come before BtnDown; the click itself is reported between the press and the
    // release.
    TUserInput::Key(*form, VK_TAB);
    TUserInput::Click(*button);
    EXPECT_EQ(events, (std::vector<std::string>{"AExit", "BEnter", "BExit", "BtnEnter", "BtnDown", "BtnClick", "BtnUp"}));

    // OnExit sends the focus back: the click never happens; sending it elsewhere goes there.
    events.clear();
    TUserInput::Focus(*a);
    // The handler takes the focus back while it is being left. No second AEnter follows, and the
    // button gets neither the focus nor any mouse event.
    a->OnExit = [&](TComponent*) { events.push_back("AExit"); a->SetFocus(); };
    TUserInput::Click(*button);
    EXPECT_EQ(form->ActiveControl(), a);
    EXPECT_EQ(events, (std::vector<std::string>{"AEnter", "AExit"}));
    events.clear();
    // The focus goes where the handler sent it, so C is entered and the button again sees nothing
    // of the click.
    a->OnExit = [&](TComponent*) { events.push_back("AExit"); c->SetFocus(); };
    TUserInput::Click(*button);
    EXPECT_EQ(form->ActiveControl(), c);
    EXPECT_EQ(events, (std::vector<std::string>{"AExit", "CEnter"}));

    // Shift+Tab goes back; hidden and disabled controls are skipped.
    b->SetEnabled(false);
    // With the handler still in place, A would pass the focus on to C each time it is left.
    a->OnExit = nullptr;
    events.clear();
    // The focus is on C. Going backwards, the disabled B is passed over and A is reached.
    TUserInput::Key(*form, VK_TAB, ssShift);
    EXPECT_EQ(form->ActiveControl(), a);
    // Code that asks for the focus on a disabled control gets an exception, and the active control
    // stays as it was.
    EXPECT_THROW(b->SetFocus(), EInvalidOperation);
    EXPECT_EQ(form->ActiveControl(), a);
}

// A paint box reports a double click as its own event, while a push button treats the second press
// as one more click. The handlers write the shift state and the coordinates into the log, so these
// are checked along with the order.
TEST_F(EventRules, DoubleClickOrderAndButtonsThatTakeNoDoubleClicks) {
    auto* box = form->CreateControl<TPaintBox>(form.get(), "Box", 0, 0, 100, 100);
    // ssDouble is set only in the second press of a double click, which lets the log tell the two
    // presses apart.
    box->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState s, int x, int y) {
        events.push_back(std::string("down") + ((s & ssDouble) ? "(double)" : "") + " " + std::to_string(x) + "," + std::to_string(y));
    };
    box->OnMouseUp = [this](TComponent*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
    box->OnClick = Log("click");
    box->OnDblClick = Log("dblclick");
    ShowForm();
    TUserInput::DoubleClick(*box, 10, 20);
    // Click comes before the release of the first press. The second press brings dblclick ahead of
    // its own mouse down and no second click.
    EXPECT_EQ(events, (std::vector<std::string>{"down 10,20", "click", "up", "dblclick", "down(double) 10,20", "up"}));

    auto* button = form->CreateControl<TButton>(form.get(), "Btn", 0, 110, 75, 25);
    button->OnClick = Log("BtnClick");
    button->OnDblClick = Log("BtnDblClick");
    events.clear();
    TUserInput::DoubleClick(*button);
    // OnDblClick is hooked up but never runs: two quick presses on a button count as two clicks.
    EXPECT_EQ(events, (std::vector<std::string>{"BtnClick", "BtnClick"}));

    // Disabled or hidden controls do not react.
    events.clear();
    button->SetEnabled(false);
    TUserInput::Click(*button);
    box->SetVisible(false);
    TUserInput::Click(*box);
    EXPECT_TRUE(events.empty());
}

// The limit and the read-only state bind the user's typing, while SetText goes past the limit. One
// edit is taken through all the settings in turn, so each step undoes whatever setting would
// disturb the next.
TEST_F(EventRules, EditTypingHonoursLimitsCaseReadOnlyAndPassword) {
    auto* edit = form->CreateControl<TEdit>(form.get(), "Edit1", 0, 0, 100, 21);
    int changes = 0;
    edit->OnChange = [&](TComponent*) { ++changes; };
    ShowForm();
    edit->SetMaxLength(3);
    // The limit is 3, so "a", "b" and "c" go in with one OnChange each. The "d" is refused with a
    // beep and no OnChange, which gives 3 changes and 1 beep.
    TUserInput::Type(*edit, "abcd");
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Recorder().Beeps(), 1);
    EXPECT_TRUE(edit->Modified());
    TUserInput::Type(*edit, "\b");
    EXPECT_EQ(edit->Text(), "ab");
    // Setting the text from code also resets Modified, which the typing above had set.
    edit->SetText("too long for three");  // code is not limited
    EXPECT_EQ(edit->Text(), "too long for three");
    EXPECT_FALSE(edit->Modified());

    edit->SetMaxLength(0);
    // The new case is applied at once to the text already there, not only to what is typed later.
    edit->SetCharCase(ecUpperCase);
    EXPECT_EQ(edit->Text(), "TOO LONG FOR THREE");
    TUserInput::Retype(*edit, "x1");
    EXPECT_EQ(edit->Text(), "X1");

    edit->SetReadOnly(true);
    TUserInput::Type(*edit, "zz");
    EXPECT_EQ(edit->Text(), "X1");

    // The password character changes only what is shown: two characters give two stars, and Text
    // still returns "X1".
    edit->SetPasswordChar('*');
    EXPECT_EQ(edit->DisplayText(), "**");
    EXPECT_EQ(edit->Text(), "X1");

    // Selection: typing replaces it.
    edit->SetReadOnly(false);
    edit->SetCharCase(ecNormal);
    edit->SetText("hello");
    // SelStart counts from 0, so start 1 and length 3 cover "ell" in "hello". Typing "a" leaves
    // "h", "a" and "o", with the caret behind the new letter at 2.
    edit->SetSelStart(1);
    edit->SetSelLength(3);
    EXPECT_EQ(edit->SelText(), "ell");
    TUserInput::Char(*form, 'a');
    EXPECT_EQ(edit->Text(), "hao");
    EXPECT_EQ(edit->SelStart(), 2);
}

// A paste takes what the field would take typed: its limit, its mask, one line; a password
// field gives nothing to the clipboard. Undo takes the paste back whole.
TEST_F(EventRules, PasteKeepsTheFieldsRulesAndUndoesWhole) {
    auto* limited = form->CreateControl<TEdit>(form.get(), "TxtTag", 0, 0, 100, 21);
    limited->SetMaxLength(6);
    auto* mask = form->CreateControl<TMaskEdit>(form.get(), "TxtNo", 0, 30, 100, 21);
    mask->SetEditMask("0000");
    auto* password = form->CreateControl<TEdit>(form.get(), "TxtPassword", 0, 60, 100, 21);
    password->SetPasswordChar('*');
    auto* memo = form->CreateControl<TMemo>(form.get(), "MemComment", 0, 90, 100, 60);
    ShowForm();
    // Each row types a start text, pastes over the keyboard and compares. A single undo must then
    // bring back exactly the typed text.
    struct Case {
        TCustomEdit* field;
        const char* typed;
        const char* clipboard;
        const char* after;
    };
    // In the first row "AB" leaves room for four of the six pasted characters. In the mask row "1"
    // is followed by 2 and 3, the "x" is dropped, 4 fills the last of the four places and 5 finds
    // none.
    const Case cases[] = {
        {limited, "AB", "CDEFGH", "ABCDEF"},      // up to the limit
        {limited, "", "ONE\r\nTWO", "ONE"},      // the first line alone
        {mask, "1", "23x45", "1234"},             // as typed: the letter refused, nothing past the mask
        {memo, "a", "b\nc", "ab\r\nc"},          // a memo keeps the lines, with its own breaks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->Name() + " <- " + c.clipboard);
        // The shortcuts below are sent to the form and land in the focused control, so they depend
        // on the focus being in this field after the typing.
        TUserInput::Retype(*c.field, c.typed);
        Application()->SetClipboardText(c.clipboard);
        TUserInput::Key(*form, 'V', ssCtrl);
        EXPECT_EQ(c.field->Text(), c.after);
        // One Ctrl+Z is enough however many characters the paste brought in, and it leaves the
        // typed text in place.
        TUserInput::Key(*form, 'Z', ssCtrl);
        EXPECT_EQ(c.field->Text(), c.typed);
    }
    TUserInput::Retype(*password, "secret");
    // A known text goes in first, so that a copy or a cut that wrote anything, even an empty
    // string, would show.
    Application()->SetClipboardText("kept");
    // Everything is selected first, so copy and cut have something to take. The clipboard stays as
    // it was, and the cut also removes nothing from the field.
    TUserInput::Key(*form, 'A', ssCtrl);
    TUserInput::Key(*form, 'C', ssCtrl);
    TUserInput::Key(*form, 'X', ssCtrl);
    EXPECT_EQ(Application()->ClipboardText(), "kept");
    EXPECT_EQ(password->Text(), "secret");
}

// A click puts the caret where it lands, a double click selects the word there, Shift+click
// extends the selection: the model alone, as a script acts.
TEST_F(EventRules, ClicksPlaceTheCaretAndADoubleClickTakesAWord) {
    auto* edit = form->CreateControl<TEdit>(form.get(), "TxtTag", 0, 0, 200, 21);
    ShowForm();
    TUserInput::Retype(*edit, "PUMP ON");
    // The click position is measured in the control's own font, so the test does not depend on the
    // width of its letters. The end of "PUMP O" lies inside the word "ON".
    const int wide = UiBackend().ControlTextExtent(edit->EffectiveFont(), "PUMP O").cx;
    TUserInput::DoubleClick(*edit, wide, 10);
    EXPECT_EQ(edit->SelText(), "ON");
    // One pixel from the left edge is before the middle of the first letter, so the caret goes to
    // 0 and the selection is dropped.
    TUserInput::ClickAt(*edit, 1, 10);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->CaretPos(), 0);
    // The plain click before this left the caret at 0, and that is where the selection starts.
    // Shift+click just behind "PUMP" extends it over the four letters.
    TUserInput::ClickAt(*edit, UiBackend().ControlTextExtent(edit->EffectiveFont(), "PUMP").cx + 3, 10, ssShift);
    EXPECT_EQ(edit->SelText(), "PUMP");
}

// The pages turn from the keyboard as by a click on a tab: the arrows on the tabs, Ctrl+Tab and
// Ctrl+Shift+Tab from a control on a page, round past a page whose tab is hidden.
TEST_F(EventRules, PagesTurnWithTheArrowsAndCtrlTab) {
    auto* pages = form->CreateControl<TPageControl>(form.get(), "PageControl1", 0, 0, 200, 150);
    std::vector<TEdit*> fields;
    for (const char* name : {"Run", "Keep", "Link"}) {
        // The form owns the page, and SetPageControl puts it among the tabs. The edit is then
        // created with the page as its parent, so it belongs to that page alone.
        auto* page = new TTabSheet(form.get());
        page->SetName(std::string("Tab") + name);
        page->SetPageControl(pages);
        fields.push_back(form->CreateControl<TEdit>(page, std::string("Txt") + name, 8, 8, 80, 21));
    }
    // "Keep" at index 1 stays a page but has no tab, so turning must go straight between 0 and 2.
    pages->Pages(1)->SetTabVisible(false);
    pages->SetActivePageIndex(0);
    pages->OnChange = Log("Change");
    ShowForm();
    TUserInput::Focus(*pages);
    // Right from page 0 passes over the hidden 1 and reaches 2; right again goes round the end
    // back to 0.
    TUserInput::Key(*form, VK_RIGHT);
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    TUserInput::Key(*form, VK_RIGHT);
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    TUserInput::Focus(*fields[0]);
    // Backwards from page 0 goes round to the last page, 2, and this works although the focus is
    // in a field on the page.
    TUserInput::Key(*form, VK_TAB, ssCtrl | ssShift);
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    // The field left behind on the page turned away gives the keys to the tabs.
    EXPECT_EQ(form->ActiveControl(), pages);
    // The tabs have the focus now, and Ctrl+Tab turns from there as well, forward from 2 round to
    // 0.
    TUserInput::Key(*form, VK_TAB, ssCtrl);
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    // Four turns give four events: the hidden page passed over on the way does not add one.
    EXPECT_EQ(events, (std::vector<std::string>{"Change", "Change", "Change", "Change"}));
}

// Text puts a break between the lines, while Lines().Text() puts one behind each line, the last
// included. Each added line counts as one change.
TEST_F(EventRules, MemoLinesAreJoinedWithCrLf) {
    auto* memo = form->CreateControl<TMemo>(form.get(), "Mem", 0, 0, 100, 80);
    int changes = 0;
    memo->OnChange = [&](TComponent*) { ++changes; };
    memo->Lines().Add("first");
    memo->Lines().Add("second");
    EXPECT_EQ(memo->Text(), "first\r\nsecond");
    EXPECT_EQ(memo->Lines().Text(), "first\r\nsecond\r\n");
    EXPECT_EQ(changes, 2);
    // A bare line feed and a CR LF pair both end a line, and the break at the very end does not
    // open a fourth, empty one.
    memo->SetText("a\nb\r\nc\r\n");
    EXPECT_EQ(memo->Lines().Count(), 3);
    EXPECT_EQ(memo->Lines()[2], "c");
    ShowForm();
    memo->SetText("x");
    // The typed line feed acts as Enter in the memo and is stored as CR LF.
    TUserInput::Type(*memo, "\ny");
    EXPECT_EQ(memo->Text(), "x\r\ny");
    EXPECT_EQ(memo->Lines().Count(), 2);
    // Enter belongs to the memo, not to a default button.
    auto* ok = form->CreateControl<TButton>(form.get(), "Ok", 0, 100, 75, 25);
    ok->SetDefault(true);
    ok->OnClick = Log("OkClick");
    // The memo's own changes go to a counter and not to the log, so an empty log means that the
    // default button was not pressed.
    TUserInput::Key(*form, VK_RETURN);
    EXPECT_TRUE(events.empty());
    // Once the memo no longer wants Enter, the same key goes through to the default button.
    memo->SetWantReturns(false);
    TUserInput::Key(*form, VK_RETURN);
    EXPECT_EQ(events, (std::vector<std::string>{"OkClick"}));
}

// Enter on a push button presses it; on a check box or a radio button it presses the default
// button, as it does on a field, and changes nothing of the box.
TEST_F(EventRules, EnterOnACheckOrRadioButtonPressesTheDefaultButton) {
    auto* check = form->CreateControl<TCheckBox>(form.get(), "Chk", 0, 0, 100, 20);
    auto* radio = form->CreateControl<TRadioButton>(form.get(), "Rdo", 0, 24, 100, 20);
    auto* other = form->CreateControl<TButton>(form.get(), "Other", 0, 48, 75, 25);
    auto* ok = form->CreateControl<TButton>(form.get(), "Ok", 80, 48, 75, 25);
    ok->SetDefault(true);
    ok->OnClick = Log("OkClick");
    other->OnClick = Log("OtherClick");
    check->OnClick = Log("CheckClick");
    radio->OnClick = Log("RadioClick");
    ShowForm();
    // The type is spelled out because a braced list of pointers to different classes has no common
    // type to deduce.
    for (TWinControl* focused : std::initializer_list<TWinControl*>{check, radio, other}) {
        events.clear();
        TUserInput::Focus(*focused);
        TUserInput::Key(*form, VK_RETURN);
        // The push button that has the focus wins over the default one; from the other two
        // controls Enter reaches "Ok". The whole list is compared, so the check box and radio
        // button must not report a click either.
        EXPECT_EQ(events, (std::vector<std::string>{focused == other ? "OtherClick" : "OkClick"})) << focused->Name();
    }
    EXPECT_FALSE(check->Checked());
    EXPECT_FALSE(radio->Checked());
}

TEST_F(EventRules, ListBoxSortsAndSearchesIncrementally) {
    auto* list = form->CreateControl<TListBox>(form.get(), "List", 0, 0, 100, 100);
    list->SetSorted(true);
    for (const char* s : {"Timer", "counter", "Compare", "tag", "Coil"}) list->Items().Add(s);
    // The order ignores case: "counter" stands between "Compare" and "tag", where a plain byte
    // order would put both lower-case words behind "Timer".
    EXPECT_EQ(list->Items().Lines(), (std::vector<std::string>{"Coil", "Compare", "counter", "tag", "Timer"}));
    list->OnClick = Log("click");
    ShowForm();
    // The letters add up to one prefix: "c" and "co" still fit "Coil", and only "com" moves on to
    // "Compare".
    TUserInput::Type(*list, "com");
    EXPECT_EQ(list->Items()[list->ItemIndex()], "Compare");
    TUserInput::Type(*list, "x");  // nothing continues "comx": a new search for "x" finds nothing
    EXPECT_EQ(list->Items()[list->ItemIndex()], "Compare");
    Headless().AdvanceTime(2000);  // a pause starts a new search
    TUserInput::Type(*list, "ti");
    EXPECT_EQ(list->Items()[list->ItemIndex()], "Timer");
    TUserInput::Key(*form, VK_HOME);
    EXPECT_EQ(list->ItemIndex(), 0);
    // One pixel below the top of the third row gives index 2. The point at 99 is still inside the
    // list box but below its five items, so the answer is -1.
    EXPECT_EQ(list->ItemAtPos({5, 2 * list->ItemHeight() + 1}, true), 2);
    EXPECT_EQ(list->ItemAtPos({5, 99}, true), -1);
}

// The pause that starts a new search is the one between the keys as the user gave them (their
// own times), not between the moments the program handled them: a busy program handles quick
// keys seconds apart, and keys that waited behind an exchange all at once.
TEST_F(EventRules, TheListsTypeAheadCountsThePauseFromTheKeysOwnTimes) {
    auto* list = form->CreateControl<TListBox>(form.get(), "List", 0, 0, 100, 100);
    for (const char* s : {"IMOV", "INC", "TIM", "TMR"}) list->Items().Add(s);
    ShowForm();
    TUserInput::Focus(*list);
    // The stamp object lives to the end of the lambda, so the character is sent while its given
    // time, in milliseconds, is in force.
    const auto key = [this](char c, long long at) {
        TUserInput::TKeyStamp stamp(at);
        TUserInput::Char(*form, c);
    };
    // ItemIndex is -1 when nothing is chosen, so it must be checked before it is used as an index.
    const auto chosen = [list] { return list->ItemIndex() >= 0 ? list->Items()[list->ItemIndex()] : std::string(); };
    // Given 100 ms apart, handled 1.5 s apart.
    key('t', 10000);
    // Counted by the program's clock, each letter would begin a new search, and the "i" would move
    // the choice to "IMOV". By the keys' own times they are 100 ms apart and form "tim".
    Headless().AdvanceTime(1500);
    key('i', 10100);
    Headless().AdvanceTime(1500);
    key('m', 10200);
    EXPECT_EQ(chosen(), "TIM");
    // Given 1.5 s apart, handled at once: the "i" begins a search of its own.
    key('t', 20000);
    // Joined to the "t" this would be "ti" and choose "TIM". Alone, the "i" finds "IMOV", the
    // first item beginning with it.
    key('i', 21500);
    EXPECT_EQ(chosen(), "IMOV");
    // Handled long after they were given (a busy desktop hands them over late): they keep their
    // times.
    Headless().AdvanceTime(5000);
    // The two keys are 100 ms apart by their own times, so they search for "tm" together and find
    // "TMR".
    key('t', 30000);
    key('m', 30100);
    Headless().AdvanceTime(5000);
    key('r', 33000);
    EXPECT_EQ(chosen(), "TMR") << "\"tm\" was not one search, or \"r\" 2.9 s later was not a new one";
}

// Alt+Down, Alt+Up and F4 open a drop-down list and close it again, as on the desktop, without
// changing the choice; Down and Up step it.
TEST_F(EventRules, AltDownAndF4OpenADropDownListAndTheArrowsStepIt) {
    auto* combo = form->CreateControl<TComboBox>(form.get(), "Combo1", 0, 0, 100, 21);
    combo->SetStyle(csDropDownList);
    for (const char* s : {"DEC (W)", "DEC (D)", "HEX (W)"}) combo->Items().Add(s);
    combo->SetItemIndex(0);
    combo->OnDropDown = Log("DropDown");
    combo->OnCloseUp = Log("CloseUp");
    ShowForm();
    TUserInput::Focus(*combo);
    events.clear();
    // Each step starts from the state the one before it left, so every opening is followed by its
    // closing. The last two run with the list closed and take the index from 0 to 1 and back.
    const struct {
        TKeyCode key;
        TShiftState shift;
        bool open;
        int index;
    } steps[] = {
        {VK_DOWN, ssAlt, true, 0}, {VK_UP, ssAlt, false, 0}, {VK_F4, 0, true, 0},
        {VK_F4, 0, false, 0},      {VK_DOWN, 0, false, 1},   {VK_UP, 0, false, 0},
    };
    for (const auto& step : steps) {
        TUserInput::Key(*form, step.key, step.shift);
        EXPECT_EQ(combo->DroppedDown(), step.open) << step.key << " shift " << int(step.shift);
        EXPECT_EQ(combo->ItemIndex(), step.index) << step.key << " shift " << int(step.shift);
    }
    // Two openings and two closings, one event each. The plain arrows add nothing, because they
    // change the item without opening the list.
    EXPECT_EQ(events, (std::vector<std::string>{"DropDown", "CloseUp", "DropDown", "CloseUp"}));
}

TEST_F(EventRules, KeyPreviewAndShortcutsComeFirst) {
    auto* edit = form->CreateControl<TEdit>(form.get(), "Edit1", 0, 0, 100, 21);
    edit->OnKeyDown = [this](TComponent*, TKeyCode& k, TShiftState) { events.push_back("EditKeyDown " + std::to_string(k)); };
    edit->OnKeyPress = [this](TComponent*, char& c) { events.push_back(std::string("EditKeyPress ") + c); };
    form->OnKeyDown = [this](TComponent*, TKeyCode& k, TShiftState) {
        events.push_back("FormKeyDown " + std::to_string(k));
        // The key is passed by reference, and setting it to 0 ends its way: the edit gets no
        // OnKeyDown for it.
        if (k == VK_F5) k = 0;  // the form eats F5
    };
    form->OnKeyPress = [this](TComponent*, char& c) {
        events.push_back(std::string("FormKeyPress ") + c);
        // The same works for a character. It reaches neither the edit's OnKeyPress nor its text.
        if (c == 'q') c = 0;
    };
    ShowForm();
    // Key preview is still off, so the form's handlers stay silent. The key code is that of the
    // capital letter, 65, while OnKeyPress gets the "a" as typed.
    TUserInput::Char(*form, 'a');
    EXPECT_EQ(events, (std::vector<std::string>{"EditKeyDown 65", "EditKeyPress a"}));
    events.clear();
    form->SetKeyPreview(true);
    // The form eats only F5 at the key-down stage, so the 81 of "q" reaches the edit as well, and
    // the character is stopped one step later. F5, code 116, ends at the form.
    TUserInput::Char(*form, 'q');
    TUserInput::Key(*form, VK_F5);
    EXPECT_EQ(events, (std::vector<std::string>{"FormKeyDown 81", "EditKeyDown 81", "FormKeyPress q", "FormKeyDown 116"}));
    EXPECT_EQ(edit->Text(), "a");
}

}  // namespace

namespace {

// What the key does depends on the control that carries the letter: a button is clicked, a check
// box is toggled, and a label passes the focus to the control it names.
TEST_F(EventRules, AltAndTheMarkedLetterPressTheControl) {
    auto* help = form->CreateControl<TButton>(form.get(), "CmdHelp", 0, 0, 75, 25);
    help->SetCaption("&Help");
    help->OnClick = Log("CmdHelpClick");
    auto* check = form->CreateControl<TCheckBox>(form.get(), "ChkAll", 0, 30, 75, 17);
    check->SetCaption("Select &all");
    auto* label = form->CreateControl<TLabel>(form.get(), "Label1", 0, 50, 75, 13);
    label->SetCaption("&Tag Name:");
    auto* edit = form->CreateControl<TEdit>(form.get(), "TxtTag", 80, 50, 75, 21);
    auto* other = form->CreateControl<TEdit>(form.get(), "TxtOther", 80, 80, 75, 21);
    label->SetFocusControl(edit);
    auto* ampersand = form->CreateControl<TButton>(form.get(), "CmdAmp", 0, 110, 75, 25);
    ampersand->SetCaption("Save && Exit");
    ampersand->OnClick = Log("CmdAmpClick");
    ShowForm();
    // The focus starts in a field that no shortcut leads to, so finding it in the edit at the end
    // shows that the label moved it there.
    TUserInput::Focus(*other);
    TUserInput::Key(*form, 'H', ssAlt);
    TUserInput::Key(*form, 'A', ssAlt);
    TUserInput::Key(*form, 'T', ssAlt);
    TUserInput::Key(*form, 'E', ssAlt);  // "&&" marks no letter
    // The check box has no handler, so Alt+A shows only in its state. CmdAmpClick is absent
    // because Alt+E matched nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"CmdHelpClick"}));
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(form->ActiveControl(), edit);
}

TEST_F(EventRules, ScrollingAndMaskedInput) {
    auto* bar = form->CreateControl<TScrollBar>(form.get(), "VertScrollBar", 0, 0, 17, 100);
    bar->SetKind(sbVertical);
    bar->SetParams(0, 0, 100);
    bar->SetSmallChange(22);
    bar->SetLargeChange(75);
    // The position comes by reference before it is applied. The log takes the value asked for, and
    // the bar then takes whatever the handler left in it.
    bar->OnScroll = [this](TComponent*, TScrollCode, int& pos) {
        events.push_back("Scroll " + std::to_string(pos));
        if (pos > 90) pos = 90;  // the handler may hold the position back
    };
    bar->OnChange = Log("Change");
    ShowForm();
    // From 0 a line adds 22, a page of 75 asks for 97, and the jump to the bottom asks for 100.
    // The end of scrolling reports the 90 the bar stands at and changes nothing.
    TUserInput::Scroll(*bar, scLineDown, 0);
    TUserInput::Scroll(*bar, scPageDown, 0);
    TUserInput::Scroll(*bar, scBottom, 0);
    TUserInput::Scroll(*bar, scEndScroll, 0);
    EXPECT_EQ(bar->Position(), 90);
    // 97 is held back to 90 by the handler, so the jump to the bottom changes nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"Scroll 22", "Change", "Scroll 97", "Change", "Scroll 100", "Scroll 90"}));
    // The last two arguments are the range, and a lower end above the upper one is refused with an
    // exception.
    EXPECT_THROW(bar->SetParams(0, 10, 5), std::invalid_argument);

    auto* mask = form->CreateControl<TMaskEdit>(form.get(), "TxtDate", 0, 120, 80, 21);
    mask->SetEditMask("00/00");
    // The letters are refused, and the typed slash falls on the mask's own, so the four digits
    // land in their places.
    TUserInput::Type(*mask, "1a2/3x4");
    EXPECT_EQ(mask->Text(), "12/34");
    EXPECT_TRUE(mask->IsComplete());
    // Text set from code may leave places open: both digits behind the slash are missing, so the
    // field is not complete.
    mask->SetText("12/");
    EXPECT_FALSE(mask->IsComplete());
}

}  // namespace
