/*
 * Keeps the state and behaviour of the controls beyond the basic ones: values with a range, pages,
 * status panels, and bars that lay out buttons or bands. A setter typically brings its value into
 * range, stores it and then calls Changed with the property concerned. The User methods stand for
 * input: they ask or tell the event handlers and then go through the same setters as code does.
 * Page controls and tool bars keep no list of pages or buttons but scan their child controls, so
 * child order decides every index. Pointers to other components are cleared in Notification when
 * the component goes away, and progress made off the window thread is posted to it.
 */
#include "platform/ui/ext_controls.h"

#include <algorithm>
#include <stdexcept>

#include "platform/graphics/picture.h"
#include "platform/ui/actions.h"
#include "platform/ui/backend.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/window_thread.h"

// ---- up-down ----

TUpDown::TUpDown(TComponent* Owner) : TWinControl(Owner) {
    SetTabStop(false);
    SetBounds(0, 0, 17, 21);
}

void TUpDown::SetPosition(int v) {
    // std::clamp needs its lower bound first, so the two ends are sorted here; a range that is
    // briefly upside down, as when Min is raised before Max, is still well defined.
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (v == position_) return;
    position_ = v;
    Changed(TUiProperty::Position);
    UpdateAssociate();
}

void TUpDown::SetAssociate(TWinControl* c) {
    if (associate_) associate_->RemoveFreeNotification(this);
    associate_ = c;
    // The free notification lets Notification drop the pointer when the associate goes first. The
    // associate takes the current position as its text at once, without waiting for a move.
    if (c) {
        c->FreeNotification(this);
        UpdateAssociate();
    }
}

void TUpDown::UpdateAssociate() {
    if (associate_) associate_->SetText(std::to_string(position_));
}

// With the range 0 to 100, increment 1 and position 100, a press up gives 101, which becomes 0
// with Wrap and stays 100 without. OnClickButton fires even when the position could not move; a
// refusal in OnChanging stops both.
void TUpDown::UserClick(bool up) {
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    int next = position_ + (up ? increment_ : -increment_);
    if (next > max_) next = wrap_ ? min_ : max_;
    if (next < min_) next = wrap_ ? max_ : min_;
    SetPosition(next);
    if (OnClickButton) OnClickButton(this, up ? btNext : btPrev);
}

void TUpDown::Notification(TComponent* component, bool removing) {
    if (removing && component == associate_) associate_ = nullptr;
    TWinControl::Notification(component, removing);
}

// ---- scroll bar and box ----

TScrollBar::TScrollBar(TComponent* Owner) : TWinControl(Owner) { SetBounds(0, 0, 121, 17); }

void TScrollBar::SetPosition(int v) { SetParams(v, min_, max_); }

void TScrollBar::SetParams(int position, int min, int max) {
    // Checked before anything is stored, so a refused call leaves the old range and position
    // whole; std::clamp below also relies on min not being above max.
    if (max < min) throw std::invalid_argument("Scroll bar property out of range");
    position = std::clamp(position, min, max);
    // Compared after clamping and before storing: at position 30, a call with position 50 and
    // range 0 to 30 ends at 30 again and fires no OnChange, though the new range is still
    // announced.
    bool moved = position != position_;
    min_ = min;
    max_ = max;
    position_ = position;
    Changed(TUiProperty::Position);
    if (moved && OnChange) OnChange(this);
}

// The position parameter counts only for scPosition and scTrack; the other codes work from the
// current position. scEndScroll moves nothing but still reaches OnScroll.
void TScrollBar::UserScroll(TScrollCode code, int position) {
    int pos = position_;
    switch (code) {
    case scLineUp: pos -= smallChange_; break;
    case scLineDown: pos += smallChange_; break;
    case scPageUp: pos -= largeChange_; break;
    case scPageDown: pos += largeChange_; break;
    case scPosition:
    case scTrack: pos = position; break;
    case scTop: pos = min_; break;
    case scBottom: pos = max_; break;
    case scEndScroll: break;
    }
    pos = std::clamp(pos, min_, max_);
    if (OnScroll) OnScroll(this, code, pos);
    // Clamps once more, so a position that OnScroll pushed out of range is brought back, and fires
    // OnChange only if the bar really moved.
    SetPosition(pos);
}

TScrollBox::TScrollBox(TComponent* Owner) : TWinControl(Owner) {
    SetTabStop(false);
    SetBounds(0, 0, 185, 41);
}

// ---- paint box and image ----

TPaintBox::TPaintBox(TComponent* Owner) : TGraphicControl(Owner) { SetBounds(0, 0, 105, 105); }

