#include "platform/ui/form.h"

#include <algorithm>

#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/backend.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"

namespace {

// Every focusable control below a container, in tab order (containers before their children).
void CollectTabStops(const TWinControl& parent, std::vector<TWinControl*>& out) {
    for (TWinControl* c : parent.TabList()) {
        if (!c->Visible() || !c->Enabled()) continue;
        if (c->TabStop()) out.push_back(c);
        CollectTabStops(*c, out);
    }
}

template <class Pred> TButtonControl* FindButton(const TWinControl& parent, Pred pred) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (!c->Visible() || !c->Enabled()) continue;
        if (auto* b = dynamic_cast<TButtonControl*>(c); b && pred(*b)) return b;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TButtonControl* found = FindButton(*w, pred)) return found;
    }
    return nullptr;
}

}  // namespace

TForm::TForm(TComponent* Owner) : TWinControl(Owner) {
    InitVisible(false);
    SetBounds(0, 0, 320, 240);
    Application()->FormAdded(this);
}

TForm::~TForm() {
    if (mdiFrame_) DetachFromFrame();
    for (TForm* child : mdiChildren_) child->mdiFrame_ = nullptr;
    mdiChildren_.clear();
    Application()->FormRemoved(this);
}

void TForm::AfterConstruction() {
    if (created_) return;
    created_ = true;
    if (OnCreate) OnCreate(this);
    if (formStyle_ == fsMDIChild) Show();
}

void TForm::BeforeDestruction() {
    if (!destroyed_) {
        destroyed_ = true;
        if (created_ && OnDestroy) OnDestroy(this);
    }
    if (mdiFrame_) DetachFromFrame();
    Application()->FormRemoved(this);
    TComponent::BeforeDestruction();
}

void TForm::SetFormStyle(TFormStyle style) {
    if (style == formStyle_) return;
    if (formStyle_ == fsMDIChild) DetachFromFrame();
    formStyle_ = style;
    if (style == fsMDIChild) AttachToFrame();
    Changed(TUiProperty::Other);
}

void TForm::AttachToFrame() {
    TForm* frame = Application()->MainForm();
    if (!frame || frame->formStyle_ != fsMDIForm) {
        frame = nullptr;
        for (TForm* f : Application()->Forms())
            if (f != this && f->formStyle_ == fsMDIForm) frame = f;
    }
    if (!frame) throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
    mdiFrame_ = frame;
    frame->mdiChildren_.push_back(this);
}

void TForm::DetachFromFrame() {
    TForm* frame = mdiFrame_;
    if (!frame) return;
    mdiFrame_ = nullptr;
    auto& list = frame->mdiChildren_;
    bool wasActive = !list.empty() && list.front() == this && active_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (wasActive) {
        active_ = false;
        TForm* next = nullptr;
        for (TForm* c : list)
            if (c->Visible()) { next = c; break; }
        if (next && !UiBackend().RequestMdiActivation(*next)) frame->ActivateMDIChild(next);
        frame->Changed(TUiProperty::Menu);
    }
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    if (style == borderStyle_) return;
    int cw = ClientWidth(), ch = ClientHeight();
    borderStyle_ = style;
    SetClientSize(cw, ch);
    Changed(TUiProperty::Other);
}

void TForm::SetWindowState(TWindowState state) {
    if (state == windowState_) return;
    if (mdiFrame_ && UiBackend().RequestMdiWindowState(*this, state)) return;
    TakeWindowState(state);
}

void TForm::TakeWindowState(TWindowState state) {
    if (state == windowState_) return;
    if (windowState_ == wsNormal) restoreBounds_ = BoundsRect();
    windowState_ = state;
    if (state == wsNormal) {
        SetBounds(restoreBounds_.Left, restoreBounds_.Top, restoreBounds_.Width(), restoreBounds_.Height());
    } else if (state == wsMinimized && mdiFrame_) {
        // A minimised child is an icon at the bottom of the frame's area, after the others there.
        const TUiRect slot = mdiFrame_->MDIIconSlot(this);
        SetBounds(slot.Left, slot.Top, slot.Width(), slot.Height());
    } else if (state == wsMaximized) {
        if (mdiFrame_) {
            const TUiRect area = mdiFrame_->MDIClientRect();
            SetBounds(0, 0, area.Width(), area.Height());
        } else {
            TUiRect s = UiBackend().ScreenRect();
            SetBounds(s.Left, s.Top, s.Width(), s.Height());
        }
    }
    Changed(TUiProperty::State);
}

