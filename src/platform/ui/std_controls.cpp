/*
 * Implements the standard controls: labels, edits, memo, buttons, check and radio buttons, group
 * boxes, combo and list boxes. Input methods generally run the inherited handler first, which may
 * clear the key, and then act on what is left of it. Edits by the user pass through UserReplace,
 * which records an undo step, and then ReplaceSelection; text set in code goes through SetText,
 * which drops the undo history. The selection is kept as a start, a length and a flag for the end
 * the caret is on, all counted in bytes of Text(). Controls with a string list hook its OnChange
 * to keep their index, and the memo its text, in step with the list.
 */
#include "platform/ui/std_controls.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/ui/application.h"
#include "platform/ui/backend.h"
#include "platform/ui/form.h"
#include "platform/ui/user_input.h"

namespace {
std::string Lower(std::string s) {
    // tolower is undefined for negative values, so a char above 127 has to go through unsigned
    // char first.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// ---- labels ----

TLabel::TLabel(TComponent* Owner) : TGraphicControl(Owner) { SetBounds(0, 0, 65, 13); }

void TLabel::Notification(TComponent* component, bool removing) {
    // The focus target may be freed before the label; the pointer must not outlive it.
    if (removing && component == focusControl_) focusControl_ = nullptr;
    TGraphicControl::Notification(component, removing);
}

TStaticText::TStaticText(TComponent* Owner) : TWinControl(Owner) {
    SetTabStop(false);
    SetBounds(0, 0, 65, 17);
}

// ---- edits ----

TCustomEdit::TCustomEdit(TComponent* Owner) : TWinControl(Owner) {
    SetBounds(0, 0, 121, 21);
    SetColor(int(0x80000000 | 5));  // clWindow
}

// 0 means no limit, and negative values are turned into it.
void TCustomEdit::SetMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }

// Works byte by byte, so the length never changes and selection offsets computed from the result
// stay valid.
std::string TCustomEdit::ApplyCase(const std::string& s) const {
    if (charCase_ == ecNormal) return s;
    std::string out = s;
    for (char& ch : out)
        ch = char(charCase_ == ecUpperCase ? std::toupper(static_cast<unsigned char>(ch))
                                           : std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::string TCustomEdit::DisplayText() const {
    if (!passwordChar_) return Text();
    // One mask character per byte of text, so a position in the shown string is also a position in
    // Text().
    return std::string(Text().size(), passwordChar_);
}

void TCustomEdit::SetText(const std::string& text) {
    // Text set in code ignores MaxLength, as on the platform; the caret goes to the start and
    // what the user could undo is gone.
    selStart_ = 0;
    selLength_ = 0;
    caretAtStart_ = false;
    undo_.clear();
    redo_.clear();
    typingRun_ = false;
    // The selection and undo state are reset before this call, so an OnChange handler never sees
    // offsets that belong to the old text.
    TWinControl::SetText(ApplyCase(text));
    modified_ = false;
}

// Sets the text without firing OnChange. The combo box uses it when the text merely follows the
// chosen entry.
void TCustomEdit::SetTextSilently(const std::string& text) {
    silent_ = true;
    try {
        TWinControl::SetText(text);
    } catch (...) {
        // Left set after an exception, the flag would mute OnChange for good.
        silent_ = false;
        throw;
    }
    silent_ = false;
    selStart_ = 0;
    selLength_ = 0;
    caretAtStart_ = false;
}

void TCustomEdit::TextChanged() {
    if (!silent_) Change();
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

void TCustomEdit::SetSelStart(int pos) {
    int len = int(Text().size());
    selStart_ = std::clamp(pos, 0, len);
    selLength_ = 0;
    caretAtStart_ = false;
    // Moving the caret ends the run of typing, so the next character starts an undo step of its
    // own.
    typingRun_ = false;
    Changed(TUiProperty::Selection);
}

// The two ends may come in either order. Anchor 5 and caret 2 give start 2, length 3 and
// caretAtStart_ true, so a later Shift+arrow moves the left end.
void TCustomEdit::SetSelection(int anchor, int caret) {
    const int len = int(Text().size());
    anchor = std::clamp(anchor, 0, len);
    caret = std::clamp(caret, 0, len);
    selStart_ = std::min(anchor, caret);
    selLength_ = std::abs(caret - anchor);
    caretAtStart_ = caret < anchor;
    typingRun_ = false;
    Changed(TUiProperty::Selection);
}

// substr throws when the start lies beyond the text, so whatever shortens the text must also bring
// selStart_ back into range.
std::string TCustomEdit::SelText() const { return Text().substr(size_t(selStart_), size_t(selLength_)); }

void TCustomEdit::SetSelText(const std::string& text) { ReplaceSelection(text); }

void TCustomEdit::SelectAll() { SetSelection(0, int(Text().size())); }

// Swaps the selection for the text and puts the caret behind it. In "hello" with start 1 and
// length 3, inserting "X" gives "hXo" and caret 2. Neither MaxLength nor ReadOnly is checked here;
// the callers that act for the user do that.
void TCustomEdit::ReplaceSelection(const std::string& text) {
    const std::string& cur = Text();
    int start = std::clamp(selStart_, 0, int(cur.size()));
    int len = std::clamp(selLength_, 0, int(cur.size()) - start);
    std::string value = ApplyCase(text);
    std::string next = cur.substr(0, size_t(start)) + value + cur.substr(size_t(start + len));
    // Set before the text, so an OnChange handler already finds the edit modified.
    modified_ = true;
    TWinControl::SetText(next);
    // Measured against Text() read anew, since the stored text may no longer be the string that
    // was passed in.
    selStart_ = std::min(start + int(value.size()), int(Text().size()));
    selLength_ = 0;
    caretAtStart_ = false;
    Changed(TUiProperty::Selection);
}

// Every edit by the user comes through here. With from at 0 or above, the range from..to is
// replaced; with a negative from, the current selection is. Typing "abc" into an empty field
// stores one step, the empty text, because "b" and "c" find typingRun_ set; a single Undo then
// removes all three letters.
void TCustomEdit::UserReplace(const std::string& text, bool typing, int from, int to) {
    // A run of typed characters is undone as one step, as in any text field.
    if (!(typing && typingRun_ && selLength_ == 0)) {
        undo_.push_back({Text(), selStart_, selLength_});
        redo_.clear();
    }
    // The range is selected only after the undo step is stored, so Undo brings back the caret as
    // the user had it and not the range that was deleted.
    if (from >= 0) {
        const int len = int(Text().size());
        from = std::clamp(from, 0, len);
        to = std::clamp(to, from, len);
        selStart_ = from;
        selLength_ = to - from;
    }
    ReplaceSelection(text);
    // Set last, since it describes the edit just made; the test above needs the value left by the
    // edit before.
    typingRun_ = typing;
}

// Puts back a stored state for Undo and Redo. The text went through ApplyCase when it was first
// entered, so it is set as it is. Ending the typing run makes the next character store a step and
// clear the redo list.
void TCustomEdit::Restore(const TUndoStep& step) {
    modified_ = true;
    TWinControl::SetText(step.text);
    const int len = int(Text().size());
    selStart_ = std::clamp(step.selStart, 0, len);
    selLength_ = std::clamp(step.selLength, 0, len - selStart_);
    caretAtStart_ = false;
    typingRun_ = false;
    Changed(TUiProperty::Selection);
}

void TCustomEdit::Undo() {
    if (undo_.empty() || readOnly_) return;
    TUndoStep step = undo_.back();
    undo_.pop_back();
    // The present state moves to the other list before Restore overwrites it; Redo does the same
    // the other way round.
    redo_.push_back({Text(), selStart_, selLength_});
    Restore(step);
}

void TCustomEdit::Redo() {
    if (redo_.empty() || readOnly_) return;
    TUndoStep step = redo_.back();
    redo_.pop_back();
    undo_.push_back({Text(), selStart_, selLength_});
    Restore(step);
}

void TCustomEdit::CopyToClipboard() {
    // A password field gives nothing away.
    if (selLength_ > 0 && !passwordChar_) Application()->SetClipboardText(SelText());
}

void TCustomEdit::CutToClipboard() {
    // A password field must stop here: CopyToClipboard would copy nothing and the deletion below
    // would lose the text.
    if (readOnly_ || passwordChar_ || selLength_ == 0) return;
    CopyToClipboard();
    UserReplace("");
}

// Works out what part of a pasted text may go in, without changing anything. AcceptsChar is
// virtual, so derived edits narrow the choice.
std::string TCustomEdit::AcceptedInsert(const std::string& text) const {
    // One line: what follows a line break stays out, as do other control characters.
    std::string taken;
    for (char c : text) {
        if (c == '\r' || c == '\n') break;
        if (AcceptsChar(c)) taken += c;
    }
    if (maxLength_ > 0) {
        // Selected text is about to go and does not count. With a limit of 10, 8 characters and 3
        // of them selected, 5 stay and 5 more fit. Text set in code may exceed the limit, and the
        // max keeps room from going negative, which would become a huge size_t.
        const int room = std::max(0, maxLength_ - (int(Text().size()) - selLength_));
        if (int(taken.size()) > room) taken.resize(size_t(room));
    }
    return taken;
}

void TCustomEdit::PasteFromClipboard() {
    if (readOnly_) return;
    const std::string taken = AcceptedInsert(Application()->ClipboardText());
    // Nothing to insert and nothing to delete: returning here avoids an undo step that changes
    // nothing.
    if (taken.empty() && selLength_ == 0) return;
    UserReplace(taken);
}

void TCustomEdit::MoveCaret(int pos, bool extend) {
    // The anchor is the end the caret is not on. With 2..5 selected and the caret at 2 it is 5, so
    // extending to 7 selects 5..7.
    const int anchor = caretAtStart_ ? selStart_ + selLength_ : selStart_;
    if (extend)
        SetSelection(anchor, pos);
    else
        SetSelection(pos, pos);
}

namespace {
bool IsWordChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to non-ASCII characters and count as part of a word, so an
    // accented letter does not split it.
    return std::isalnum(u) || c == '_' || u >= 0x80;
}
}  // namespace

// Skips blanks and signs to the left first, then the word itself. In "one two" position 7 leads to
// 4, and 4 leads to 0.
int TCustomEdit::WordLeft(int pos) const {
    const std::string& t = Text();
    pos = std::clamp(pos, 0, int(t.size()));
    while (pos > 0 && !IsWordChar(t[size_t(pos - 1)])) --pos;
    while (pos > 0 && IsWordChar(t[size_t(pos - 1)])) --pos;
    return pos;
}

// Skips the rest of the word and then the gap after it, landing on the next word: in "one two" 0
// leads to 4, so Ctrl+Delete there removes "one " with its blank.
int TCustomEdit::WordRight(int pos) const {
    const std::string& t = Text();
    const int len = int(t.size());
    pos = std::clamp(pos, 0, len);
    while (pos < len && IsWordChar(t[size_t(pos)])) ++pos;
    while (pos < len && !IsWordChar(t[size_t(pos)])) ++pos;
    return pos;
}

// In "ab, cd" position 1 selects 0..2. Position 2, right behind the word, still takes "ab", and
// position 3 takes the gap 2..4. At the very end after a blank nothing is selected, only the caret
// is placed.
void TCustomEdit::SelectWordAt(int pos) {
    const std::string& t = Text();
    const int len = int(t.size());
    pos = std::clamp(pos, 0, len);
    int from = pos, to = pos;
    if (pos < len && IsWordChar(t[size_t(pos)])) {
        while (from > 0 && IsWordChar(t[size_t(from - 1)])) --from;
        while (to < len && IsWordChar(t[size_t(to)])) ++to;
    } else if (pos > 0 && IsWordChar(t[size_t(pos - 1)])) {
        while (from > 0 && IsWordChar(t[size_t(from - 1)])) --from;
    } else if (pos < len) {
        // Between words: the blanks or signs there, as a double click on them takes them.
        while (from > 0 && !IsWordChar(t[size_t(from - 1)])) --from;
        while (to < len && !IsWordChar(t[size_t(to)])) ++to;
    }
    SetSelection(from, to);
}

// Finds the gap between characters that lies nearest to x. With characters 8 wide the gaps lie at
// 3, 11 and 19, so x = 8 gives position 1. It measures the shown string, so a password field is
// hit by its mask characters.
int TCustomEdit::PositionAtX(int x) const {
    // The text starts a frame and a margin in from the left edge.
    constexpr int kTextLeft = 3;
    const std::string shown = DisplayText();
    int best = 0, bestDistance = std::abs(x - kTextLeft);
    for (int i = 1; i <= int(shown.size()); ++i) {
        // The whole prefix is measured each time instead of adding up single widths, which need
        // not sum to the width of the drawn string.
        const int at = kTextLeft + UiBackend().ControlTextExtent(EffectiveFont(), shown.substr(0, size_t(i))).cx;
        // Strictly less: at equal distance the position further left stays.
        if (std::abs(x - at) < bestDistance) {
            best = i;
            bestDistance = std::abs(x - at);
        }
    }
    return best;
}

// Tells which key combinations the edit uses itself. Plain Delete, Backspace and Insert answer
// false; they count only with Shift or Ctrl held.
bool TCustomEdit::IsEditingKey(TKeyCode key, TShiftState shift) const {
    const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
    if (mods & ssAlt) return false;
    switch (key) {
    case 'A':
    case 'C':
    case 'V':
    case 'X':
    case 'Y':
        return mods == ssCtrl;
    case 'Z':
        return mods == ssCtrl || mods == (ssCtrl | ssShift);
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
        return true;
    case VK_BACK:
    case VK_DELETE:
    case VK_INSERT:
        return mods != 0;
    default:
        return false;
    }
}

// The cast matters where char is signed: bytes from 0x80 up would be negative and be refused.
bool TCustomEdit::AcceptsChar(char c) const { return static_cast<unsigned char>(c) >= 32; }

int TCustomEdit::NextPos(int pos) const { return std::min(pos + 1, int(Text().size())); }
int TCustomEdit::PrevPos(int pos) const { return std::max(pos - 1, 0); }
// On a single line Home and End mean the whole text with or without Ctrl; the memo overrides these
// steps for its lines and two-byte breaks.
int TCustomEdit::HomePos(int, bool) const { return 0; }
int TCustomEdit::EndPos(int, bool) const { return int(Text().size()); }

void TCustomEdit::KeyDown(TKeyCode& key, TShiftState shift) {
    // The inherited handler gets the key by reference. If it sets it to 0, no case below matches
    // and the edit does nothing.
    TWinControl::KeyDown(key, shift);
    const bool extend = (shift & ssShift) != 0, ctrl = (shift & ssCtrl) != 0;
    // Read after the inherited call, as a handler may have moved the caret.
    const int caret = CaretPos();
    switch (key) {
    case VK_DELETE:
        if (extend && !ctrl) {
            CutToClipboard();
            break;
        }
        if (readOnly_) break;
        // Ctrl+Delete takes the rest of the word after the caret.
        if (selLength_ > 0)
            UserReplace("");
        else if (caret < int(Text().size()))
            UserReplace("", false, caret, ctrl ? WordRight(caret) : NextPos(caret));
        break;
    case VK_BACK:
        // Ctrl+Backspace takes the word before the caret; a plain Backspace comes as a character.
        if (!ctrl || readOnly_) break;
        if (selLength_ > 0)
            UserReplace("");
        else if (caret > 0)
            UserReplace("", false, WordLeft(caret), caret);
        break;
    case VK_INSERT:
        if (ctrl && !extend) CopyToClipboard();
        if (extend && !ctrl) PasteFromClipboard();
        break;
    case VK_LEFT:
        // An arrow without Shift collapses a selection to its edge instead of stepping on from the
        // caret: with 2..5 selected, Left goes to 2 and Right to 5.
        if (selLength_ && !extend)
            MoveCaret(ctrl ? WordLeft(selStart_) : selStart_, false);
        else
            MoveCaret(ctrl ? WordLeft(caret) : PrevPos(caret), extend);
        break;
    case VK_RIGHT:
        if (selLength_ && !extend)
            MoveCaret(ctrl ? WordRight(selStart_ + selLength_) : selStart_ + selLength_, false);
        else
            MoveCaret(ctrl ? WordRight(caret) : NextPos(caret), extend);
        break;
    case VK_HOME:
        MoveCaret(HomePos(caret, ctrl), extend);
        break;
    case VK_END:
        MoveCaret(EndPos(caret, ctrl), extend);
        break;
    default:
        // Ctrl with Alt is left out because AltGr arrives that way on Windows and is used to type
        // characters.
        if (!ctrl || (shift & ssAlt)) break;
        if (key == 'A' && !extend) SelectAll();
        if (key == 'C' && !extend) CopyToClipboard();
        if (key == 'X' && !extend) CutToClipboard();
        if (key == 'V' && !extend) PasteFromClipboard();
        // Shift turns Ctrl+Z into Redo, the same as Ctrl+Y.
        if (key == 'Z') extend ? Redo() : Undo();
        if (key == 'Y' && !extend) Redo();
        break;
    }
}

// Handles characters, including the plain Backspace that KeyDown leaves alone. Other control
// characters fail AcceptsChar and are dropped without a beep.
void TCustomEdit::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    if (!key || readOnly_) return;
    if (key == '\b') {
        if (selLength_ > 0)
            UserReplace("");
        else if (CaretPos() > 0)
            UserReplace("", false, PrevPos(CaretPos()), CaretPos());
        return;
    }
    if (!AcceptsChar(key)) return;
    // The limit counts the text that stays after the selection is replaced.
    if (maxLength_ > 0 && int(Text().size()) - selLength_ + 1 > maxLength_) {
        UiBackend().Beep();
        return;
    }
    UserReplace(std::string(1, key), true);
}

void TCustomEdit::DoEnter() {
    // Done before the inherited call, so a handler that runs there can choose another selection.
    SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::MouseDown(button, shift, x, y);
    // A click places the caret (a Shift+click extends the selection to it); the second press of
    // a double click leaves the word to DblClick.
    if (button != mbLeft || (shift & ssDouble)) return;
    MoveCaret(PositionAtX(x), (shift & ssShift) != 0);
}

void TCustomEdit::DblClick() {
    TWinControl::DblClick();
    // The first press of the double click has already put the caret here; MouseDown skips the
    // second one.
    SelectWordAt(CaretPos());
}

// A mask position's class: what it accepts and whether it must be filled.
bool TMaskEdit::MaskAccepts(char m, char c, bool& literal) {
    unsigned char u = static_cast<unsigned char>(c);
    literal = false;
    switch (m) {
    case '0': return std::isdigit(u);
    case '9': return std::isdigit(u) || c == ' ';
    case 'L':
    case 'l': return std::isalpha(u);
    case 'A':
    case 'a': return std::isalnum(u);
    case 'C':
    case 'c': return u >= 32;
    default:
        // A character that names no class stands for itself: in the mask "00/00" the third
        // position takes only '/'.
        literal = true;
        return c == m;
    }
}

bool TMaskEdit::AcceptsChar(char c) const {
    if (!TCustomEdit::AcceptsChar(c)) return false;
    if (mask_.empty()) return true;
    // The character lands at the start of the selection, so that place in the mask decides. Beyond
    // the end of the mask nothing is accepted.
    size_t pos = size_t(SelStart());
    if (pos >= mask_.size()) return false;
    bool literal = false;
    return MaskAccepts(mask_[pos], c, literal);
}

std::string TMaskEdit::AcceptedInsert(const std::string& text) const {
    std::string taken = TCustomEdit::AcceptedInsert(text);
    if (mask_.empty()) return taken;
    // Each pasted character must fit the mask at the place it lands.
    size_t pos = size_t(SelStart());
    std::string fitting;
    for (char c : taken) {
        bool literal = false;
        if (pos >= mask_.size() || !MaskAccepts(mask_[pos], c, literal)) break;
        fitting += c;
        ++pos;
    }
    return fitting;
}

// ---- memo ----

TMemo::TMemo(TComponent* Owner) : TCustomEdit(Owner) {
    SetBounds(0, 0, 185, 89);
    // Text and lines_ mirror each other. A change to the list is written to the text here, a
    // change to the text is written to the list in TextChanged, and syncing_ stops either one from
    // setting off the other again.
    lines_.OnChange = [this] {
        if (syncing_) return;
        syncing_ = true;
        std::string text = lines_.Text();
        // The list's text ends each line with CR LF, two bytes; an empty list gives an empty text,
        // which must not be shortened.
        if (text.size() >= 2) text.resize(text.size() - 2);  // no line break after the last line
        try {
            TWinControl::SetText(text);
        } catch (...) {
            // If the flag stayed set, the text and the lines would no longer follow each other.
            syncing_ = false;
            throw;
        }
        syncing_ = false;
    };
}

void TMemo::SetText(const std::string& text) { TCustomEdit::SetText(text); }

void TMemo::TextChanged() {
    if (!syncing_) {
        syncing_ = true;
        lines_.SetText(Text());
        syncing_ = false;
    }
    // Runs for both directions, so OnChange also fires when the lines were changed in code.
    TCustomEdit::TextChanged();
}

bool TMemo::WantsKey(TKeyCode key) const {
    if (key == VK_RETURN) return wantReturns_;
    if (key == VK_TAB) return wantTabs_;
    return TCustomEdit::WantsKey(key);
}

// Return and Tab lie below 32 and would fail AcceptsChar, so they are handled here. These branches
// call TWinControl directly, so the key event reaches the handler only once.
void TMemo::KeyPress(char& key) {
    if (key == '\r') {
        TWinControl::KeyPress(key);
        if (!key || ReadOnly() || !wantReturns_) return;
        // A line break takes two bytes: with a limit of 10 and 9 characters present, 9 + 2 = 11 is
        // too many.
        if (MaxLength() > 0 && int(Text().size()) - SelLength() + 2 > MaxLength()) return;
        UserReplace("\r\n");
        return;
    }
    if (key == '\t' && wantTabs_) {
        TWinControl::KeyPress(key);
        if (key && !ReadOnly()) UserReplace("\t", true);
        return;
    }
    TCustomEdit::KeyPress(key);
}

// A line starts right after a '\n' or at 0, and LineEnd stops before the break. In "ab\r\ncd"
// LineStart(5) is 4 and LineEnd(0) is 2.
int TMemo::LineStart(int pos) const {
    const std::string& t = Text();
    pos = std::clamp(pos, 0, int(t.size()));
    while (pos > 0 && t[size_t(pos - 1)] != '\n') --pos;
    return pos;
}

int TMemo::LineEnd(int pos) const {
    const std::string& t = Text();
    const int len = int(t.size());
    pos = std::clamp(pos, 0, len);
    while (pos < len && t[size_t(pos)] != '\r' && t[size_t(pos)] != '\n') ++pos;
    return pos;
}

// CR LF counts as one step, so the caret never stops between the two: in "ab\r\ncd" 2 leads to 4,
// and PrevPos leads from 4 back to 2.
int TMemo::NextPos(int pos) const {
    const std::string& t = Text();
    if (pos + 1 < int(t.size()) && t[size_t(pos)] == '\r' && t[size_t(pos + 1)] == '\n') return pos + 2;
    return TCustomEdit::NextPos(pos);
}

int TMemo::PrevPos(int pos) const {
    const std::string& t = Text();
    if (pos >= 2 && pos <= int(t.size()) && t[size_t(pos - 2)] == '\r' && t[size_t(pos - 1)] == '\n') return pos - 2;
    return TCustomEdit::PrevPos(pos);
}

int TMemo::HomePos(int pos, bool ctrl) const { return ctrl ? 0 : LineStart(pos); }
int TMemo::EndPos(int pos, bool ctrl) const { return ctrl ? int(Text().size()) : LineEnd(pos); }

void TMemo::KeyDown(TKeyCode& key, TShiftState shift) {
    if (key != VK_UP && key != VK_DOWN) {
        TCustomEdit::KeyDown(key, shift);
        return;
    }
    TWinControl::KeyDown(key, shift);
    // Tested again because the inherited handler may have changed or cleared the key.
    if (key != VK_UP && key != VK_DOWN) return;
    // Up and Down keep the column on the line before or after, as far as that line reaches.
    const int caret = CaretPos();
    const int start = LineStart(caret), column = caret - start;
    int target = caret;
    // PrevPos steps from the line start over the break to the end of the line above. In
    // "abcd\r\nxy\r\nefgh" caret 13 is column 3; the line above starts at 6 and ends at 8, so the
    // caret goes to 8 and not 9. On the first line the target stays the caret.
    if (key == VK_UP && start > 0) {
        const int above = LineStart(PrevPos(start));
        target = std::min(above + column, LineEnd(above));
    } else if (key == VK_DOWN) {
        const int end = LineEnd(caret);
        // Only a line with a break after it has a line below; NextPos steps over that break.
        if (end < int(Text().size())) {
            const int below = NextPos(end);
            target = std::min(below + column, LineEnd(below));
        }
    }
    MoveCaret(target, (shift & ssShift) != 0);
}

// Does not build on the inherited version, which stops at the first break. A lone CR or LF also
// becomes CR LF, so "a\nb" is 4 bytes long and is measured that way against MaxLength.
std::string TMemo::AcceptedInsert(const std::string& text) const {
    // Lines stay lines (each break as CR LF) where the memo takes returns.
    std::string taken;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (!wantReturns_) break;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            taken += "\r\n";
        } else if (c == '\t' ? wantTabs_ : AcceptsChar(c)) {
            taken += c;
        }
    }
    if (MaxLength() > 0) {
        const int room = std::max(0, MaxLength() - (int(Text().size()) - SelLength()));
        if (int(taken.size()) > room) {
            taken.resize(size_t(room));
            // A break is never cut in half.
            if (!taken.empty() && taken.back() == '\r') taken.pop_back();
        }
    }
    return taken;
}

