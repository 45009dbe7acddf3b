#pragma once
// The standard controls: labels, edits, memos, buttons, check and radio buttons, group boxes,
// panels, combo boxes and list boxes.
//
// Event rules (the same as the platform's): setting Text of an edit fires OnChange; setting
// Checked of a check box or radio button fires OnClick (a radio button also unchecks its siblings,
// which fire nothing); setting ItemIndex of a combo or list box fires nothing, while a selection by
// the user fires OnClick then OnChange (combo) or OnClick (list).
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/strings.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* Owner);
    const char* ClassName() const override { return "TLabel"; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) { alignment_ = a; Changed(TUiProperty::Other); }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v) { autoSize_ = v; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v) { wordWrap_ = v; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v) { transparent_ = v; }
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* c) { focusControl_ = c; }
    void Notification(TComponent* component, bool removing) override;

private:
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true, wordWrap_ = false, transparent_ = false;
    TWinControl* focusControl_ = nullptr;
};

class TStaticText : public TWinControl {
public:
    explicit TStaticText(TComponent* Owner);
    const char* ClassName() const override { return "TStaticText"; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) { alignment_ = a; Changed(TUiProperty::Other); }

private:
    TAlignment alignment_ = taLeftJustify;
};

class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* Owner);
    const char* ClassName() const override { return "TCustomEdit"; }

    int MaxLength() const { return maxLength_; }  // 0 = no limit
    void SetMaxLength(int n);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; Changed(TUiProperty::ReadOnly); }
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char c) { passwordChar_ = c; Changed(TUiProperty::Other); }
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase c);   // the tests' own
    bool Modified() const;   // the tests' own
    void SetModified(bool v) { modified_ = v; }
    // What the user sees: the text, or the password character repeated.
    std::string DisplayText() const;

    int SelStart() const { return selStart_; }
    void SetSelStart(int pos);  // clears the selection, as on the platform
    int SelLength() const { return selLength_; }
    void SetSelLength(int len);   // the tests' own
    std::string SelText() const;
    void SetSelText(const std::string& text);  // replaces the selection; fires OnChange
    void SelectAll();
    void Clear() { SetText(""); }
    // The caret: at one end of the selection, where the user's Shift+key or drag left it.
    int CaretPos() const { return caretAtStart_ ? selStart_ : selStart_ + selLength_; }
    // Selects from the anchor to the caret, either way round (a drag, Shift+arrows).
    void SetSelection(int anchor, int caret);
    // The word (letters, digits and '_') at the position, as a double click selects it.
    void SelectWordAt(int pos);

    // The clipboard and undo of the field, as its keys reach them.
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    bool CanUndo() const { return !undo_.empty(); }
    void Undo();
    void Redo();

    // The editing keys the field takes before any menu or action shortcut (Ctrl+A, Ctrl+C ...),
    // as a text field keeps them on any desktop.
    virtual bool IsEditingKey(TKeyCode key, TShiftState shift) const;

    TNotifyEvent OnChange;

    void SetText(const std::string& text) override;
    void KeyDown(TKeyCode& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void DoEnter() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;

protected:
    void TextChanged() override;
    virtual bool AcceptsChar(char c) const;
    // What of a pasted text the field takes at the caret: the characters it accepts, up to its limit.
    virtual std::string AcceptedInsert(const std::string& text) const;
    virtual void Change();
    std::string ApplyCase(const std::string& s) const;
    void ReplaceSelection(const std::string& text);
    // A change the user makes to the text from..to (the selection when from < 0): remembered for
    // Undo (a run of typing is one step), then made.
    void UserReplace(const std::string& text, bool typing = false, int from = -1, int to = -1);
    // Moves the caret; with Shift the selection grows or shrinks from its anchor.
    void MoveCaret(int pos, bool extend);
    // Where Ctrl+Left and Ctrl+Right go: the start of the word before or after the position.
    int WordLeft(int pos) const;
    int WordRight(int pos) const;
    // One character on or back (a memo's line break is one), and where Home and End go.
    virtual int NextPos(int pos) const;
    virtual int PrevPos(int pos) const;
    virtual int HomePos(int pos, bool ctrl) const;
    virtual int EndPos(int pos, bool ctrl) const;
    // The caret's place for a click at x (the field's client coordinates).
    int PositionAtX(int x) const;
    // Changes the text without OnChange (a combo box following its selection).
    void SetTextSilently(const std::string& text);
    bool silent_ = false;

private:
    struct TUndoStep {
        std::string text;
        int selStart = 0, selLength = 0;
    };
    void Restore(const TUndoStep& step);
    int maxLength_ = 0;
    bool readOnly_ = false, modified_ = false, caretAtStart_ = false, typingRun_ = false;
    char passwordChar_ = 0;
    TEditCharCase charCase_ = ecNormal;
    int selStart_ = 0, selLength_ = 0;
    std::vector<TUndoStep> undo_, redo_;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* Owner) : TCustomEdit(Owner) {}
    const char* ClassName() const override { return "TEdit"; }
};

