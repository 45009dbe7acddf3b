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

int g_holds = 0;       // THold scopes alive for this loop
int g_loopLevel = 0;   // modal loops running
bool g_runningHeld = false;   // this loop is running the input held for it
bool g_releasing = false;     // the held action that runs now is on its way in: it is not held again

struct THeldAction {
    const TComponent* target;   // null: a key, for whichever window has the keyboard when it runs
    std::uint64_t serial;
    int level;     // the loop it waits for
    int cameIn;    // the loop it came in
    bool move;     // a pointer that only moved: it ends no polling, and a later move takes its place
    std::function<void()> action;
    // A window the desktop made active: a fact of the desktop's, not a click a modal window
    // could keep from its window.
    bool activation = false;
};

std::deque<THeldAction>& Held() {
    static auto* held = new std::deque<THeldAction>();  // lives for the whole run
    return *held;
}

bool HeldForThisLoop(bool weighing) {
    for (const THeldAction& h : Held())
        if (h.level >= g_loopLevel && !(weighing && h.move)) return true;
    return false;
}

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

// A window that the modal window running now keeps from the mouse: the desktop drops a click on
// it, as it does for input that comes while the modal window is up.
bool BlockedByModal(const TComponent& target) {
    const TForm* modal = Application()->ModalForm();
    if (!modal || !modal->Visible()) return false;
    const TForm* form = FormOf(target);
    return form && form != modal && !form->ShownWhileWorking() && !OwnedBy(form, modal);
}

bool Hold(const TComponent* target, const TForm* shownIn, std::function<void()> action, bool move,
          bool activation = false) {
    const bool releasing = std::exchange(g_releasing, false);
    // Input waits while the work is in its middle, and behind the input that waits for this loop
    // still: it runs in the order it came. (The steps of an action under way are not input.)
    if (g_holds == 0 && (releasing || g_depth > 0 || !HeldForThisLoop(false))) return false;
    // The loop is free to run what waits: that first, then this.
    if (g_holds == 0 && !g_runningHeld) {
        TUserInput::RunHeldInput();
        if (!HeldForThisLoop(false)) return false;
    }
    // The window shown while the program works takes its input now: its Cancel ends the wait.
    if (shownIn && shownIn->ShownWhileWorking()) return false;
    auto& held = Held();
    if (move) {
        if (!HeldForThisLoop(false)) return false;
        if (held.back().move && held.back().target == target && held.back().serial == target->Serial()) {
            held.back().action = std::move(action);
            return true;
        }
    }
    held.push_back({target, target ? target->Serial() : 0, g_loopLevel, g_loopLevel, move, std::move(action), activation});
    return true;
}

// The desktop made the window active: held as input in its place.
bool HoldActivation(TForm& form, std::function<void()> action) {
    return Hold(&form, &form, std::move(action), false, true);
}

}  // namespace

bool HoldInput(TComponent& target, std::function<void()> action, bool move) {
    return Hold(&target, FormOf(target), std::move(action), move);
}

void ForgetHeldInput() { Held().clear(); }

bool HoldKey(TForm& form, std::function<void(TForm&)> action) {
    // Where the keyboard is when the key runs: in the window it came to, unless the input before
    // it moved the keyboard elsewhere (a window it opened or made active, a window switched to
    // in the frame).
    struct TWindow {
        TForm* form;
        std::uint64_t serial;
        TForm* Live() const { return form && TComponent::Exists(form, serial) ? form : nullptr; }
    };
    TForm* active = Application()->ActiveForm();
    const TWindow cameTo {&form, form.Serial()}, activeThen {active, active ? active->Serial() : 0};
    return Hold(nullptr, &form, [action = std::move(action), cameTo, activeThen] {
        TForm* now = Application()->ActiveForm();
        TForm* keyboard = now && now != activeThen.Live() && now->Visible() ? now : cameTo.Live();
        if (!keyboard || !keyboard->Visible()) keyboard = now;
        TForm* frame = !keyboard                                 ? nullptr
                       : keyboard->FormStyle() == fsMDIForm  ? keyboard
                       : keyboard->FormStyle() == fsMDIChild ? keyboard->MDIFrame()
                                                             : nullptr;
        if (frame)
            if (TForm* child = frame->ActiveMDIChild(); child && child->Visible()) keyboard = child;
        if (keyboard && keyboard->Visible()) action(*keyboard);
    }, false);
}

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

TUserInput::TLoopScope::TLoopScope() : saved_(g_depth), savedHolds_(g_holds), savedRunning_(g_runningHeld) {
    // A window opened by input that was held (a click that came during an exchange) takes the
    // input held after that click, as the desktop hands the window that has opened what the user
    // typed on: it was meant for it. A loop that the work opens in its middle takes only its own.
    if (g_runningHeld && g_holds == 0)
        for (THeldAction& h : Held())
            if (h.level == g_loopLevel) h.level = g_loopLevel + 1;
    g_depth = 0;
    g_holds = 0;
    g_runningHeld = false;
    ++g_loopLevel;
}