// ---- buttons ----

void TButtonControl::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    // Tested after the inherited call, so a handler that clears the key stops the click.
    if (key == ' ') PerformClick(0, 0);
}

TButton::TButton(TComponent* Owner) : TButtonControl(Owner) { SetBounds(0, 0, 75, 25); }

void TButton::Click() {
    // The form gets the result before OnClick runs, so the handler can still change it, for
    // example back to mrNone to keep a dialog open.
    if (ModalResult() != mrNone)
        if (TForm* form = ParentForm()) form->SetModalResult(ModalResult());
    TButtonControl::Click();
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    struct KindInfo {
        const char* caption;
        int result;
        bool isDefault, isCancel;
    };
    // Indexed directly by the kind, so the rows must stay in the order of the TBitBtnKind values.
    static const KindInfo table[] = {
        {"", mrNone, false, false},           {"OK", mrOk, true, false},         {"Cancel", mrCancel, false, true},
        {"&Help", mrNone, false, false},      {"&Yes", mrYes, true, false},      {"&No", mrNo, false, true},
        {"&Close", mrNone, false, true},     {"Abort", mrAbort, false, false},  {"&Retry", mrRetry, false, false},
        {"&Ignore", mrIgnore, false, false},  {"&All", 8, false, false},
    };
    kind_ = kind;
    // A custom button keeps its caption, result and flags; other kinds overwrite all of them.
    if (kind == bkCustom) return;
    const KindInfo& info = table[kind];
    SetCaption(info.caption);
    SetModalResult(info.result);
    SetDefault(info.isDefault);
    SetCancel(info.isCancel);
    Changed(TUiProperty::Picture);
}

