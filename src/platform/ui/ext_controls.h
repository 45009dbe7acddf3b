#pragma once
// The other controls: up-down, scroll bar and scroll box, paint box and image, page control,
// date-time picker, progress and track bars, status bar, tool bar, cool bar and splitter.
// Setting a position in code fires OnChange where the platform does (scroll bar, track bar) and
// nothing where it does not (up-down, page control, date-time picker).
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/strings.h"

class TCanvas;
class TImageList;
class TPicture;

enum TUDBtnType { btNext, btPrev };
using TUDClickEvent = std::function<void(TComponent* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TComponent* Sender, bool& AllowChange)>;

class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* Owner);
    const char* ClassName() const override { return "TUpDown"; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetMin(int v) { min_ = v; SetPosition(position_); }
    void SetMax(int v) { max_ = v; SetPosition(position_); }
    int Position() const;   // the tests' own
    void SetPosition(int v);  // clamped; fires nothing, the associate's text follows
    int Increment() const { return increment_; }
    void SetIncrement(int v) { increment_ = v; }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool v) { wrap_ = v; }
    TWinControl* Associate() const { return associate_; }
    void SetAssociate(TWinControl* c);
    TUDChangingEvent OnChanging;
    TUDClickEvent OnClickButton;  // the platform's OnClick(Sender, Button)
    // A press of one of the arrows: OnChanging may refuse, else the position moves and OnClick fires.
    void UserClick(bool up);
    void Notification(TComponent* component, bool removing) override;

private:
    void UpdateAssociate();
    int min_ = 0, max_ = 100, position_ = 0, increment_ = 1;
    bool wrap_ = false;
    TWinControl* associate_ = nullptr;
};

class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TComponent* Owner);
    const char* ClassName() const override { return "TScrollBar"; }
    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind k) { kind_ = k; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetPosition(int v);  // clamped; a change fires OnChange
    void SetParams(int position, int min, int max);
    int SmallChange() const { return smallChange_; }
    void SetSmallChange(int v) { smallChange_ = v; }
    int LargeChange() const { return largeChange_; }
    void SetLargeChange(int v) { largeChange_ = v; }
    int PageSize() const { return pageSize_; }
    void SetPageSize(int v) { pageSize_ = v; }
    TNotifyEvent OnChange;
    TScrollEvent OnScroll;
    // The user scrolls: OnScroll (which may adjust the position), then the position, then OnChange.
    void UserScroll(TScrollCode code, int position);

private:
    TScrollBarKind kind_ = sbHorizontal;
    int min_ = 0, max_ = 100, position_ = 0, smallChange_ = 1, largeChange_ = 1, pageSize_ = 0;
};

// A scrolling container; its own scroll bars can be hidden when the owner scrolls by itself.
class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* Owner);
    const char* ClassName() const override { return "TScrollBox"; }
    int HorzPosition() const { return horzPos_; }
    int VertPosition() const { return vertPos_; }
    void SetHorzPosition(int v) { horzPos_ = v; Changed(TUiProperty::Position); }
    void SetVertPosition(int v) { vertPos_ = v; Changed(TUiProperty::Position); }
    bool HorzScrollBarVisible() const { return horzVisible_; }
    bool VertScrollBarVisible() const { return vertVisible_; }
    void SetHorzScrollBarVisible(bool v) { horzVisible_ = v; Changed(TUiProperty::Other); }
    void SetVertScrollBarVisible(bool v) { vertVisible_ = v; Changed(TUiProperty::Other); }

private:
    int horzPos_ = 0, vertPos_ = 0;
    bool horzVisible_ = true, vertVisible_ = true;
};

// A surface its owner draws on in OnPaint. Canvas() is valid only during OnPaint.
class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* Owner);
    const char* ClassName() const override { return "TPaintBox"; }
    TCanvas* Canvas() const { return canvas_; }
    TNotifyEvent OnPaint;
    void PaintOn(TCanvas& canvas);

private:
    TCanvas* canvas_ = nullptr;
};

// A picture from the program's resources (by number), optionally stretched or centred.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* Owner);
    ~TImage() override;
    const char* ClassName() const override { return "TImage"; }
    int PictureId() const { return pictureId_; }
    // Loads the program's picture of that number (false, and no picture, when there is none);
    // the control takes the picture's size when AutoSize.
    bool SetPictureId(int resourceId);
    const TPicture* Picture() const;   // the tests' own
    void PaintOn(TCanvas& canvas);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v) { autoSize_ = v; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v) { stretch_ = v; }
    bool Center() const { return center_; }
    void SetCenter(bool v) { center_ = v; }
    // Picture dimensions (0 without a picture).
    int PictureWidth() const { return picWidth_; }
    int PictureHeight() const { return picHeight_; }
    void SetPictureSize(int w, int h);

