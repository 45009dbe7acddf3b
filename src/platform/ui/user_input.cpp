#include "platform/ui/user_input.h"
#include "platform/ui/user_input_steps.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <utility>

#include "platform/system/modal_result.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/timer.h"

namespace user_input_steps {

namespace {
int g_depth = 0;  // nesting of user actions within one loop level
}  // namespace

TActionScope::TActionScope() { ++g_depth; }

namespace {

int g_loopLevel = 0;   // modal loops running

const TForm* FormOf(const TComponent& target) {
    if (auto* form = dynamic_cast<const TForm*>(&target)) return form;
    if (auto* control = dynamic_cast<const TControl*>(&target)) return control->ParentForm();
    // A menu item, an action: the form that owns it.
    for (const TComponent* c = target.Owner(); c; c = c->Owner())
        if (auto* form = dynamic_cast<const TForm*>(c)) return form;
    return nullptr;
}

bool OwnedBy(const TComponent* component, const TComponent* owner) {
    for (const TComponent* c = component; c; c = c->Owner())
        if (c == owner) return true;
    return false;
}

}  // namespace

TActionScope::~TActionScope() noexcept(false) {
    if (--g_depth == 0 && !std::uncaught_exceptions()) TUserInput::AfterAction();
}

bool Usable(const TControl& control) {
    for (const TControl* c = &control; c; c = c->Parent())
        if (!c->Enabled() || (!c->Visible() && c->Parent())) return false;
    return control.Visible();
}

// A click anywhere in a child window of a multiple-document frame (its ladder, its tool bars,
// its status line) makes that window the active one first, as on any desktop: the keys and the
// menus then act on the window clicked.
void ActivateWindowOf(const TControl& control) {
    TForm* form = control.ParentForm();
    if (!form || form->FormStyle() != fsMDIChild || !form->MDIFrame() || !form->Visible()) return;
    if (form->MDIFrame()->ActiveMDIChild() != form) form->BringToFront();
}

// Moves the focus as a click into the control would; false when it did not arrive.
bool FocusByClick(TWinControl& control) {
    ActivateWindowOf(control);
    TForm* form = control.ParentForm();
    if (!form || form == &control) return true;
    if (control.Focused()) return true;
    if (!control.CanFocus()) return false;
    // The button that cancels a modal window takes its click even where the field being left
    // refuses to give up the focus (its check still runs): Cancel always closes, as Escape and
    // the close box do.
    if (auto* button = dynamic_cast<TButtonControl*>(&control);
        button && form->Modal() && (button->Cancel() || button->ModalResult() == mrCancel)) {
        form->FocusControl(&control);
        return true;
    }
    form->FocusControl(&control);
    return control.Focused();
}

TKeyCode KeyForChar(char c, TShiftState& shift) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
        if (std::isupper(u)) shift |= ssShift;
        return TKeyCode(std::toupper(u));
    }
    if (std::isdigit(u)) return TKeyCode(u);
    switch (c) {
    case ' ': return VK_SPACE;
    case '\r':
    case '\n': return VK_RETURN;
    case '\t': return VK_TAB;
    case '\b': return VK_BACK;
    case 27: return VK_ESCAPE;
    default: return 0xBA;  // some punctuation key
    }
}

char CharForKey(TKeyCode key, TShiftState shift) {
    if (shift & ssAlt) return 0;
    if (key >= 'A' && key <= 'Z') {
        if (shift & ssCtrl) return char(key - 'A' + 1);
        return (shift & ssShift) ? char(key) : char(std::tolower(key));
    }
    if (shift & ssCtrl) return 0;
    if (key >= '0' && key <= '9') return char(key);
    switch (key) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_ESCAPE: return 27;
    case VK_TAB: return '\t';
    default: return 0;
    }
}