void TBitBtn::Click() {
    TForm* form = ParentForm();
    // Closes the form in place of a normal click: OnClick does not run and no modal result is set.
    if (kind_ == bkClose && form) {
        form->Close();
        return;
    }
    // Help needs a context number; with 0 the button acts as an ordinary one. The form's own help
    // file goes before the application's.
    if (kind_ == bkHelp && form && form->HelpContext() != 0) {
        Application()->HelpFileContext(form->HelpFile().empty() ? Application()->HelpFile() : form->HelpFile(),
                                       form->HelpContext());
        return;
    }
    TButton::Click();
}

void TSpeedButton::SetDown(bool down) {
    // A button in group 0 belongs to no group and cannot stay pressed.
    if (groupIndex_ == 0) down = false;
    if (down == down_) return;
    if (!down && !allowAllUp_) {
        // The last pressed button of a group without AllowAllUp stays down.
        bool other = false;
        if (Parent())
            for (int i = 0; i < Parent()->ControlCount(); ++i)
                if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)); b && b != this &&
                                                                                   b->groupIndex_ == groupIndex_ && b->down_)
                    other = true;
        if (!other) return;
    }
    down_ = down;
    // The others are released through the field, not SetDown, which could refuse: without
    // AllowAllUp it keeps a button down unless another one is.
    if (down && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)); b && b != this && b->groupIndex_ == groupIndex_)
                b->down_ = false, b->Changed(TUiProperty::State);
    Changed(TUiProperty::State);
}