private:
    std::unique_ptr<TPicture> picture_;
    int pictureId_ = 0, picWidth_ = 0, picHeight_ = 0;
    bool autoSize_ = false, stretch_ = false, center_ = false;
};

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* Owner);
    const char* ClassName() const override { return "TTabSheet"; }
    TPageControl* PageControl() const;
    void SetPageControl(TPageControl* pages);
    int PageIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v) { tabVisible_ = v; Changed(TUiProperty::Visible); }
    TNotifyEvent OnShow, OnHide;

private:
    bool tabVisible_ = true;
};

using TTabChangingEvent = std::function<void(TComponent* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* Owner);
    const char* ClassName() const override { return "TPageControl"; }
    int PageCount() const;
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return active_; }
    void SetActivePage(TTabSheet* page);  // fires nothing but the sheets' OnHide/OnShow
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;
    // The user clicks a tab: OnChanging may refuse; else the page changes and OnChange fires.
    void UserSelect(int index);
    // The next (or previous) page whose tab shows, round from the last to the first, as the
    // user chooses it (Ctrl+Tab, or the arrows on the tabs).
    void SelectNextPage(bool forward);
    void KeyDown(TKeyCode& key, TShiftState shift) override;
    void Notification(TComponent* component, bool removing) override;

private:
    TTabSheet* active_ = nullptr;
};

enum TDateTimeKind { dtkDate, dtkTime };

class TDateTimePicker : public TWinControl {
public:
    explicit TDateTimePicker(TComponent* Owner);
    const char* ClassName() const override { return "TDateTimePicker"; }
    TDateTimeKind Kind() const { return kind_; }
    void SetKind(TDateTimeKind k) { kind_ = k; }
    // Broken-down local date and time (tm_year from 1900, tm_mon from 0).
    const std::tm& DateTime() const { return value_; }
    void SetDateTime(const std::tm& value);  // fires nothing
    TNotifyEvent OnChange;
    void UserSet(const std::tm& value);  // the user picks: value, then OnChange

private:
    TDateTimeKind kind_ = dtkDate;
    std::tm value_{};
};

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* Owner);
    const char* ClassName() const override { return "TProgressBar"; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetMin(int v) { min_ = v; Place(position_, true); }
    void SetMax(int v) { max_ = v; Place(position_, true); }
    int Position() const { return position_; }
    void SetPosition(int v) { Place(v, false); }
    int Step() const { return step_; }
    void SetStep(int v) { step_ = v; }
    void StepIt();

protected:
    // After each change of the range or the position.
    virtual void Moved() {}

private:
    void Place(int position, bool rangeChanged);

    int min_ = 0, max_ = 100, position_ = 0, step_ = 10;
};

// The bar that work off the window thread moves (a transfer on the line, whose code takes a
// TProgressBar): made on the window thread for a window's bar, it is no window itself (no owner,
// never shown), and each move is posted to the window thread and shown on the window's bar while
// that is still there. Freed on the window thread, wherever the last holder lets it go.
class TForwardedProgressBar final : public TProgressBar {
public:
    static std::shared_ptr<TProgressBar> For(TProgressBar* shown);
    const char* ClassName() const override { return "TForwardedProgressBar"; }

private:
    explicit TForwardedProgressBar(TProgressBar* shown);
    void Moved() override;

    std::uint64_t shownSerial_;
    TProgressBar* shown_;
    bool live_ = false;   // what the window's bar showed taken over: each move from now on is sent
};

class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* Owner);   // the tests' own
    const char* ClassName() const override { return "TTrackBar"; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetMin(int v) { min_ = v; SetPosition(position_); }
    void SetMax(int v) { max_ = v; SetPosition(position_); }
    int Position() const { return position_; }
    void SetPosition(int v);  // clamped; a change fires OnChange
    int Frequency() const { return frequency_; }
    void SetFrequency(int v) { frequency_ = v; }
    TNotifyEvent OnChange;

private:
    int min_ = 0, max_ = 10, position_ = 0, frequency_ = 1;
};

class TStatusBar;

class TStatusPanel {
public:
    int Width() const { return width_; }
    void SetWidth(int w);
    const std::string& Text() const { return text_; }
    void SetText(const std::string& t);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

private:
    friend class TStatusBar;
    explicit TStatusPanel(TStatusBar* bar) : bar_(bar) {}
    TStatusBar* bar_;
    int width_ = 50;
    std::string text_;
    TAlignment alignment_ = taLeftJustify;
};

// Simple text, or up to 8 panels with width and alignment; a panel's text shows only when
// SimplePanel is off.
class TStatusBar : public TWinControl {
public:
    static constexpr int MaxPanels = 8;
    explicit TStatusBar(TComponent* Owner);
    ~TStatusBar() override;
    const char* ClassName() const override { return "TStatusBar"; }
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool v) { simplePanel_ = v; Changed(TUiProperty::Panels); }
    const std::string& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& t) { simpleText_ = t; Changed(TUiProperty::Panels); }
    bool AutoHint() const { return autoHint_; }
    void SetAutoHint(bool v) { autoHint_ = v; }
    int PanelCount() const { return int(panels_.size()); }
    TStatusPanel& Panels(int index);  // throws std::out_of_range
    TStatusPanel& AddPanel();         // throws std::length_error past 8 panels
    void ClearPanels();
    // The panel under an x coordinate (panels laid out left to right; the last takes the rest), -1 none.
    int PanelAt(int x) const;   // the tests' own