void TForm::SetMenu(TMainMenu* menu) {
    if (menu == menu_) return;
    int cw = ClientWidth(), ch = ClientHeight();
    if (menu_) menu_->RemoveFreeNotification(this);
    menu_ = menu;
    if (menu_) menu_->FreeNotification(this);
    if (formStyle_ != fsMDIChild) SetClientSize(cw, ch);
    Changed(TUiProperty::Menu);
    if (mdiFrame_ && mdiFrame_->ActiveMDIChild() == this) mdiFrame_->Changed(TUiProperty::Menu);
}

int TForm::FrameWidth() const {
    if (borderStyle_ == bsNone) return 0;
    return formStyle_ == fsMDIChild ? UiBackend().MdiChildFrame().cx : 8;
}

int TForm::FrameHeight() const {
    if (borderStyle_ == bsNone) return 0;
    int h = formStyle_ == fsMDIChild ? UiBackend().MdiChildFrame().cy : 30;
    if (menu_ && formStyle_ != fsMDIChild) h += 20;
    return h;
}

int TForm::ClientWidth() const { return std::max(0, Width() - FrameWidth()); }
int TForm::ClientHeight() const { return std::max(0, Height() - FrameHeight()); }

void TForm::SetClientSize(int width, int height) {
    SetBounds(Left(), Top(), width + FrameWidth(), height + FrameHeight());
}

TUiPoint TForm::ClientOrigin() const {
    TUiPoint base{Left(), Top()};
    if (mdiFrame_) base = mdiFrame_->ClientToScreen(base);
    return {base.X + FrameWidth() / 2, base.Y + FrameHeight() - FrameWidth() / 2};
}

// ---- focus ----

void TForm::SetActiveControl(TWinControl* control) {
    if (control && control->ParentForm() != this)
        throw EInvalidOperation("The control is not on this form");
    if (control && !control->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FocusControl(control);
}

void TForm::FocusControl(TWinControl* control) {
    if (!focusEntered_) {
        // Not shown yet: remember the choice; OnEnter comes with the first activation.
        activeControl_ = control;
        return;
    }
    if (focusChanging_) {
        focusRedirect_ = control;  // an OnExit handler chose another control
        return;
    }
    if (control == activeControl_) return;
    focusChanging_ = true;
    focusRedirect_ = control;
    TWinControl* old = activeControl_;
    try {
        if (old) old->DoExit();
    } catch (...) {
        focusChanging_ = false;
        throw;
    }
    focusChanging_ = false;
    TWinControl* target = focusRedirect_;
    focusRedirect_ = nullptr;
    if (target == old) return;  // OnExit kept the focus
    activeControl_ = target;
    if (old) old->Invalidate();
    Changed(TUiProperty::Focus);
    if (target) target->DoEnter();
}

std::vector<TWinControl*> TForm::TabStops() const {
    std::vector<TWinControl*> stops;
    CollectTabStops(*this, stops);
    return stops;
}

void TForm::SelectNext(TWinControl* current, bool forward) {
    const std::vector<TWinControl*> stops = TabStops();
    if (stops.empty()) return;
    auto it = std::find(stops.begin(), stops.end(), current);
    size_t n = stops.size();
    size_t next;
    if (it == stops.end())
        next = forward ? 0 : n - 1;
    else {
        size_t i = size_t(it - stops.begin());
        next = forward ? (i + 1) % n : (i + n - 1) % n;
    }
    FocusControl(stops[next]);
}

void TForm::SelectFirstIfNone() {
    if (focusEntered_) return;
    focusEntered_ = true;
    if (activeControl_ && !activeControl_->CanFocus()) activeControl_ = nullptr;
    if (!activeControl_) {
        std::vector<TWinControl*> stops;
        CollectTabStops(*this, stops);
        if (!stops.empty()) activeControl_ = stops.front();
    }
    if (activeControl_) activeControl_->DoEnter();
}

TButtonControl* TForm::DefaultButton() const {
    return FindButton(*this, [](const TButtonControl& b) { return b.Default(); });
}

TButtonControl* TForm::CancelButton() const {
    return FindButton(*this, [](const TButtonControl& b) { return b.Cancel(); });
}

// ---- showing, activation, closing ----

void TForm::PlaceOnShow() {
    if (placed_) return;
    placed_ = true;
    if (formStyle_ == fsMDIChild) {
        PlaceMDIChild();
        return;
    }
    const TUiRect screen = UiBackend().ScreenRect();
    const TForm* mainForm = Application()->MainForm();
    const bool mainShown = mainForm && mainForm != this && mainForm->Visible();
    const TForm* around = nullptr;
    bool centre = true;
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
        // Centred where the user works: over the main window once it is there.
        if (mainShown) around = mainForm;
        break;
    case poMainFormCenter:
        around = mainForm;
        break;
    case poOwnerFormCenter:
        around = dynamic_cast<const TForm*>(Owner());
        if (!around && mainShown) around = mainForm;
        break;
    default:
        // A window that was never given a place of its own would open in the screen's corner,
        // over the main window's menu bar: it opens in the middle of the main window instead.
        // A window given its place keeps it.
        centre = Left() == 0 && Top() == 0 && formStyle_ != fsMDIForm && mainShown;
        around = mainForm;
        break;
    }
    // A ladder window's bounds lie inside the main window's area, not on the screen: a window
    // centred on one is centred on the main window.
    if (around && around->formStyle_ == fsMDIChild) around = around->mdiFrame_ ? around->mdiFrame_ : mainForm;
    int left = Left(), top = Top();
    if (centre) {
        const TUiRect area = around && around != this ? around->BoundsRect() : screen;
        left = area.Left + (area.Width() - Width()) / 2;
        top = area.Top + (area.Height() - Height()) / 2;
    }
    CascadeFromStayingWindows(left, top);
    // Whole on the screen's free area: a window wider than the one it is centred on is moved in
    // from the edge rather than opening partly off the screen (its top left stays in sight even
    // when it is larger than the screen itself).
    left = std::max(screen.Left, std::min(left, screen.Right - Width()));
    top = std::max(screen.Top, std::min(top, screen.Bottom - Height()));
    SetBounds(left, top, Width(), Height());
}