void TPaintBox::PaintOn(TCanvas& canvas) {
    canvas_ = &canvas;
    try {
        if (OnPaint) OnPaint(this);
    } catch (...) {
        // The canvas belongs to the caller, so the pointer is dropped on the way out of a throwing
        // handler too; otherwise Canvas() would go on returning it after the paint.
        canvas_ = nullptr;
        throw;
    }
    canvas_ = nullptr;
}

TImage::TImage(TComponent* Owner) : TGraphicControl(Owner) { SetBounds(0, 0, 105, 105); }
// Defined here because picture_ is a unique_ptr to a type the header only declares, and deleting
// it needs the full type from picture.h.
TImage::~TImage() = default;

void TImage::SetPictureSize(int w, int h) {
    picWidth_ = w;
    picHeight_ = h;
    // An empty picture leaves the control's bounds alone, so it does not shrink to nothing.
    if (autoSize_ && w > 0 && h > 0) SetBounds(Left(), Top(), w, h);
}

// ---- pages ----

TTabSheet::TTabSheet(TComponent* Owner) : TWinControl(Owner) { SetTabStop(false); }

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

void TTabSheet::SetPageControl(TPageControl* pages) {
    // The parent comes first, since SetActivePage ignores a sheet that is not yet a child of the
    // page control. The first sheet added becomes the active one and later ones start hidden.
    SetParent(pages);
    if (pages) {
        SetAlign(alClient);
        if (!pages->ActivePage())
            pages->SetActivePage(this);
        else
            InitVisible(false);
    }
}

int TTabSheet::PageIndex() const {
    TPageControl* pages = PageControl();
    if (!pages) return -1;
    for (int i = 0; i < pages->PageCount(); ++i)
        if (pages->Pages(i) == this) return i;
    return -1;
}

TPageControl::TPageControl(TComponent* Owner) : TWinControl(Owner) { SetBounds(0, 0, 289, 193); }

int TPageControl::PageCount() const {
    int n = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (dynamic_cast<TTabSheet*>(Controls(i))) ++n;
    return n;
}