// The access key of a caption ("&Help" -> 'H'), or 0.
char AccessKey(const std::string& caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return char(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

// Alt+letter: the control whose caption marks that letter. Buttons, check and radio buttons are
// pressed; a label sends the focus to its FocusControl.
bool DispatchAccessKey(TWinControl& parent, TForm& form, char letter) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (!c->Visible() || !c->Enabled()) continue;
        if (AccessKey(c->Caption()) == letter) {
            if (auto* label = dynamic_cast<TLabel*>(c)) {
                if (label->FocusControl() && label->FocusControl()->CanFocus()) {
                    form.FocusControl(label->FocusControl());
                    return true;
                }
            } else if (auto* button = dynamic_cast<TButtonControl*>(c)) {
                if (!FocusByClick(*button)) return true;
                button->PerformClick(0, 0);
                return true;
            }
        }
        if (auto* w = dynamic_cast<TWinControl*>(c); w && DispatchAccessKey(*w, form, letter)) return true;
    }
    return false;
}

void SendKey(TForm& form, TKeyCode key, TShiftState shift, char c) {
    TWinControl* target = form.ActiveControl() ? form.ActiveControl() : &form;
    // Shortcuts of menus and actions come first, then access keys; a text field keeps its own
    // editing keys (Ctrl+A, Ctrl+C, Ctrl+V ...) from them.
    auto* edit = dynamic_cast<TCustomEdit*>(target);
    const bool editingKey = edit && edit->IsEditingKey(key, shift);
    if (key && !editingKey && form.IsShortCut(key, shift)) return;
    // Ctrl+F4 closes the active MDI child, as the platform's MDI windows do.
    if (key == VK_F4 && shift == ssCtrl) {
        TForm* child = form.FormStyle() == fsMDIChild ? &form
                       : form.FormStyle() == fsMDIForm ? form.ActiveMDIChild() : nullptr;
        if (child) {
            child->Close();
            return;
        }
    }
    // Ctrl+F6 and Ctrl+Tab make the next child window of the frame the active one, with Shift the
    // previous one, as the platform's MDI windows do.
    if ((key == VK_F6 || key == VK_TAB) && (shift & ~ssShift) == ssCtrl) {
        TForm* frame = form.FormStyle() == fsMDIChild ? form.MDIFrame()
                       : form.FormStyle() == fsMDIForm ? &form : nullptr;
        if (frame) {
            if (shift & ssShift)
                frame->Previous();
            else
                frame->Next();
            return;
        }
    }
    if ((shift & ssAlt) && !(shift & ssCtrl) && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) &&
        DispatchAccessKey(form, form, char(key)))
        return;
    // Then the dialog keys, unless the control wants them.
    if ((key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) && (target == &form || !target->WantsKey(key))) {
        if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
            form.SelectNext(target == &form ? nullptr : target, !(shift & ssShift));
            return;
        }
        // Ctrl+Tab turns the pages of the page control the focus is on or in.
        if (key == VK_TAB && (shift & ssCtrl) && !(shift & ssAlt)) {
            for (TControl* c = target; c; c = c->Parent())
                if (auto* pages = dynamic_cast<TPageControl*>(c)) {
                    pages->SelectNextPage(!(shift & ssShift));
                    return;
                }
        }
        TButtonControl* button = nullptr;
        if (key == VK_RETURN) button = target->IsButton() ? static_cast<TButtonControl*>(target) : form.DefaultButton();
        if (key == VK_ESCAPE) button = form.CancelButton();
        if (button && shift == 0) {
            button->Click();
            return;
        }
    }
    TKeyCode k = key;
    if (form.KeyPreview() && target != &form) form.KeyDown(k, shift);
    if (k) target->KeyDown(k, shift);
    if (form.ActiveControl() && form.ActiveControl() != target) target = form.ActiveControl();
    if (c) {
        if (form.KeyPreview() && target != &form) form.KeyPress(c);
        if (c) target->KeyPress(c);
    }
    // Escape that nothing took closes a dialog without a Cancel button (a box with only OK, a
    // monitoring window with its Close button), as its close box does.
    if (key == VK_ESCAPE && shift == 0 && k && c && (form.Modal() || form.BorderStyle() == bsDialog) &&
        form.FormStyle() != fsMDIChild && form.FormStyle() != fsMDIForm && !form.CancelButton()) {
        form.Close();
        return;
    }
    k = key;
    if (form.KeyPreview() && target != &form) form.KeyUp(k, shift);
    if (k) target->KeyUp(k, shift);
}

}  // namespace user_input_steps