// An edit whose typed characters must fit a mask: per position '0' digit, '9' digit or space,
// 'L'/'l' letter, 'A'/'a' letter or digit, 'C'/'c' any character, anything else a literal.
class TMaskEdit : public TCustomEdit {
public:
    explicit TMaskEdit(TComponent* Owner) : TCustomEdit(Owner) {}
    const char* ClassName() const override { return "TMaskEdit"; }
    const std::string& EditMask() const { return mask_; }
    void SetEditMask(const std::string& mask);   // the tests' own
    // True when the text has every required position filled.
    bool IsComplete() const;   // the tests' own

protected:
    bool AcceptsChar(char c) const override;
    std::string AcceptedInsert(const std::string& text) const override;

private:
    // Whether the mask character m takes c; literal tells a mask character that stands for itself.
    static bool MaskAccepts(char m, char c, bool& literal);
    std::string mask_;
};

class TMemo : public TCustomEdit {
public:
    explicit TMemo(TComponent* Owner);
    const char* ClassName() const override { return "TMemo"; }
    TStrings& Lines();   // the tests' own
    const TStrings& Lines() const { return lines_; }
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool v) { wantReturns_ = v; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool v) { wantTabs_ = v; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v) { wordWrap_ = v; }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s) { scrollBars_ = s; }

    void SetText(const std::string& text) override;
    bool WantsKey(TKeyCode key) const override;
    void KeyDown(TKeyCode& key, TShiftState shift) override;
    void KeyPress(char& key) override;

protected:
    void TextChanged() override;
    std::string AcceptedInsert(const std::string& text) const override;

    int NextPos(int pos) const override;
    int PrevPos(int pos) const override;
    int HomePos(int pos, bool ctrl) const override;
    int EndPos(int pos, bool ctrl) const override;

private:
    // The start and end of the line that holds the position (the end before its line break).
    int LineStart(int pos) const;
    int LineEnd(int pos) const;
    TStrings lines_;
    bool wantReturns_ = true, wantTabs_ = false, wordWrap_ = true, syncing_ = false;
    TScrollStyle scrollBars_ = ssNone;
};

// The base of everything the user presses.
class TButtonControl : public TWinControl {
public:
    explicit TButtonControl(TComponent* Owner) : TWinControl(Owner) {}
    const char* ClassName() const override { return "TButtonControl"; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int r) { modalResult_ = r; }
    bool Default() const { return default_; }
    void SetDefault(bool v) { default_ = v; Changed(TUiProperty::State); }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    // Enter presses the focused push button; a check box or radio button leaves it to the
    // form's default button, as on the platform.
    bool IsButton() const override { return true; }
    bool WantsDoubleClicks() const override { return false; }
    void KeyPress(char& key) override;  // space presses the button

private:
    int modalResult_ = 0;
    bool default_ = false, cancel_ = false;
};

class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* Owner);
    const char* ClassName() const override { return "TButton"; }
    // Sets the form's ModalResult to the button's (when not 0), then OnClick.
    void Click() override;
};

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* Owner) : TButton(Owner) {}
    const char* ClassName() const override { return "TBitBtn"; }
    TBitBtnKind Kind() const;   // the tests' own
    // Sets caption, modal result and Default/Cancel as the kind goes (OK is Default, Cancel is Cancel).
    void SetKind(TBitBtnKind kind);
    int Glyph() const { return glyph_; }  // picture resource number, 0 = none
    void SetGlyph(int resourceId) { glyph_ = resourceId; Changed(TUiProperty::Picture); }
    // Close closes the form; Help opens the form's help context when it has one; else as TButton.
    void Click() override;

private:
    TBitBtnKind kind_ = bkCustom;
    int glyph_ = 0;
};

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* Owner) : TGraphicControl(Owner) {}
    const char* ClassName() const override { return "TSpeedButton"; }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int g) { groupIndex_ = g; }
    bool Down() const { return down_; }
    void SetDown(bool down);  // in a group, pressing one releases the others; fires nothing
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v) { allowAllUp_ = v; }
    bool Flat() const { return flat_; }
    void SetFlat(bool v) { flat_ = v; }
    int Glyph() const { return glyph_; }
    void SetGlyph(int resourceId);   // the tests' own
    void Click() override;

private:
    int groupIndex_ = 0, glyph_ = 0;
    bool down_ = false, allowAllUp_ = false, flat_ = false;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* Owner);
    const char* ClassName() const override { return "TCheckBox"; }
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState state);  // a change fires OnClick
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v);   // the tests' own
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) { alignment_ = a; }
    void Toggle();  // the user's click: unchecked, checked, (grayed), unchecked
    void PerformClick(int, int) override { Toggle(); }
    bool IsButton() const override { return false; }