void TForm::CascadeFromStayingWindows(int& left, int& top) const {
    // A window that stays on top (a status or monitor window, Find) opens where it hides no other
    // one, as a desktop's tool windows do: one that would lie over another opens cascaded from
    // the last one opened, whose title bar and left edge stay in sight.
    if (formStyle_ != fsStayOnTop || modal_) return;
    constexpr int kCascadeStep = 28;
    const TForm* last = nullptr;
    bool over = false;
    for (const TForm* other : Application()->Forms()) {
        if (other == this || other->formStyle_ != fsStayOnTop || other->modal_ || !other->Visible()) continue;
        last = other;
        const TUiRect at = other->BoundsRect();
        over = over || (left < at.Right && at.Left < left + Width() && top < at.Bottom && at.Top < top + Height());
    }
    if (!over) return;
    left = last->Left() + kCascadeStep;
    top = last->Top() + kCascadeStep;
}

void TForm::SetVisible(bool visible) {
    if (visible == Visible()) return;
    if (visible) {
        AfterConstruction();
        PlaceOnShow();
        if (!Peer()) UiBackend().CreatePeer(*this);
    }
    // A child becomes the active one once its OnShow has run, whatever the desktop reports meanwhile.
    showing_ = visible;
    try {
        TWinControl::SetVisible(visible);
    } catch (...) {
        showing_ = false;
        throw;
    }
    showing_ = false;
}

void TForm::VisibleChanged() {
    if (Visible()) {
        if (OnShow) OnShow(this);
        showing_ = false;
        if (!aside_) Activate();
    } else {
        if (OnHide) OnHide(this);
        if (mdiFrame_) {
            if (mdiFrame_->ActiveMDIChild() == this) {
                active_ = false;
                if (OnDeactivate) OnDeactivate(this);
                for (TForm* c : mdiFrame_->mdiChildren_)
                    if (c != this && c->Visible()) {
                        if (!UiBackend().RequestMdiActivation(*c)) mdiFrame_->ActivateMDIChild(c);
                        break;
                    }
            }
        } else {
            Application()->FormHidden(this);
        }
    }
}