using namespace user_input_steps;

TUserInput::TLoopScope::TLoopScope() : saved_(g_depth) {
    g_depth = 0;
    ++g_loopLevel;
}

TUserInput::TLoopScope::~TLoopScope() {
    g_depth = saved_;
    --g_loopLevel;
}

TForm* TUserInput::KeyboardForm() {
    TForm* form = Application()->ActiveForm();
    // While a modal window runs, the keyboard is its own or that of a window it opened.
    if (TForm* modal = Application()->ModalForm(); modal && modal->Visible() && form != modal &&
                                                   !(form && (form->ShownWhileWorking() || OwnedBy(form, modal))))
        form = modal;
    if (form && form->FormStyle() == fsMDIForm)
        if (TForm* child = form->ActiveMDIChild(); child && child->Visible()) form = child;
    return form && form->Visible() ? form : nullptr;
}

namespace {
bool g_tickEnding = false;   // the action ending is a timer's tick
}  // namespace

void TUserInput::AfterAction() {
    if (TForm* modal = Application()->ModalForm()) modal->CheckModalEnd();
    Application()->ProcessReleases();
    Application()->Idle();
    g_tickEnding = false;
    UiBackend().ActionDone();
}

void TUserInput::ClickAt(TControl& control, int x, int y, TShiftState shift) {
    TActionScope scope;
    ActivateWindowOf(control);
    if (!Usable(control)) return;
    // Cancel always closes: the entry it throws away is not checked on the way (a field that
    // refuses its text would keep the focus and swallow the click).
    auto* button = dynamic_cast<TButtonControl*>(&control);
    const bool cancels = button && (button->Cancel() || button->ModalResult() == mrCancel);
    if (auto* win = dynamic_cast<TWinControl*>(&control); win && win->TabStop() && !cancels && !FocusByClick(*win))
        return;
    control.MouseDown(mbLeft, shift | ssLeft, x, y);
    control.PerformClick(x, y);
    control.MouseUp(mbLeft, shift, x, y);
}

void TUserInput::RightClick(TControl& control, int x, int y) {
    TActionScope scope;
    ActivateWindowOf(control);
    if (!Usable(control)) return;
    if (x < 0 || y < 0) {
        x = control.Width() / 2;
        y = control.Height() / 2;
    }
    control.MouseDown(mbRight, ssRight, x, y);
    control.MouseUp(mbRight, 0, x, y);
    for (TControl* c = &control; c; c = c->Parent()) {
        if (TPopupMenu* menu = c->PopupMenu()) {
            if (!menu->AutoPopup()) return;
            menu->SetPopupComponent(&control);
            TUiPoint p = control.ClientToScreen({x, y});
            menu->Popup(p.X, p.Y);
            return;
        }
    }
}

void TUserInput::MouseDown(TControl& control, TMouseButton button, TShiftState shift, int x, int y) {
    TActionScope scope;
    ActivateWindowOf(control);
    if (!Usable(control)) return;
    if (auto* win = dynamic_cast<TWinControl*>(&control); win && button == mbLeft && win->TabStop() && !FocusByClick(*win))
        return;
    control.MouseDown(button, shift, x, y);
}