TTabSheet* TPageControl::Pages(int index) const {
    int n = 0;
    // The counter advances only for tab sheets, as the cast is tested first, so other children do
    // not use up an index. Sheets with hidden tabs do count.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* t = dynamic_cast<TTabSheet*>(Controls(i)); t && n++ == index) return t;
    return nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (page == active_ || (page && page->Parent() != this)) return;
    TTabSheet* old = active_;
    // Set before the events, so that OnHide and OnShow handlers already see the new page as
    // ActivePage.
    active_ = page;
    if (old) {
        old->SetVisible(false);
        if (old->OnHide) old->OnHide(old);
    }
    if (page) {
        page->SetVisible(true);
        if (page->OnShow) page->OnShow(page);
    }
    Changed(TUiProperty::ItemIndex);
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

// An index without a page gives null, which hides the current page and leaves none active.
void TPageControl::SetActivePageIndex(int index) { SetActivePage(Pages(index)); }

void TPageControl::UserSelect(int index) {
    TTabSheet* page = Pages(index);
    if (!page || page == active_ || !page->TabVisible()) return;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    SetActivePage(page);
    if (OnChange) OnChange(this);
}

void TPageControl::SelectNextPage(bool forward) {
    const int n = PageCount();
    const int from = ActivePageIndex();
    for (int step = 1; step < n; ++step) {
        // Adding n keeps the sum from going negative before the remainder. With 3 pages, forward
        // from page 2 gives (2 + 1 + 3) % 3 = 0, and backward from page 0 gives (0 + 2 + 3) % 3 =
        // 2. With no active page the search starts at the first page going forward and at the last
        // going back.
        const int i = ((from < 0 ? (forward ? -1 : 0) : from) + (forward ? step : n - step) + n) % n;
        if (Pages(i)->TabVisible()) {
            // The search ends at the first page whose tab shows, even if OnChanging then refuses
            // it.
            UserSelect(i);
            break;
        }
    }
    // A control on the page turned away no longer takes the keys: the tabs do.
    if (TForm* form = ParentForm(); form && form->ActiveControl() && !form->ActiveControl()->Showing() && CanFocus())
        form->FocusControl(this);
}

void TPageControl::KeyDown(TKeyCode& key, TShiftState shift) {
    // The inherited handling gets the key by reference and runs first, so a key it clears no
    // longer turns the page.
    TWinControl::KeyDown(key, shift);
    if ((key == VK_LEFT || key == VK_RIGHT) && !(shift & (ssShift | ssCtrl | ssAlt))) SelectNextPage(key == VK_RIGHT);
}

void TPageControl::Notification(TComponent* component, bool removing) {
    if (removing && component == active_) active_ = nullptr;
    TWinControl::Notification(component, removing);
}

// ---- date-time, progress, track ----

TDateTimePicker::TDateTimePicker(TComponent* Owner) : TWinControl(Owner) {
    SetBounds(0, 0, 186, 21);
    // A zeroed tm has day 0, which is no date; with these two fields the picker starts at 1
    // January 2000.
    value_.tm_year = 100;
    value_.tm_mday = 1;
}

void TDateTimePicker::SetDateTime(const std::tm& value) {
    value_ = value;
    Changed(TUiProperty::Text);
}

void TDateTimePicker::UserSet(const std::tm& value) {
    SetDateTime(value);
    if (OnChange) OnChange(this);
}

TProgressBar::TProgressBar(TComponent* Owner) : TWinControl(Owner) {
    SetTabStop(false);
    SetBounds(0, 0, 150, 16);
}

void TProgressBar::Place(int v, bool rangeChanged) {
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (v == position_ && !rangeChanged) return;
    if (v != position_) {
        position_ = v;
        Changed(TUiProperty::Position);
    }
    // Reached for a new range even when the position stayed, so that a forwarding bar passes on
    // the range as well.
    Moved();
}

TForwardedProgressBar::TForwardedProgressBar(TProgressBar* shown)
    : TProgressBar(nullptr), shownSerial_(shown ? shown->Serial() : 0), shown_(shown) {
    // The position is copied last, because each range setter clamps against a half-set range. For
    // a bar of 200 to 300 at 250, SetMin moves the position to 100, SetMax to 200, and only
    // SetPosition brings it to 250. Moved already runs here, but live_ is still false, so nothing
    // is posted back.
    if (shown) {
        SetMin(shown->Min());
        SetMax(shown->Max());
        SetPosition(shown->Position());
    }
    live_ = true;
}

// The custom deleter carries the rule about the freeing thread with the pointer, so holders need
// not know it: on the window thread the bar is freed at once, elsewhere the freeing is posted.
std::shared_ptr<TProgressBar> TForwardedProgressBar::For(TProgressBar* shown) {
    return std::shared_ptr<TProgressBar>(new TForwardedProgressBar(shown), [](TProgressBar* bar) {
        if (IsWindowThread())
            TComponent::Free(bar);
        else
            PostToWindow([bar] { TComponent::Free(bar); });
    });
}

void TForwardedProgressBar::Moved() {
    if (!live_) return;
    // Captures values and not this, so the posted call may run after the forwarding bar itself is
    // gone.
    PostToWindow([shown = shown_, serial = shownSerial_, min = Min(), max = Max(), position = Position()] {
        // The pointer is not followed until Exists has matched it with the serial taken at
        // construction; the window's bar may have been freed while the call waited.
        if (!shown || !TComponent::Exists(shown, serial)) return;
        shown->SetMin(min);
        shown->SetMax(max);
        shown->SetPosition(position);
    });
}

void TProgressBar::StepIt() {
    int next = position_ + step_;
    // From 95 with step 10 and range 0 to 100, next is 105, which becomes 0 + 5 = 5.
    if (next > max_) next = min_ + (next - max_);  // wraps as the platform's bar does
    SetPosition(next);
}

void TTrackBar::SetPosition(int v) {
    // SetMin and SetMax come through here too, so narrowing the range can fire OnChange: at
    // position 8, SetMax(5) moves to 5 and fires.
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (v == position_) return;
    position_ = v;
    Changed(TUiProperty::Position);
    if (OnChange) OnChange(this);
}

// ---- status bar ----

void TStatusPanel::SetWidth(int w) {
    width_ = w;
    bar_->PanelChanged();
}

void TStatusPanel::SetText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    bar_->PanelChanged();
}

void TStatusPanel::SetAlignment(TAlignment a) {
    alignment_ = a;
    bar_->PanelChanged();
}

TStatusBar::TStatusBar(TComponent* Owner) : TWinControl(Owner) {
    SetTabStop(false);
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

TStatusPanel& TStatusBar::Panels(int index) {
    if (index < 0 || index >= PanelCount()) throw std::out_of_range("Status bar panel index out of bounds (" + std::to_string(index) + ")");
    return *panels_[size_t(index)];
}

TStatusPanel& TStatusBar::AddPanel() {
    if (PanelCount() >= MaxPanels) throw std::length_error("A status bar holds at most 8 panels");
    // Panels are held by pointer, so a reference returned here stays valid as more are added,
    // until ClearPanels or the bar's end destroys the panel.
    panels_.emplace_back(new TStatusPanel(this));
    PanelChanged();
    return *panels_.back();
}

void TStatusBar::ClearPanels() {
    panels_.clear();
    PanelChanged();
}

// ---- tool bar ----

TToolButton::TToolButton(TComponent* Owner) : TGraphicControl(Owner) { SetBounds(0, 0, 23, 22); }

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

int TToolButton::Index() const {
    TToolBar* bar = ToolBar();
    if (!bar) return -1;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i) == this) return i;
    return -1;
}