void TForm::Show() {
    SetVisible(true);
    BringToFront();
}

void TForm::ShowAside() {
    AfterConstruction();
    if (Visible() || modal_) return;
    aside_ = true;
    try {
        SetVisible(true);
    } catch (...) {
        aside_ = false;
        throw;
    }
}

void TForm::EndShowAside() {
    if (!aside_) return;
    if (Visible()) Hide();
    aside_ = false;
}

void TForm::BringToFront() {
    if (!Visible()) return;
    Activate();
    if (!mdiFrame_) UiBackend().RequestActivation(*this);
}

void TForm::Activate() {
    if (mdiFrame_) {
        if (!UiBackend().RequestMdiActivation(*this)) mdiFrame_->ActivateMDIChild(this);
        return;
    }
    Application()->SetActiveForm(this);
}

void TForm::TakeActiveMDIChild(TForm* child) {
    if (!child || child->mdiFrame_ != this || !child->Visible() || child->showing_ || child->Destroying()) return;
    ActivateMDIChild(child);
}

void TForm::ActivateSelf() {
    if (active_) return;
    active_ = true;
    if (OnActivate) OnActivate(this);
    SelectFirstIfNone();
}

void TForm::Deactivate() {
    if (!active_) return;
    active_ = false;
    if (OnDeactivate) OnDeactivate(this);
}

void TForm::ActivateMDIChild(TForm* child) {
    auto& list = mdiChildren_;
    auto it = std::find(list.begin(), list.end(), child);
    if (it == list.end()) return;
    TForm* old = list.empty() ? nullptr : list.front();
    if (old == child && child->active_) return;
    list.erase(it);
    list.insert(list.begin(), child);
    if (old && old != child && old->active_) {
        old->active_ = false;
        if (old->OnDeactivate) old->OnDeactivate(old);
    }
    child->active_ = true;
    if (child->OnActivate) child->OnActivate(child);
    child->SelectFirstIfNone();
    Changed(TUiProperty::Menu);
}

void TForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

bool TForm::CloseQuery() {
    if (formStyle_ == fsMDIForm) {
        std::vector<TForm*> children = mdiChildren_;
        for (TForm* child : children)
            if (!child->CloseQuery()) return false;
    }
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close() {
    if (modal_ && !working_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = formStyle_ == fsMDIChild ? caMinimize : caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application()->MainForm() == this) {
        Application()->Terminate();
    } else if (action == caHide) {
        Hide();
    } else if (action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        // The window goes at once, and the keyboard with it to the window that takes it next;
        // the form is freed once the input under way has been handled (which, in a loop of a box
        // or a dialog that an earlier input opened, may still go on for a while).
        Hide();
        Release();
    }
}

void TForm::Release() { Application()->ScheduleRelease(this); }

int TForm::ShowModal() {
    AfterConstruction();
    if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
    modal_ = true;
    modalEnded_ = false;
    Application()->PushModal(this);
    auto finish = [this] {
        modal_ = false;
        Application()->PopModal(this);
        if (Visible()) Hide();
    };
    try {
        Show();
        modalResult_ = mrNone;
        UiBackend().RunModalLoop(*this);
        if (!modalEnded_) {
            // The loop ended without a result (the application is terminating).
            modalResult_ = mrCancel;
            modalEnded_ = true;
        }
    } catch (...) {
        finish();
        throw;
    }
    int result = modalResult_;
    finish();
    return result;
}

void TForm::ShowWhileWorking() {
    AfterConstruction();
    if (Visible() || modal_) return;
    // Modal for the windows (they take no input meanwhile), but no modal loop of its own: the
    // modal form that runs its loop underneath stays the one whose result counts.
    modal_ = true;
    working_ = true;
    modalEnded_ = false;
    modalResult_ = mrNone;
    Show();
}

void TForm::EndShowWhileWorking() {
    if (!working_) return;
    modal_ = false;
    working_ = false;
    if (Visible()) Hide();
}

void TForm::CheckModalEnd() {
    if (!modal_ || modalEnded_) return;
    if (Application()->Terminated()) modalResult_ = mrCancel;
    if (modalResult_ == mrNone) return;
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone) {
        modalResult_ = mrNone;
        return;
    }
    modalEnded_ = true;
    if (action == caFree) Release();
}