void TUserInput::MouseMove(TControl& control, TShiftState shift, int x, int y) {
    TActionScope scope;
    if (!Usable(control)) return;
    control.MouseMove(shift, x, y);
    // The application's hint is the long hint of the control under the mouse, or of the nearest
    // parent that has one; none over a control without: a status line that shows it never keeps
    // an old text while the mouse moves on.
    const TControl* hinted = &control;
    while (hinted && hinted->Hint().empty()) hinted = hinted->Parent();
    Application()->SetHint(hinted ? GetLongHint(hinted->Hint()) : std::string());
}

void TUserInput::DblClick(TControl& control) {
    TActionScope scope;
    control.DblClick();
}

void TUserInput::MouseUp(TControl& control, TMouseButton button, TShiftState shift, int x, int y) {
    TActionScope scope;
    if (!Usable(control)) return;
    control.MouseUp(button, shift, x, y);
}

namespace {
long long g_keyStamp = -1;   // the time of the key handled now (-1: none given)
}  // namespace

TUserInput::TKeyStamp::TKeyStamp(long long ms) : saved_(g_keyStamp) { g_keyStamp = ms; }
TUserInput::TKeyStamp::~TKeyStamp() { g_keyStamp = saved_; }

long long TUserInput::KeyTime() { return g_keyStamp >= 0 ? g_keyStamp : UiBackend().TickCount(); }

void TUserInput::Key(TForm& form, TKeyCode key, TShiftState shift) {
    const long long time = KeyTime();
    TActionScope scope;
    TKeyStamp stamp(time);
    SendKey(form, key, shift, CharForKey(key, shift));
}

void TUserInput::Char(TForm& form, char c) {
    const long long time = KeyTime();
    TActionScope scope;
    TKeyStamp stamp(time);
    TShiftState shift = 0;
    TKeyCode key = KeyForChar(c, shift);
    SendKey(form, key, shift, c == '\n' ? '\r' : c);
}

bool TUserInput::TryFocus(TWinControl& control) {
    TActionScope scope;
    return FocusByClick(control);
}

void TUserInput::Select(TCustomComboBox& combo, int index) {
    TActionScope scope;
    if (!Usable(combo) || !FocusByClick(combo)) return;
    combo.UserSelect(index);
}

void TUserInput::Select(TListBox& list, int index) {
    TActionScope scope;
    if (!Usable(list) || !FocusByClick(list)) return;
    list.UserSelect(index);
}

void TUserInput::Select(TRadioGroup& group, int index) {
    TActionScope scope;
    if (!Usable(group) || !FocusByClick(group)) return;
    group.SetItemIndex(index);
}

void TUserInput::SelectPage(TPageControl& pages, int index) {
    TActionScope scope;
    ActivateWindowOf(pages);
    if (!Usable(pages)) return;
    FocusByClick(pages);
    pages.UserSelect(index);
}

void TUserInput::Scroll(TScrollBar& bar, TScrollCode code, int position) {
    TActionScope scope;
    ActivateWindowOf(bar);
    if (!Usable(bar)) return;
    bar.UserScroll(code, position);
}

void TUserInput::SetTrackPosition(TTrackBar& track, int position) {
    TActionScope scope;
    if (!Usable(track) || !FocusByClick(track)) return;
    track.SetPosition(position);
}

void TUserInput::ClickUpDown(TUpDown& upDown, bool up) {
    TActionScope scope;
    ActivateWindowOf(upDown);
    if (!Usable(upDown)) return;
    upDown.UserClick(up);
}

void TUserInput::CloseBox(TForm& form) {
    TActionScope scope;
    form.Close();
}

void TUserInput::Resize(TForm& form, int width, int height) {
    TActionScope scope;
    form.SetBounds(form.Left(), form.Top(), width, height);
}

void TUserInput::Activate(TForm& form) {
    // A window made active by the user (a ladder window by a press inside it, a top-level window
    // by a click into it or by the window manager) is input in its place, acting when it comes.
    TActionScope scope;
    if (!form.Visible()) return;
    // A ladder window is made active through its area (the press was the model's to hand on); a
    // top-level window the desktop has made active already, and is not asked for again.
    if (form.FormStyle() == fsMDIChild)
        form.BringToFront();
    else
        form.Activate();
}