TUserInput::TLoopScope::~TLoopScope() {
    g_depth = saved_;
    g_holds = savedHolds_;
    g_runningHeld = savedRunning_;
    --g_loopLevel;
    // What the loop that ended still held runs in the loop under it: a key goes to the window
    // that has the keyboard then, a click where its window still is.
    for (THeldAction& h : Held()) h.level = std::min(h.level, g_loopLevel);
}

TUserInput::THold::THold() { ++g_holds; }
TUserInput::THold::~THold() { --g_holds; }

bool TUserInput::Holding() { return g_holds > 0; }

bool TUserInput::InputWaits() { return HeldForThisLoop(true); }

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

bool TUserInput::RunHeldInput() {
    if (g_holds > 0 || g_depth > 0 || g_runningHeld) return false;
    g_runningHeld = true;
    struct TDone {
        ~TDone() { g_runningHeld = false; }
    } done;
    auto& held = Held();
    bool ran = false;
    for (;;) {
        // A modal window whose result is set ends its loop first: what follows is for the
        // window under it.
        if (TForm* modal = Application()->ModalForm(); modal && modal->ModalEnded()) return ran;
        const auto next = std::find_if(held.begin(), held.end(), [](const THeldAction& h) { return h.level >= g_loopLevel; });
        if (next == held.end()) return ran;
        THeldAction action = std::move(*next);
        held.erase(next);
        // A click made before the modal window running now opened meets the window it was made
        // in behind that modal window, which keeps it from the mouse.
        if (action.target && (!TComponent::Exists(action.target, action.serial) ||
                              (!action.activation && action.cameIn < g_loopLevel && BlockedByModal(*action.target))))
            continue;
        ran = true;
        struct TReleasing {
            TReleasing() { g_releasing = true; }
            ~TReleasing() { g_releasing = false; }
        } releasing;
        action.action();
    }
}

void TUserInput::DropHeldClicksBehindModal() {
    // Only where held input opens it: the clicks held after that input were meant for it.
    if (!g_runningHeld || g_holds > 0) return;
    auto& held = Held();
    held.erase(std::remove_if(held.begin(), held.end(),
                              [](const THeldAction& h) { return h.target && !h.activation && h.level == g_loopLevel; }),
               held.end());
}

namespace {
bool g_tickEnding = false;   // the action ending is a timer's tick
}  // namespace

void TUserInput::AfterAction() {
    if (TForm* modal = Application()->ModalForm()) modal->CheckModalEnd();
    Application()->ProcessReleases();
    Application()->Idle();
    // What waited for a tick's exchange runs from the loop, not from inside the tick: a window it
    // opens must not hold up the timer (the monitoring goes on while it is open).
    if (std::exchange(g_tickEnding, false))
        UiBackend().HeldInputDue();
    else
        RunHeldInput();
    UiBackend().ActionDone();
}

void TUserInput::ClickAt(TControl& control, int x, int y, TShiftState shift) {
    if (HoldInput(control, [c = &control, x, y, shift] { ClickAt(*c, x, y, shift); })) return;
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
    if (HoldInput(control, [c = &control, x, y] { RightClick(*c, x, y); })) return;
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
    if (HoldInput(control, [c = &control, button, shift, x, y] { MouseDown(*c, button, shift, x, y); })) return;
    TActionScope scope;
    ActivateWindowOf(control);
    if (!Usable(control)) return;
    if (auto* win = dynamic_cast<TWinControl*>(&control); win && button == mbLeft && win->TabStop() && !FocusByClick(*win))
        return;
    control.MouseDown(button, shift, x, y);
}

void TUserInput::MouseMove(TControl& control, TShiftState shift, int x, int y) {
    if (HoldInput(control, [c = &control, shift, x, y] { MouseMove(*c, shift, x, y); }, true)) return;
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
    if (HoldInput(control, [c = &control] { DblClick(*c); })) return;
    TActionScope scope;
    control.DblClick();
}

void TUserInput::MouseUp(TControl& control, TMouseButton button, TShiftState shift, int x, int y) {
    if (HoldInput(control, [c = &control, button, shift, x, y] { MouseUp(*c, button, shift, x, y); })) return;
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
    // A key that waits goes, when it runs, to the window that has the keyboard then (one that a
    // held Ctrl+Tab made active, a dialog that a held click opened), as the desktop's do, and
    // keeps the time it was given.
    const long long time = KeyTime();
    if (HoldKey(form, [key, shift, time](TForm& keyboard) {
            TKeyStamp stamp(time);
            Key(keyboard, key, shift);
        }))
        return;
    TActionScope scope;
    TKeyStamp stamp(time);
    SendKey(form, key, shift, CharForKey(key, shift));
}