// ---- MDI ----

TForm* TForm::MDIChildren(int index) const {
    if (index < 0 || index >= int(mdiChildren_.size())) return nullptr;
    return mdiChildren_[size_t(index)];
}

TForm* TForm::ActiveMDIChild() const {
    for (TForm* c : mdiChildren_)
        if (c->Visible()) return c->active_ ? c : nullptr;
    return nullptr;
}

TUiRect TForm::MDIClientRect() const {
    TUiRect area{0, 0, ClientWidth(), ClientHeight()};
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->Visible() || dynamic_cast<const TForm*>(c)) continue;
        switch (c->Align()) {
        case alTop: area.Top = std::max(area.Top, c->Top() + c->Height()); break;
        case alBottom: area.Bottom = std::min(area.Bottom, c->Top()); break;
        case alLeft: area.Left = std::max(area.Left, c->Left() + c->Width()); break;
        case alRight: area.Right = std::min(area.Right, c->Left()); break;
        default: break;
        }
    }
    area.Right = std::max(area.Left, area.Right);
    area.Bottom = std::max(area.Top, area.Bottom);
    return area;
}

// How far each cascaded child lies below and right of the one before: its title bar and the
// border above it, so that every title stays in sight.
int TForm::TitleBarStep() const {
    const TSize frame = UiBackend().MdiChildFrame();
    return std::max(1, frame.cy - frame.cx / 2);
}

// A child that was given no place of its own opens where the platform puts a new child: a title
// bar below and right of the last one, on the first such place no other child takes, from the
// top left again where the window would leave the area; it fits the area from there. A child
// shown maximised keeps that place for when it is restored.
void TForm::PlaceMDIChild() {
    const TForm* frame = mdiFrame_;
    if (!frame) return;
    TUiRect place = windowState_ == wsNormal ? BoundsRect() : restoreBounds_;
    if (place.Left != 0 || place.Top != 0) return;
    const TUiRect area = frame->MDIClientRect();
    if (area.Width() <= 0 || area.Height() <= 0) return;
    const int step = frame->TitleBarStep();
    // In a small area a window gives up some of its size for its place, down to half the area.
    const int minWidth = std::min(place.Width(), area.Width() / 2);
    const int minHeight = std::min(place.Height(), area.Height() / 2);
    const int slots = std::max(1, std::min((area.Width() - minWidth) / step, (area.Height() - minHeight) / step) + 1);
    int others = 0;
    const auto taken = [&](int slot) {
        for (const TForm* c : frame->mdiChildren_) {
            if (c == this || !c->Visible()) continue;
            const TUiRect r = c->windowState_ == wsNormal ? c->BoundsRect() : c->restoreBounds_;
            if (r.Left == slot * step && r.Top == slot * step) return true;
        }
        return false;
    };
    for (const TForm* c : frame->mdiChildren_)
        if (c != this && c->Visible()) ++others;
    int slot = 0;
    while (slot < slots && taken(slot)) ++slot;
    if (slot == slots) slot = others % slots;
    const int at = slot * step;
    const int width = std::max(minWidth, std::min(place.Width(), area.Width() - at));
    const int height = std::max(minHeight, std::min(place.Height(), area.Height() - at));
    place = {at, at, at + width, at + height};
    if (windowState_ == wsNormal)
        SetBounds(place.Left, place.Top, place.Width(), place.Height());
    else
        restoreBounds_ = place;
}

TUiRect TForm::MDIIconSlot(const TForm* child) const {
    const TUiRect area = MDIClientRect();
    const int width = 160, height = TitleBarStep();
    int x = 0, y = area.Height() - height;
    for (const TForm* c : mdiChildren_) {
        if (c == child || !c->Visible() || c->WindowState() != wsMinimized) continue;
        if (c->Top() == y && c->Left() + c->Width() > x) x = c->Left() + c->Width();
    }
    if (x + width > area.Width() && x > 0) {
        x = 0;
        y -= height;
    }
    return {x, y, x + width, y + height};
}

TSize TForm::UsableSize(int width) const {
    (void)width;
    return TSize(0, 0);
}