private:
    friend class TStatusPanel;
    void PanelChanged() { Changed(TUiProperty::Panels); }
    std::vector<std::unique_ptr<TStatusPanel>> panels_;
    bool simplePanel_ = false, autoHint_ = false;
    std::string simpleText_;
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolBar;

class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* Owner);
    const char* ClassName() const override { return "TToolButton"; }
    TToolButtonStyle Style() const { return style_; }
    void SetStyle(TToolButtonStyle s);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i);  // with or without an image the button may show its caption
    bool Down() const { return down_; }
    void SetDown(bool down);  // grouped check buttons release their neighbours; fires nothing
    bool Grouped() const { return grouped_; }
    void SetGrouped(bool v) { grouped_ = v; }
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v) { allowAllUp_ = v; }
    TToolBar* ToolBar() const;
    int Index() const;  // position on the tool bar
    void Click() override;  // a check button toggles first
    void SetParent(TWinControl* parent) override;
    // Whether the button shows its caption: on a bar that shows captions, or when it has no image.
    bool ShowsCaption() const;

protected:
    void ApplyActionProperties() override;
    void TextChanged() override;

private:
    TToolButtonStyle style_ = tbsButton;
    int imageIndex_ = -1;
    bool down_ = false, grouped_ = false, allowAllUp_ = false;
};

// Buttons made at run time are placed in the order they are parented (left to right).
class TToolBar : public TWinControl {
public:
    explicit TToolBar(TComponent* Owner);
    const char* ClassName() const override { return "TToolBar"; }
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images) { images_ = images; Changed(TUiProperty::Picture); }
    int ButtonCount() const;
    TToolButton* Buttons(int index) const;
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int w) { buttonWidth_ = w; LayoutButtons(); }
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int h) { buttonHeight_ = h; LayoutButtons(); }
    bool Flat() const { return flat_; }
    void SetFlat(bool v) { flat_ = v; }
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool v) { showCaptions_ = v; LayoutButtons(); }
    // A wrapping bar starts a new row of buttons where the next one would pass its right edge;
    // with AutoSize its height follows the rows.
    bool Wrapable() const { return wrapable_; }
    void SetWrapable(bool v) { wrapable_ = v; LayoutButtons(); }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v) { autoSize_ = v; LayoutButtons(); }
    int RowCount() const;   // the tests' own
    // The height the bar takes at that width: as now, or with its rows there where it wraps and sizes itself to them.
    int HeightAt(int width) const;
    // Places the buttons left to right, each as wide as ButtonWidth or, when it shows its caption,
    // as its caption needs in the bar's font.
    void LayoutButtons();

protected:
    void Resize() override;

private:
    int ButtonWidthFor(const TToolButton& button) const;

    TImageList* images_ = nullptr;
    int buttonWidth_ = 23, buttonHeight_ = 22;
    int rows_ = 1;
    bool flat_ = false, showCaptions_ = false, wrapable_ = false, autoSize_ = false;
    bool laying_ = false;
};

// Bands holding tool bars; a band's control is a child of the cool bar.
class TCoolBar : public TWinControl {
public:
    explicit TCoolBar(TComponent* Owner);
    const char* ClassName() const override { return "TCoolBar"; }
    struct TCoolBand {
        TWinControl* Control = nullptr;
        std::string Text;
        bool Visible = true;
        bool Break = true;
        int MinHeight = 0;
    };
    int BandCount() const { return int(bands_.size()); }
    TCoolBand& Bands(int index);
    TCoolBand& AddBand(TWinControl* control);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v) { autoSize_ = v; }
    void Notification(TComponent* component, bool removing) override;
    // With AutoSize: takes the height of the bands it shows (a tool bar on it calls this when it
    // grows or shrinks, its owner when it shows or hides a band).
    void FitToBands();

protected:
    void Resize() override;

private:
    std::vector<TCoolBand> bands_;
    bool autoSize_ = false;
};

using TCanResizeEvent = std::function<void(TComponent* Sender, int& NewSize, bool& Accept)>;

// Resizes the control it is aligned next to when dragged.
class TSplitter : public TGraphicControl {
public:
    explicit TSplitter(TComponent* Owner);   // the tests' own
    const char* ClassName() const override { return "TSplitter"; }
    int MinSize() const;   // the tests' own
    void SetMinSize(int v) { minSize_ = v; }
    TCanResizeEvent OnCanResize;
    TNotifyEvent OnMoved;
    // Drags by delta pixels: the neighbouring control grows or shrinks (not below MinSize).
    void UserDrag(int delta);   // the tests' own

private:
    TControl* FindNeighbour() const;   // the tests' own
    int minSize_ = 30;
};