void TUserInput::Char(TForm& form, char c) {
    const long long time = KeyTime();
    if (HoldKey(form, [c, time](TForm& keyboard) {
            TKeyStamp stamp(time);
            Char(keyboard, c);
        }))
        return;
    TActionScope scope;
    TKeyStamp stamp(time);
    TShiftState shift = 0;
    TKeyCode key = KeyForChar(c, shift);
    SendKey(form, key, shift, c == '\n' ? '\r' : c);
}

bool TUserInput::TryFocus(TWinControl& control) {
    // Held, the focus has not arrived yet.
    if (HoldInput(control, [c = &control] { TryFocus(*c); })) return false;
    TActionScope scope;
    return FocusByClick(control);
}

void TUserInput::Select(TCustomComboBox& combo, int index) {
    if (HoldInput(combo, [c = &combo, index] { Select(*c, index); })) return;
    TActionScope scope;
    if (!Usable(combo) || !FocusByClick(combo)) return;
    combo.UserSelect(index);
}

void TUserInput::Select(TListBox& list, int index) {
    if (HoldInput(list, [l = &list, index] { Select(*l, index); })) return;
    TActionScope scope;
    if (!Usable(list) || !FocusByClick(list)) return;
    list.UserSelect(index);
}

void TUserInput::Select(TRadioGroup& group, int index) {
    if (HoldInput(group, [g = &group, index] { Select(*g, index); })) return;
    TActionScope scope;
    if (!Usable(group) || !FocusByClick(group)) return;
    group.SetItemIndex(index);
}

void TUserInput::SelectPage(TPageControl& pages, int index) {
    if (HoldInput(pages, [p = &pages, index] { SelectPage(*p, index); })) return;
    TActionScope scope;
    ActivateWindowOf(pages);
    if (!Usable(pages)) return;
    FocusByClick(pages);
    pages.UserSelect(index);
}

void TUserInput::Scroll(TScrollBar& bar, TScrollCode code, int position) {
    if (HoldInput(bar, [b = &bar, code, position] { Scroll(*b, code, position); })) return;
    TActionScope scope;
    ActivateWindowOf(bar);
    if (!Usable(bar)) return;
    bar.UserScroll(code, position);
}

void TUserInput::SetTrackPosition(TTrackBar& track, int position) {
    if (HoldInput(track, [t = &track, position] { SetTrackPosition(*t, position); })) return;
    TActionScope scope;
    if (!Usable(track) || !FocusByClick(track)) return;
    track.SetPosition(position);
}

void TUserInput::ClickUpDown(TUpDown& upDown, bool up) {
    if (HoldInput(upDown, [u = &upDown, up] { ClickUpDown(*u, up); })) return;
    TActionScope scope;
    ActivateWindowOf(upDown);
    if (!Usable(upDown)) return;
    upDown.UserClick(up);
}

void TUserInput::CloseBox(TForm& form) {
    if (HoldInput(form, [f = &form] { CloseBox(*f); })) return;
    TActionScope scope;
    form.Close();
}

void TUserInput::Resize(TForm& form, int width, int height) {
    TActionScope scope;
    form.SetBounds(form.Left(), form.Top(), width, height);
}

void TUserInput::Activate(TForm& form) {
    // A window made active by the user (a ladder window by a press inside it, a top-level window
    // by a click into it or by the window manager) is input in its place: while input waits, the
    // activation waits behind the keys typed before it, which go to the window that had the
    // keyboard then, and before those typed after it.
    // (A ladder window's comes with a press, which a modal window up by then keeps from it.)
    const auto again = [f = &form] { Activate(*f); };
    if (form.FormStyle() == fsMDIChild ? HoldInput(form, again) : HoldActivation(form, again)) return;
    TActionScope scope;
    if (!form.Visible()) return;
    // A ladder window is made active through its area (the press was the model's to hand on); a
    // top-level window the desktop has made active already, and is not asked for again: by the
    // time a held activation runs, the user may have gone on to another window.
    if (form.FormStyle() == fsMDIChild)
        form.BringToFront();
    else
        form.Activate();
}

bool TUserInput::NativeInput(TComponent& target, std::function<void()> handOn, bool move) {
    return HoldInput(target, [handOn = std::move(handOn)] {
        TActionScope scope;
        handOn();
    }, move);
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
// window's menu has no such command; input after it (held in its place) does not move it. An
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
    if (HoldInput(item, [i = &item] { MenuClick(*i); })) return;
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
    if (HoldInput(form, [f = &form, files] { DropFiles(*f, files); })) return;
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