void TForm::Cascade() {
    std::vector<TForm*> wins;
    for (TForm* c : mdiChildren_)
        if (c->Visible() && c->WindowState() != wsMinimized) wins.push_back(c);
    if (wins.empty()) return;
    const TUiRect area = MDIClientRect();
    const int step = TitleBarStep();
    const int n = int(wins.size());
    // As many steps in one run as leave every window the room it needs (at least half the area);
    // the next window begins a run of its own at the top left.
    int run = n;
    const auto sizeFor = [&](int count) {
        return TUiRect{0, 0, std::max(area.Width() - step * (count - 1), area.Width() / 2),
                       std::max(area.Height() - step * (count - 1), area.Height() / 2)};
    };
    const auto usable = [&](int count) {
        const TUiRect size = sizeFor(count);
        for (const TForm* c : wins) {
            const TSize need = c->UsableSize(size.Width());
            if (size.Width() < need.cx || size.Height() < need.cy) return false;
        }
        return true;
    };
    while (run > 1 && !usable(run)) --run;
    const TUiRect size = sizeFor(run);
    // Back-most first, so the active child ends up last and on top.
    for (int i = 0; i < n; ++i) {
        TForm* c = wins[size_t(n - 1 - i)];
        if (c->WindowState() == wsMaximized) c->SetWindowState(wsNormal);
        const int at = (i % run) * step;
        c->SetBounds(at, at, size.Width(), size.Height());
    }
}

int TForm::Tile() {
    std::vector<TForm*> wins;
    for (TForm* c : mdiChildren_)
        if (c->Visible() && c->WindowState() != wsMinimized) wins.push_back(c);
    if (wins.empty()) return 0;
    const TUiRect area = MDIClientRect();
    // Minimised children keep their row of icons at the bottom.
    int bottom = area.Height();
    for (TForm* c : mdiChildren_)
        if (c->Visible() && c->WindowState() == wsMinimized) bottom = std::min(bottom, c->Top());
    if (bottom < area.Height() / 2) bottom = area.Height();
    const int width = area.Width(), n = int(wins.size());
    const bool sideBySide = tileMode_ == tbVertical;
    // A shape of `lines` lines (rows side by side, columns one above another) with up to `across`
    // windows in each: the narrowest and lowest tile of the first `count` windows (the ones made
    // active last) leaves each of them the room it needs.
    const auto fits = [&](int count, int lines, int across) {
        const int tileWidth = sideBySide ? width / across : width / lines;
        const int tileHeight = sideBySide ? bottom / lines : bottom / across;
        for (int i = 0; i < count; ++i) {
            const TSize need = wins[size_t(i)]->UsableSize(tileWidth);
            if (tileWidth < need.cx || tileHeight < need.cy) return false;
        }
        return true;
    };
    // The fewest lines that tile them all; else as many windows as have room in any shape.
    int count = n, lines = 1;
    const auto shapeFor = [&](int c) {
        for (int l = 1; l <= c; ++l)
            if (fits(c, l, (c + l - 1) / l)) return l;
        return 0;
    };
    for (count = n; count > 0; --count)
        if ((lines = shapeFor(count)) > 0) break;
    const bool roomless = count == 0;
    if (roomless) {
        // The area has no room for even one window to be of use: all of them in one line, as
        // much as there is.
        count = n;
        lines = 1;
    }
    const int across = (count + lines - 1) / lines;
    for (int i = 0; i < count; ++i) {
        TForm* c = wins[size_t(i)];
        if (c->WindowState() == wsMaximized) c->SetWindowState(wsNormal);
        const int line = i / across, place = i % across;
        const int inLine = std::min(across, count - line * across);   // the last line may hold fewer
        if (sideBySide) {
            const int h = bottom / lines, w = width / inLine;
            const int top = line * h, left = place * w;
            c->SetBounds(left, top, place == inLine - 1 ? width - left : w, line == lines - 1 ? bottom - top : h);
        } else {
            const int w = width / lines, h = bottom / inLine;
            const int left = line * w, top = place * h;
            c->SetBounds(left, top, line == lines - 1 ? width - left : w, place == inLine - 1 ? bottom - top : h);
        }
    }
    // Those without room lie cascaded behind the tiles, where Ctrl+F6 and the Window menu reach them.
    const int step = TitleBarStep();
    for (int i = count; i < n; ++i) {
        TForm* c = wins[size_t(i)];
        if (c->WindowState() == wsMaximized) c->SetWindowState(wsNormal);
        const int at = (i - count) * step;
        c->SetBounds(at, at, std::max(width - at, width / 2), std::max(bottom - at, bottom / 2));
    }
    return roomless ? 0 : count;
}