void TUserInput::OpenMenu(TMenuItem& item) {
    TActionScope scope;
    if (item.Enabled() && item.Visible()) item.Opening();
}

namespace {

// The item of `menu` (or under it) that gives the command `item` gives: the same action's, else
// the same name's (never an entry of a list, which is named by its place there).
TMenuItem* SameCommand(TMenuItem& menu, const TMenuItem& item) {
    for (int i = 0; i < menu.Count(); ++i) {
        TMenuItem* m = menu.Items(i);
        if (item.Action() ? m->Action() && m->Action()->Name() == item.Action()->Name()
                          : m->StandsFor().empty() && m->Name() == item.Name())
            return m;
        if (TMenuItem* found = SameCommand(*m, item)) return found;
    }
    return nullptr;
}

// The main window shows the menu of the ladder window that is active: a command chosen from it
// goes to the window that is active when it runs, as the desktop delivers it. One chosen while
// the line was busy, behind input that made another ladder window the active one (Ctrl+Tab, a
// click into it, a press on its title bar), is that window's command, and goes nowhere when that
// window's menu has no such command; input after it does not move it. An
// entry of a list (a window of the Window menu, a recent file) names what it stands for, which is
// the same whichever window's menu lists it: it is chosen as it is.
TMenuItem* ItemOfActiveWindow(TMenuItem& item) {
    if (!item.StandsFor().empty()) return &item;
    const TForm* form = FormOf(item);
    TMenuItem* root = &item;
    while (root->Parent()) root = root->Parent();
    if (!form || form->FormStyle() != fsMDIChild || !form->MDIFrame() || !form->Menu() || root != form->Menu()->Items())
        return &item;
    TForm* active = form->MDIFrame()->ActiveMDIChild();
    if (!active || active == form || !active->Visible()) return &item;
    return active->Menu() ? SameCommand(*active->Menu()->Items(), item) : nullptr;
}

}  // namespace

void TUserInput::MenuClick(TMenuItem& item) {
    TActionScope scope;
    TMenuItem* chosen = ItemOfActiveWindow(item);
    if (!chosen) return;
    for (TMenuItem* m = chosen; m; m = m->Parent())
        if (!m->Enabled() || !m->Visible()) return;
    chosen->Click();
}

void TUserInput::HoverMenu(TMenuItem* item) {
    TActionScope scope;
    Application()->SetHint(item ? GetLongHint(item->Hint()) : std::string());
}

void TUserInput::DropFiles(TForm& form, const std::vector<std::string>& files) {
    TActionScope scope;
    if (form.AcceptsFiles()) form.DropFiles(files);
}

namespace {
int g_timerTicks = 0;
}  // namespace

void TUserInput::TimerTick(TTimer& timer) {
    struct TEnding {
        ~TEnding() { g_tickEnding = false; }
    } ending;
    TActionScope scope;
    {
        struct TTicking {
            TTicking() { ++g_timerTicks; }
            ~TTicking() { --g_timerTicks; }
        } ticking;
        timer.Tick();
    }
    g_tickEnding = true;
}

bool TUserInput::InTimerTick() { return g_timerTicks > 0; }

void TUserInput::Posted(const std::function<void()>& work) {
    TActionScope scope;
    work();
}

void TUserInput::Paint(TControl& control, TCanvas& canvas) {
    TActionScope scope;
    if (auto* box = dynamic_cast<TPaintBox*>(&control))
        box->PaintOn(canvas);
    else if (auto* form = dynamic_cast<TForm*>(&control))
        form->PaintOn(canvas);
    else if (auto* grid = dynamic_cast<TStringGrid*>(&control))
        grid->PaintOn(canvas);
    else if (auto* image = dynamic_cast<TImage*>(&control))
        image->PaintOn(canvas);
}