void TToolButton::SetStyle(TToolButtonStyle s) {
    style_ = s;
    // Set before the layout, because ButtonWidthFor keeps the own width of separators and
    // dividers.
    if (s == tbsSeparator || s == tbsDivider) SetWidth(8);
    if (TToolBar* bar = ToolBar()) bar->LayoutButtons();
    Changed(TUiProperty::Other);
}

void TToolButton::SetParent(TWinControl* parent) {
    // The inherited call must come first: ToolBar() reads the parent, and the button has to be
    // among the bar's children to be laid out.
    TGraphicControl::SetParent(parent);
    if (TToolBar* bar = ToolBar()) bar->LayoutButtons();
}

void TToolButton::SetDown(bool down) {
    if (down == down_) return;
    if (!down && grouped_ && !allowAllUp_) return;  // a grouped button is released by pressing another
    down_ = down;
    Changed(TUiProperty::State);
    if (!down || !grouped_ || !ToolBar()) return;
    // Grouped check buttons next to each other (without separators between) release each other.
    TToolBar* bar = ToolBar();
    int me = Index();
    // Returns whether the walk may go on, so a button that is already up does not end the group.
    // It writes down_ directly because SetDown(false) refuses to release a grouped button. With a
    // separator at index 2, pressing button 4 releases button 3 but leaves 0 and 1 alone.
    auto release = [&](int i) {
        TToolButton* b = bar->Buttons(i);
        if (!b || !b->grouped_ || b->style_ != tbsCheck) return false;
        if (b->down_) {
            b->down_ = false;
            b->Changed(TUiProperty::State);
        }
        return true;
    };
    for (int i = me - 1; i >= 0 && release(i); --i) {
    }
    for (int i = me + 1; i < bar->ButtonCount() && release(i); ++i) {
    }
}

// The state flips before the inherited click, so handlers see the new one. A pressed grouped
// button without AllowAllUp stays down, yet the click still goes through.
void TToolButton::Click() {
    if (style_ == tbsCheck) {
        if (!down_)
            SetDown(true);
        else if (!grouped_ || allowAllUp_)
            SetDown(false);
    }
    TGraphicControl::Click();
}

void TToolButton::ApplyActionProperties() {
    TGraphicControl::ApplyActionProperties();
    if (!Action()) return;
    const bool imageChanged = imageIndex_ != Action()->ImageIndex();
    imageIndex_ = Action()->ImageIndex();
    if (style_ == tbsCheck) down_ = Action()->Checked();
    // The image index also decides whether a caption shows, and so how wide the button is.
    if (TToolBar* bar = ToolBar(); bar && imageChanged) bar->LayoutButtons();
}

void TToolButton::SetImageIndex(int i) {
    if (i == imageIndex_) return;
    imageIndex_ = i;
    Changed(TUiProperty::Picture);
    if (TToolBar* bar = ToolBar()) bar->LayoutButtons();
}

bool TToolButton::ShowsCaption() const {
    const TToolBar* bar = ToolBar();
    if (!bar || style_ == tbsSeparator || style_ == tbsDivider || Caption().empty()) return false;
    return bar->ShowCaptions() || imageIndex_ < 0 || !bar->Images();
}

void TToolButton::TextChanged() {
    TGraphicControl::TextChanged();
    if (TToolBar* bar = ToolBar()) bar->LayoutButtons();
}

TToolBar::TToolBar(TComponent* Owner) : TWinControl(Owner) {
    SetTabStop(false);
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
}

int TToolBar::ButtonCount() const {
    int n = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
    return n;
}

TToolButton* TToolBar::Buttons(int index) const {
    int n = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && n++ == index) return b;
    return nullptr;
}

namespace {
// Room beside a caption for the button's frame and a little air, so that no letter touches it.
constexpr int kToolButtonTextRoom = 12;
// Room above and below the rows of a bar that sizes itself.
constexpr int kToolBarEdges = 4;
} // namespace