private:
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    TAlignment alignment_ = taRightJustify;
};

class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* Owner);
    const char* ClassName() const override { return "TRadioButton"; }
    bool Checked() const { return checked_; }
    // Checking unchecks the sibling radio buttons (they fire nothing) and fires OnClick.
    void SetChecked(bool checked);
    bool WantsDoubleClicks() const override { return true; }
    void PerformClick(int, int) override { SetChecked(true); }
    bool IsButton() const override { return false; }

private:
    bool checked_ = false;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* Owner);
    const char* ClassName() const override { return "TGroupBox"; }
};

// A group of radio items drawn as one control; Items are the captions.
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* Owner);
    const char* ClassName() const override { return "TRadioGroup"; }
    TStrings& Items() { return items_; }
    const TStrings& Items() const;   // the tests' own
    int ItemIndex() const { return itemIndex_; }
    // A change fires OnClick, in code as well as by the user (-1 clears without an event).
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int c) { columns_ = c < 1 ? 1 : c; }

private:
    TStrings items_;
    int itemIndex_ = -1, columns_ = 1;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* Owner);
    const char* ClassName() const override { return "TPanel"; }
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut b) { bevelInner_ = b; Changed(TUiProperty::Other); }
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut b) { bevelOuter_ = b; Changed(TUiProperty::Other); }
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int w) { bevelWidth_ = w; }
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int w) { borderWidth_ = w; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) { alignment_ = a; }

private:
    TBevelCut bevelInner_ = bvNone, bevelOuter_ = bvRaised;
    int bevelWidth_ = 1, borderWidth_ = 0;
    TAlignment alignment_ = taCenter;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* Owner) : TGraphicControl(Owner) {}
    const char* ClassName() const override { return "TBevel"; }
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape s);   // the tests' own
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle s) { style_ = s; }

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TCustomComboBox : public TCustomEdit {
public:
    explicit TCustomComboBox(TComponent* Owner);
    const char* ClassName() const override { return "TCustomComboBox"; }
    TStrings& Items() { return items_; }
    const TStrings& Items() const { return items_; }
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle s);
    int ItemIndex() const { return itemIndex_; }
    // Selects in code: the text follows, no event fires. Out of range clears the selection.
    void SetItemIndex(int index);
    bool Sorted() const { return items_.Sorted(); }
    void SetSorted(bool v) { items_.SetSorted(v); }
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int n) { dropDownCount_ = n; }
    // Whether its list is open (Alt+Down, Alt+Up and F4 open and close it; the desktop's list
    // says when a click opened or closed it).
    bool DroppedDown() const { return droppedDown_; }
    void SetDroppedDown(bool v);

    TNotifyEvent OnDropDown, OnCloseUp, OnSelect;

    // The user picks an entry: ItemIndex and text change, then OnClick and OnSelect (else OnChange).
    void UserSelect(int index);
    void SetText(const std::string& text) override;
    void KeyDown(TKeyCode& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    bool IsEditingKey(TKeyCode key, TShiftState shift) const override;

private:
    TStrings items_;
    TComboBoxStyle style_ = csDropDown;
    int itemIndex_ = -1, dropDownCount_ = 8;
    bool droppedDown_ = false;
};

class TComboBox : public TCustomComboBox {
public:
    explicit TComboBox(TComponent* Owner) : TCustomComboBox(Owner) {}
    const char* ClassName() const override { return "TComboBox"; }
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* Owner);
    const char* ClassName() const override { return "TListBox"; }
    TStrings& Items() { return items_; }
    const TStrings& Items() const { return items_; }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);  // fires nothing
    bool Sorted() const { return items_.Sorted(); }
    void SetSorted(bool v) { items_.SetSorted(v); }
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int index);
    int ItemHeight() const;   // the tests' own
    void SetItemHeight(int h) { itemHeight_ = h > 0 ? h : 1; }
    int ItemAtPos(TUiPoint p, bool existing) const;

    // The user picks an entry: ItemIndex changes, then OnClick.
    void UserSelect(int index);
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void PerformClick(int, int) override {}
    void KeyDown(TKeyCode& key, TShiftState shift) override;
    // Incremental search: typed characters accumulate into a prefix (a pause starts a new one).
    void KeyPress(char& key) override;
    void DoEnter() override;

private:
    void ItemsChanged();
    TStrings items_;
    std::vector<bool> selected_;
    int itemIndex_ = -1, topIndex_ = 0, itemHeight_ = 13;
    bool multiSelect_ = false;
    std::string searchPrefix_;
    long long lastSearchTick_ = -1000000;
};