void TSpeedButton::Click() {
    // Without AllowAllUp a click always presses the button; with it, a click on a pressed button
    // releases it. The state changes before OnClick runs.
    if (groupIndex_ != 0) SetDown(!down_ || !allowAllUp_ ? true : false);
    TGraphicControl::Click();
}

// ---- check and radio buttons ----

TCheckBox::TCheckBox(TComponent* Owner) : TButtonControl(Owner) { SetBounds(0, 0, 97, 17); }

// A change made in code clicks as well. The early return keeps a handler that sets the same state
// again from looping.
void TCheckBox::SetState(TCheckBoxState state) {
    if (state == state_) return;
    state_ = state;
    Changed(TUiProperty::Checked);
    Click();
}

// With AllowGrayed the order is unchecked, checked, grayed, unchecked; without it grayed is left
// out, though a box already grayed still goes to unchecked.
void TCheckBox::Toggle() {
    switch (state_) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(allowGrayed_ ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
    }
}

TRadioButton::TRadioButton(TComponent* Owner) : TButtonControl(Owner) {
    SetBounds(0, 0, 113, 17);
    SetTabStop(false);
}

void TRadioButton::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    // Only the checked button is a tab stop, so Tab enters the group at the current choice.
    SetTabStop(checked);
    Changed(TUiProperty::Checked);
    if (!checked) return;
    if (Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && r != this && r->checked_) {
                // Cleared through the field, so the buttons losing their mark do not click. Each
                // radio button directly under the same parent belongs to one group.
                r->checked_ = false;
                r->SetTabStop(false);
                r->Changed(TUiProperty::Checked);
            }
    // Comes last, so the handler finds exactly one button of the group checked. Unchecking returns
    // earlier and never clicks.
    Click();
}