int TToolBar::ButtonWidthFor(const TToolButton& button) const {
    if (button.Style() == tbsSeparator || button.Style() == tbsDivider) return button.Width();
    if (!button.ShowsCaption()) return buttonWidth_;
    // Measured in the face the backend really shows, so that the real window never cuts it.
    const int text = UiBackend().ControlTextExtent(button.EffectiveFont(), button.Caption()).cx;
    // A caption 40 wide gives 40 + 12 = 52, while one 5 wide gives 17 and falls back to the
    // default width of 23.
    return std::max(buttonWidth_, text + kToolButtonTextRoom);
}

void TToolBar::LayoutButtons() {
    // Placing buttons can lead back here, and a nested pass would move them under the running one.
    if (laying_) return;
    laying_ = true;
    const int room = ClientWidth();
    int x = 0, y = 0, rows = 1;
    // The buttons in one pass over the controls: a bar is laid out again as each button comes.
    for (int i = 0; i < ControlCount(); ++i) {
        auto* b = dynamic_cast<TToolButton*>(Controls(i));
        if (!b || !b->Visible()) continue;
        const int w = ButtonWidthFor(*b);
        // The test on x keeps a button wider than the bar from leaving an empty row above it, and
        // a bar without width does not wrap. In a room of 60, buttons of 23 go to 0 and 23; the
        // third would end at 69, so it starts row 2.
        if (wrapable_ && room > 0 && x > 0 && x + w > room) {
            x = 0;
            y += buttonHeight_;
            ++rows;
        }
        b->SetBounds(x, y, w, buttonHeight_);
        x += w;
    }
    rows_ = rows;
    laying_ = false;
    // Two rows of 22 need 48 with the edges. The flag is already cleared, so a resize that follows
    // may lay out again; the height then matches and it ends there.
    if (autoSize_ && Height() != rows * buttonHeight_ + kToolBarEdges) {
        SetHeight(rows * buttonHeight_ + kToolBarEdges);
        if (auto* bands = dynamic_cast<TCoolBar*>(Parent())) bands->FitToBands();
    }
}

// Counts rows by the same rule as LayoutButtons but moves nothing, so the two loops must be
// changed together.
int TToolBar::HeightAt(int width) const {
    if (!wrapable_ || !autoSize_) return Height();
    int x = 0, rows = 1;
    for (int i = 0; i < ControlCount(); ++i) {
        const auto* b = dynamic_cast<const TToolButton*>(Controls(i));
        if (!b || !b->Visible()) continue;
        const int w = ButtonWidthFor(*b);
        if (width > 0 && x > 0 && x + w > width) {
            x = 0;
            ++rows;
        }
        x += w;
    }
    return rows * buttonHeight_ + kToolBarEdges;
}

void TToolBar::Resize() {
    LayoutButtons();
    TWinControl::Resize();
}

// ---- cool bar, splitter ----

TCoolBar::TCoolBar(TComponent* Owner) : TWinControl(Owner) {
    SetTabStop(false);
    SetAlign(alTop);
}

TCoolBar::TCoolBand& TCoolBar::Bands(int index) {
    if (index < 0 || index >= BandCount()) throw std::out_of_range("Cool bar band index out of bounds (" + std::to_string(index) + ")");
    return bands_[size_t(index)];
}

// Bands are stored by value, so the returned reference holds only until the next AddBand, which
// may move them all.
TCoolBar::TCoolBand& TCoolBar::AddBand(TWinControl* control) {
    bands_.push_back({});
    bands_.back().Control = control;
    if (control) {
        control->SetParent(this);
        control->FreeNotification(this);
    }
    Changed(TUiProperty::Other);
    return bands_.back();
}

void TCoolBar::FitToBands() {
    if (!autoSize_) return;
    // Tops and heights are read below, so the children must be in place first.
    AlignControls();
    // As tall as the bands it shows, so that a bar that wraps into more rows pushes the
    // window's other controls down rather than lying over them.
    int bottom = -1;
    for (int i = 0; i < ControlCount(); ++i)
        if (TControl* c = Controls(i); c->Visible()) bottom = std::max(bottom, c->Top() + c->Height());
    // The difference between Height and ClientHeight is the frame, which is kept: height 30,
    // client height 26 and bottom 48 give 52. The comparison also ends the round trip through
    // Resize once the bar fits, and with no visible child the height is left as it is.
    if (bottom >= 0 && bottom != ClientHeight()) SetHeight(Height() - ClientHeight() + bottom);
}

void TCoolBar::Resize() {
    TWinControl::Resize();
    FitToBands();
}

void TCoolBar::Notification(TComponent* component, bool removing) {
    if (removing)
        for (auto& b : bands_)
            if (b.Control == component) b.Control = nullptr;
    TWinControl::Notification(component, removing);
}