void TForm::ArrangeIcons() {
    const TUiRect area = MDIClientRect();
    int x = 0, y = area.Height();
    int rowHeight = 0;
    // In the order the children were last active, each at its own size, in rows from the bottom.
    for (TForm* c : mdiChildren_) {
        if (!c->Visible() || c->WindowState() != wsMinimized) continue;
        if (x > 0 && x + c->Width() > area.Width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, c->Height());
        c->SetBounds(x, y - c->Height(), c->Width(), c->Height());
        x += c->Width();
    }
}

void TForm::Next() {
    if (UiBackend().RequestMdiNext(*this, true)) return;
    std::vector<TForm*> visible;
    for (TForm* c : mdiChildren_)
        if (c->Visible()) visible.push_back(c);
    if (visible.size() < 2) return;
    TForm* current = visible.front();
    ActivateMDIChild(visible[1]);
    auto& list = mdiChildren_;
    list.erase(std::remove(list.begin(), list.end(), current), list.end());
    list.push_back(current);
}

void TForm::Previous() {
    if (UiBackend().RequestMdiNext(*this, false)) return;
    TForm* last = nullptr;
    for (TForm* c : mdiChildren_)
        if (c->Visible()) last = c;
    if (last) ActivateMDIChild(last);
}

std::vector<TMenuItem*> TForm::MergedMenuItems() const {
    std::vector<TMenuItem*> items;
    TForm* child = ActiveMDIChild();
    TMainMenu* childMenu = child ? child->Menu() : nullptr;
    std::vector<int> childGroups;
    if (childMenu)
        for (int i = 0; i < childMenu->Items()->Count(); ++i) childGroups.push_back(childMenu->Items()->Items(i)->GroupIndex());
    if (menu_) {
        for (int i = 0; i < menu_->Items()->Count(); ++i) {
            TMenuItem* item = menu_->Items()->Items(i);
            if (std::find(childGroups.begin(), childGroups.end(), item->GroupIndex()) == childGroups.end())
                items.push_back(item);
        }
    }
    if (childMenu)
        for (int i = 0; i < childMenu->Items()->Count(); ++i) items.push_back(childMenu->Items()->Items(i));
    std::stable_sort(items.begin(), items.end(),
                     [](const TMenuItem* a, const TMenuItem* b) { return a->GroupIndex() < b->GroupIndex(); });
    items.erase(std::remove_if(items.begin(), items.end(), [](const TMenuItem* m) { return !m->Visible(); }),
                items.end());
    return items;
}

bool TForm::IsShortCut(TKeyCode key, TShiftState shift) {
    if (formStyle_ == fsMDIForm) {
        // The merged bar: the active child's menus take part.
        if (TForm* child = ActiveMDIChild(); child && child->menu_ && child->menu_->IsShortCut(key, shift)) return true;
    }
    if (menu_ && menu_->IsShortCut(key, shift)) return true;
    for (TActionList* list : TActionList::All())
        if (list->Owner() == this && list->IsShortCut(key, shift)) return true;
    if (mdiFrame_) return mdiFrame_->IsShortCut(key, shift);
    return false;
}

void TForm::DropFiles(const std::vector<std::string>& files) {
    if (OnDropFiles) OnDropFiles(this, files);
}

void TForm::PaintOn(TCanvas& canvas) {
    canvas_ = &canvas;
    try {
        if (OnPaint) OnPaint(this);
    } catch (...) {
        canvas_ = nullptr;
        throw;
    }
    canvas_ = nullptr;
}

void TForm::Notification(TComponent* component, bool removing) {
    if (removing) {
        if (component == activeControl_) activeControl_ = nullptr;
        if (component == focusRedirect_) focusRedirect_ = nullptr;
        if (component == menu_) {
            menu_ = nullptr;
            Changed(TUiProperty::Menu);
        }
        if (auto* f = dynamic_cast<TForm*>(component); f) {
            mdiChildren_.erase(std::remove(mdiChildren_.begin(), mdiChildren_.end(), f), mdiChildren_.end());
        }
    }
    TWinControl::Notification(component, removing);
}