// ---- containers ----

TGroupBox::TGroupBox(TComponent* Owner) : TWinControl(Owner) {
    SetTabStop(false);
    SetBounds(0, 0, 185, 105);
}

TRadioGroup::TRadioGroup(TComponent* Owner) : TGroupBox(Owner) {
    SetTabStop(true);
    items_.OnChange = [this] {
        // The list got shorter than the index; no choice is left, and no click is fired for it.
        if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
        Changed(TUiProperty::Items);
    };
}

// Too high an index picks the last item: with 3 items, 7 becomes 2, and in an empty group it
// becomes -1. A real change clicks, also when made in code.
void TRadioGroup::SetItemIndex(int index) {
    if (index < -1) index = -1;
    if (index >= items_.Count()) index = items_.Count() - 1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Changed(TUiProperty::ItemIndex);
    if (index >= 0) Click();
}

TPanel::TPanel(TComponent* Owner) : TWinControl(Owner) {
    SetTabStop(false);
    SetBounds(0, 0, 185, 41);
}

// ---- combo box ----

TCustomComboBox::TCustomComboBox(TComponent* Owner) : TCustomEdit(Owner) {
    SetBounds(0, 0, 145, 21);
    items_.OnChange = [this] {
        if (itemIndex_ >= items_.Count()) {
            itemIndex_ = -1;
            // In this style the text is always that of an entry, so it goes with the entry. An
            // editable box keeps what the user typed.
            if (style_ == csDropDownList) SetTextSilently("");
        }
        Changed(TUiProperty::Items);
    };
}

void TCustomComboBox::SetStyle(TComboBoxStyle s) {
    style_ = s;
    // Read-only makes the inherited typing, pasting, cutting and undo refuse to touch the text.
    if (s == csDropDownList) SetReadOnly(true);
}

// The choice made in code: neither Click nor OnChange fires, unlike UserSelect. An index out of
// range clears both choice and text. The same index is not skipped, since the text may have been
// edited since.
void TCustomComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= items_.Count()) index = -1;
    itemIndex_ = index;
    SetTextSilently(index >= 0 ? items_[index] : std::string());
    Changed(TUiProperty::ItemIndex);
}

void TCustomComboBox::SetDroppedDown(bool v) {
    if (v == droppedDown_) return;
    // The state changes before the events, so a handler that reads it or sets it again finds the
    // new value.
    droppedDown_ = v;
    Changed(TUiProperty::State);
    if (v && OnDropDown) OnDropDown(this);
    if (!v && OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::SetText(const std::string& text) {
    if (style_ == csDropDownList) {
        // A pure list accepts only text that is one of its entries; other text leaves the choice
        // as it is.
        int i = items_.IndexOf(text);
        if (i >= 0) SetItemIndex(i);
        return;
    }
    TCustomEdit::SetText(text);
    // Looked up with Text(), not the argument, because the case setting may have changed it.
    itemIndex_ = items_.IndexOf(Text());
}

// The choice made by the user. The text follows silently, then Click fires, then either OnSelect
// or, where that is empty, OnChange.
void TCustomComboBox::UserSelect(int index) {
    if (index < 0 || index >= items_.Count()) return;
    itemIndex_ = index;
    SetTextSilently(items_[index]);
    Changed(TUiProperty::ItemIndex);
    Click();
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::KeyDown(TKeyCode& key, TShiftState shift) {
    int n = items_.Count();
    // Alt+Down, Alt+Up and F4 open the list (and close it again), as on the desktop.
    if (((key == VK_DOWN || key == VK_UP) && (shift & (ssAlt | ssCtrl)) == ssAlt) || (key == VK_F4 && shift == 0)) {
        TWinControl::KeyDown(key, shift);
        if (!key) return;
        // Marks the key as used, so the caller does not act on it too.
        key = 0;
        SetDroppedDown(!droppedDown_);
        return;
    }
    // The edit part fires OnKeyDown itself: every key reaches the handler once.
    if (style_ != csDropDownList && !(n > 0 && (key == VK_DOWN || key == VK_UP))) {
        TCustomEdit::KeyDown(key, shift);
        return;
    }
    TWinControl::KeyDown(key, shift);
    if (n == 0) return;
    if (key == VK_DOWN) {
        // With nothing chosen the index is -1, so Down picks entry 0; the min stops at the last
        // one.
        UserSelect(std::min(itemIndex_ + 1, n - 1));
        return;
    }
    if (key == VK_UP) {
        UserSelect(std::max(itemIndex_ - 1, 0));
        return;
    }
}

bool TCustomComboBox::IsEditingKey(TKeyCode key, TShiftState shift) const {
    return style_ != csDropDownList && TCustomEdit::IsEditingKey(key, shift);
}

void TCustomComboBox::KeyPress(char& key) {
    if (style_ != csDropDownList) {
        TCustomEdit::KeyPress(key);
        // Typing may complete an entry or turn it into something else, so the index is looked up
        // again after each character.
        itemIndex_ = items_.IndexOf(Text());
        return;
    }
    TWinControl::KeyPress(key);
    if (static_cast<unsigned char>(key) < 32) return;
    // A typed letter picks the next entry that starts with it.
    int n = items_.Count();
    char want = char(std::tolower(static_cast<unsigned char>(key)));
    for (int step = 1; step <= n; ++step) {
        // Starts behind the current entry and wraps round. With 3 entries and no choice, step 1
        // gives (-1 + 1 + 3) % 3 = 0. The last step returns to the current entry, which is found
        // again if no other matches.
        int i = (itemIndex_ + step + n) % n;
        const std::string& s = items_[i];
        if (!s.empty() && std::tolower(static_cast<unsigned char>(s[0])) == want) {
            UserSelect(i);
            return;
        }
    }
}

// ---- list box ----

TListBox::TListBox(TComponent* Owner) : TWinControl(Owner) {
    SetBounds(0, 0, 121, 97);
    SetColor(int(0x80000000 | 5));
    items_.OnChange = [this] { ItemsChanged(); };
}

void TListBox::ItemsChanged() {
    // There must be one flag per item, as SetItemIndex indexes this list by item. Any change to
    // the items therefore drops all marks, while itemIndex_ stays as long as it is in range.
    selected_.assign(size_t(items_.Count()), false);
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    if (topIndex_ >= items_.Count()) topIndex_ = std::max(0, items_.Count() - 1);
    Changed(TUiProperty::Items);
}

void TListBox::SetItemIndex(int index) {
    if (index < -1 || index >= items_.Count()) index = -1;
    itemIndex_ = index;
    // With multiple selection the marks of the other items stay and this one is added.
    if (!multiSelect_) std::fill(selected_.begin(), selected_.end(), false);
    if (index >= 0) selected_[size_t(index)] = true;
    // The chosen entry scrolls into view before the windows hear of it, so they never show the
    // list at its old place with the choice out of sight.
    if (index >= 0) {
        // With a height of 100 and rows of 20, 5 rows fit: going from top 0 to index 7 scrolls to
        // 7 - 5 + 1 = 3. The max treats a box lower than one row as showing one.
        int visible = std::max(1, Height() / itemHeight_);
        if (index < topIndex_) topIndex_ = index;
        if (index >= topIndex_ + visible) topIndex_ = index - visible + 1;
    }
    Changed(TUiProperty::ItemIndex);
}

void TListBox::SetMultiSelect(bool v) {
    multiSelect_ = v;
    // Switching the mode in either direction leaves only the current item marked.
    std::fill(selected_.begin(), selected_.end(), false);
    if (itemIndex_ >= 0) selected_[size_t(itemIndex_)] = true;
}

bool TListBox::Selected(int index) const {
    if (index < 0 || index >= int(selected_.size())) return false;
    return selected_[size_t(index)];
}

void TListBox::SetSelected(int index, bool selected) {
    if (index < 0 || index >= int(selected_.size())) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    if (!multiSelect_) {
        // With single selection the mark follows the index: clearing the current item gives -1,
        // and clearing another leaves the choice where it is.
        SetItemIndex(selected ? index : (index == itemIndex_ ? -1 : itemIndex_));
        return;
    }
    selected_[size_t(index)] = selected;
    Changed(TUiProperty::Selection);
}

int TListBox::SelCount() const {
    // Counting makes sense only with multiple selection; -1 tells the caller that it is off.
    if (!multiSelect_) return -1;
    return int(std::count(selected_.begin(), selected_.end(), true));
}

void TListBox::SetTopIndex(int index) {
    // The inner max gives an empty list the range 0..0; clamp must not get an upper bound below
    // the lower one.
    topIndex_ = std::clamp(index, 0, std::max(0, items_.Count() - 1));
    Changed(TUiProperty::Position);
}

int TListBox::ItemAtPos(TUiPoint p, bool existing) const {
    // Negative Y has to be refused before the division, which rounds towards zero and would turn
    // -5 / 16 into the top row.
    if (p.Y < 0 || p.X < 0 || p.X >= Width()) return -1;
    int index = topIndex_ + p.Y / itemHeight_;
    // Below the last item the answer is -1, or the item count when existing is false, which is the
    // place for an item appended there.
    if (index >= items_.Count()) return existing ? -1 : items_.Count();
    return index;
}

void TListBox::UserSelect(int index) {
    if (index < 0 || index >= items_.Count()) return;
    SetItemIndex(index);
    Click();
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        // The item is chosen before the inherited call, so a mouse handler already sees the new
        // choice. A press on the empty space below the items changes nothing.
        int i = ItemAtPos({x, y}, true);
        if (i >= 0) UserSelect(i);
    }
    TWinControl::MouseDown(button, shift, x, y);
}

void TListBox::KeyDown(TKeyCode& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    int n = items_.Count();
    if (n == 0) return;
    // One row less than fits, so a row of the old page stays in view: height 100 and rows of 20
    // give a page of 4.
    int page = std::max(1, Height() / itemHeight_ - 1);
    int target = -1;
    switch (key) {
    case VK_DOWN: target = std::min(itemIndex_ + 1, n - 1); break;
    case VK_UP: target = std::max(itemIndex_ - 1, 0); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_NEXT: target = std::min(std::max(itemIndex_, 0) + page, n - 1); break;
    case VK_PRIOR: target = std::max(itemIndex_ - page, 0); break;
    default: return;
    }
    // At either end the target equals the index, so holding an arrow key there does not go on
    // clicking.
    if (target != itemIndex_) UserSelect(target);
}

void TListBox::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    if (static_cast<unsigned char>(key) < 32) return;
    // A pause between the keys as the user made it (their own times), however late the program
    // handles them, starts a new search.
    const long long now = TUserInput::KeyTime();
    // A clock that runs backwards also starts afresh, as no pause can be worked out from it.
    if (now - lastSearchTick_ > 1000 || now < lastSearchTick_) searchPrefix_.clear();
    lastSearchTick_ = now;
    searchPrefix_ += char(std::tolower(static_cast<unsigned char>(key)));
    auto find = [this](const std::string& prefix, int from) {
        int n = items_.Count();
        for (int step = 0; step < n; ++step) {
            int i = (from + step) % n;
            if (Lower(items_[i]).compare(0, prefix.size(), prefix) == 0) return i;
        }
        return -1;
    };
    // Has to come before the modulo by the item count below.
    if (items_.Count() == 0) return;
    // The current entry is tried first, so a longer prefix may stay on it. With Ada, Bob, Ben and
    // Ada chosen, "b" goes to Bob, and "e" then makes "be" and goes on to Ben.
    int start = std::max(itemIndex_, 0);
    int i = find(searchPrefix_, start);
    if (i < 0 && searchPrefix_.size() > 1) {
        // No entry continues the prefix: start a new search with this letter after the current entry.
        searchPrefix_ = searchPrefix_.substr(searchPrefix_.size() - 1);
        i = find(searchPrefix_, (start + 1) % items_.Count());
    }
    if (i >= 0 && i != itemIndex_) UserSelect(i);
}

void TListBox::DoEnter() {
    // Letters typed before the focus left must not become the start of a new search.
    searchPrefix_.clear();
    TWinControl::DoEnter();
}
