// Members of the program's classes that only the tests call: declared with their class, defined
// here, so that the program itself carries none of them (scripts/check_test_only).
#include <fnmatch.h>

#include <chrono>
#include <thread>

#include "dialogs/edit/edit_dialog_frame.h"
#include "dialogs/edit/nvt_column_dialog.h"
#include "editor/undo_list.h"
#include "foundation/rung_parameters.h"
#include "ladder/comments.h"
#include "ladder/error_list.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/rung_element_list.h"
#include "ladder/symbol_table.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/graphics_types.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/printer.h"
#include "platform/graphics/recording_device.h"
#include "platform/serial/serial_port.h"
#include "platform/system/file.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/timer.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/user_input.h"
#include "plc/link/communication_data.h"
#include "plc/link/serial_io.h"
#include "plc/link/dial_up.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"

// Gives tests a view into the program's objects and a way to drive them. Short accessors read or
// set one field as it stands, while the longer bodies act out behaviour: a splitter drag, a print
// job waited for to its end, an edit mask check, timers coming due under a clock the test moves.
// Several bodies rest on helpers defined further down, such as menu search on StripHotkey and the
// splitter drag on FindNeighbour. The scope objects at the end change shared state, the headless
// backend's count and the link wait hook, and undo it when destroyed.
bool CUndoList::IsEmpty() const { return items_.empty(); }

// ---- display parameters a test lays its rungs out with ----

void CRungParameters::SetLadderSeparatorLines(int value) { ladderSeparatorLines_ = value < 0 ? 0 : value; }
// A negative count is stored as 0: -2 gives no separator lines, 3 is kept as given.
void CRungParameters::SetRungSeparatorLines(int value) { rungSeparatorLines_ = value < 0 ? 0 : value; }
void CRungParameters::SetCharacterHeight(double height) { characterHeight_ = height; }
bool CRungParameters::HasAttachedFont() const { return font_ != nullptr; }

// ladder/symbol_table.h
CSymbol& CSymbolTable::At(std::size_t i) { return *symbols_.at(i); }

// ladder/comments.h
std::size_t CCommentArray::Count() const { return items_.size(); }

// ladder/error_list.h
std::size_t CErrorList::size() const { return entries_.size(); }
// Defined through operator==, so the two can't disagree about which fields make two messages
// equal.
bool CErrorMessage::operator!=(const CErrorMessage& other) const { return !(*this == other); }
// The column goes first and the line second, as a point holds x before y.
TWinPoint CErrorMessage::GetPoint() const { return {column_, line_}; }

// ladder/ex_data.h
const TExDataRange& CExData::Range(int i) const { return ranges_[i == 0 ? 0 : 1]; }

// ladder/ladder.h
CCommentArray* CLadder::GetCommentArray() const { return comments_.get(); }
const std::string& CLadder::GetTitlePageText() const { return titlePage_; }
void CLadder::SetLastCompiled(const std::string& text) { lastCompiled_ = text; }

// ladder/rung_element_list.h
short CRungElementList::GetRungIndex() const { return rungIndex_; }

// dialogs/edit/edit_dialog_frame.h
int TEditDialogFrame::HelpContextNumber() const { return helpContext_; }

// dialogs/edit/nvt_column_dialog.h
const TNvtColumnDialog::TColumn& TNvtColumnDialog::Column(int i) const { return columns_[std::size_t(i)]; }

// plc/link/communication_data.h
unsigned char CommunicationData::GetStopBits() const { return stopBits_; }
unsigned char CommunicationData::GetDataLength() const { return dataLength_; }
unsigned char CommunicationData::GetParity() const { return parity_; }
short CommunicationData::GetBaudRate() const { return baudRate_; }

// plc/link/dial_up.h
const std::string& CDialUp::ChosenName() const { return chosenName_; }

// plc/link/link_host.h
THayesDialer* TLinkHost::Call() { return call_.get(); }

// plc/link/plc_network.h
bool CPlcNetwork::IsOpen() const { return data_.GetPortHandle() != nullptr; }

// platform/graphics/canvas.h
bool TCanvas::HasClipRect() const { return clipped_; }

// platform/graphics/canvas.h
void TCanvas::Polygon(std::initializer_list<TPoint> points) { Polygon(points.begin(), static_cast<int>(points.size())); }

// platform/graphics/canvas.h
void TCanvas::Polyline(std::initializer_list<TPoint> points) { Polyline(points.begin(), static_cast<int>(points.size())); }

// platform/graphics/canvas.h
TPoint TCanvas::PenPos() const { return penPos_; }

// platform/graphics/graphics_types.h
TPoint TRect::BottomRight() const { return {right, bottom}; }

// platform/graphics/graphics_types.h
TPoint TRect::TopLeft() const { return {left, top}; }

// platform/graphics/printer.h
int TPrinter::PageNumber() const { return printing_ ? pageNumber_ : 0; }

// platform/graphics/printer.h
bool TPrinter::Aborted() const { return aborted_; }

// platform/graphics/printer.h
bool TPrinter::Printing() const { return printing_; }

// platform/graphics/printer.h
bool TPrinter::Finishing() const { return finishing_; }

// platform/graphics/printer.h
int TPrinter::Copies() const { return copies_; }

// platform/graphics/printer.h
IPrinterBackend& TPrinter::Backend() { return *backend_; }

// platform/graphics/recording_device.h
const TCanvasOp& TRecordingDevice::Last() const { return ops_.back(); }

// platform/graphics/recording_device.h
const TCanvasOp& TRecordingDevice::operator[](std::size_t i) const { return ops_[i]; }

// platform/graphics/recording_device.h
std::size_t TRecordingDevice::Count() const { return ops_.size(); }

// platform/graphics/recording_device.h
const TCanvasOps& TRecordingDevice::Ops() const { return ops_; }

// platform/serial/serial_port.h
const std::string& TSerialPort::Device() const { return device_; }

// platform/ui/actions.h
int TActionList::ActionCount() const { return int(actions_.size()); }

// platform/ui/application.h
TCursor TApplication::Cursor() const { return cursor_; }

// platform/ui/application.h
void TApplication::SetMainForm(TForm* form) { mainForm_ = form; }

// platform/ui/application.h
void TApplication::SetHelpFile(const std::string& f) { helpFile_ = f; }

// platform/ui/dialogs.h
void TOpenDialog::SetInitialDir(const std::string& d) { initialDir_ = d; }

// platform/ui/dialogs.h
const std::string& TOpenDialog::Filter() const { return filter_; }

// platform/ui/ext_controls.h
int TSplitter::MinSize() const { return minSize_; }

// platform/ui/ext_controls.h
int TToolBar::RowCount() const { return rows_; }

// platform/ui/ext_controls.h
const TPicture* TImage::Picture() const { return picture_.get(); }

// platform/ui/ext_controls.h
int TUpDown::Position() const { return position_; }

// platform/ui/form.h
TTileMode TForm::TileMode() const { return tileMode_; }

// platform/ui/form.h
int TForm::ModalResult() const { return modalResult_; }

// platform/ui/menus.h
TComponent* TPopupMenu::PopupComponent() const { return popupComponent_; }

// platform/ui/menus.h
void TMenuItem::SetGroupIndex(int g) { groupIndex_ = g; }

// platform/ui/menus.h
void TMenuItem::SetRadioItem(bool v) { radioItem_ = v; }

// platform/ui/std_controls.h
int TListBox::ItemHeight() const { return itemHeight_; }

// platform/ui/std_controls.h
void TBevel::SetShape(TBevelShape s) { shape_ = s; }

// platform/ui/std_controls.h
const TStrings& TRadioGroup::Items() const { return items_; }

// platform/ui/std_controls.h
void TCheckBox::SetAllowGrayed(bool v) { allowGrayed_ = v; }

// platform/ui/std_controls.h
void TSpeedButton::SetGlyph(int resourceId) { glyph_ = resourceId; Changed(TUiProperty::Picture); }

// platform/ui/std_controls.h
TBitBtnKind TBitBtn::Kind() const { return kind_; }

// platform/ui/std_controls.h
TStrings& TMemo::Lines() { return lines_; }

// platform/ui/std_controls.h
void TMaskEdit::SetEditMask(const std::string& mask) { mask_ = mask; }

// platform/ui/std_controls.h
bool TCustomEdit::Modified() const { return modified_; }

// platform/ui/string_grid.h
TCanvas* TStringGrid::Canvas() const { return canvas_; }

// platform/ui/string_grid.h
void TStringGrid::SetRow(int row) { FocusCell(col_, row, true); }

// platform/ui/string_grid.h
void TStringGrid::SetCol(int col) { FocusCell(col, row_, true); }

// platform/ui/timer.h
bool TTimer::Running() const { return running_; }

// platform/ui/timer.h
bool TTimer::Enabled() const { return enabled_; }

// platform/graphics/canvas.h
void TCanvas::SetClipRect(const TRect& rect)
{
    // The rectangle is copied into the canvas first, because the device is handed a pointer. That
    // pointer must be to the canvas's own copy and not to the argument, which may be a temporary
    // gone after the call.
    clip_ = rect;
    clipped_ = true;
    // Without a device the clip is still remembered, and ClipRect answers with it.
    if (device_) device_->SetClipRect(&clip_);
}

// platform/graphics/canvas.h
TRect TCanvas::ClipRect() const
{
    // A clip that was set wins over the device's bounds, even when it is larger than they are.
    // With neither a clip nor a device the answer is a default rectangle.
    if (clipped_) return clip_;
    return device_ ? device_->Bounds() : TRect();
}

// platform/graphics/picture.h
void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const
{
    // An index outside the list draws nothing: with 3 images, 0 to 2 are drawn, while -1 and 3 are
    // ignored. The check has to come before the cast below, which would turn -1 into a huge index.
    if (index < 0 || index >= Count()) return;
    canvas.Draw(x, y, images_[static_cast<std::size_t>(index)], enabled);
}

// platform/graphics/picture.h
void TImageList::Delete(int index)
{
    // The images after the deleted one move down by one, so an index kept for any of them has to
    // be lowered too. An index outside the list changes nothing.
    if (index >= 0 && index < Count()) images_.erase(images_.begin() + index);
}

// platform/graphics/printer.h
bool TPrinter::EndDoc()
{
    // Finishing may not be over when FinishDoc returns; Pending means the outcome has to be asked
    // for again.
    TPrintEnd end = FinishDoc();
    while (end == TPrintEnd::Pending) {
        // Blocks the calling thread, asking about once a millisecond, until PollFinish reports
        // anything other than Pending. The pause keeps the loop from using a whole processor core.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        end = PollFinish();
    }
    // Every outcome other than Done is told as false, with no difference between them.
    return end == TPrintEnd::Done;
}

// platform/system/file.h
TFile::TFile(TFile&& other) noexcept
{
    *this = std::move(other);
}

// platform/system/file.h
TFile& TFile::operator=(TFile&& other) noexcept
{
    // Moving a file onto itself must change nothing; without this check, Close would end the very
    // file that is to be kept.
    if (this != &other) {
        // The file held so far is closed before its descriptor is overwritten, or that descriptor
        // would be lost while still open. The move constructor comes through here too, so the
        // members need their starting values before this runs.
        Close();
        fd_ = other.fd_;
        mode_ = other.mode_;
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
        errno_ = other.errno_;
        filePos_ = other.filePos_;
        buffer_ = std::move(other.buffer_);
        // The positions travel with the buffer they refer to; taken apart from it they would point
        // into the wrong bytes.
        readPos_ = other.readPos_;
        readEnd_ = other.readEnd_;
        writeEnd_ = other.writeEnd_;
        writeFailed_ = other.writeFailed_;
        // The descriptor now has one owner. Left in `other`, it could be closed a second time from
        // there, under this object's feet.
        other.fd_ = -1;
        other.Reset();
    }
    return *this;
}

// platform/ui/actions.h
TAction* TActionList::Actions(int index) const {
    // A wrong index throws instead of giving null: with 3 actions, both -1 and 3 end here.
    if (index < 0 || index >= ActionCount()) throw std::out_of_range("Action index out of range (" + std::to_string(index) + ")");
    return actions_[size_t(index)];
}

// platform/ui/actions.h
void TAction::SetDisableIfNoHandler(bool v) {
    // Setting the value it already has returns early, so Changed is called only for a real change.
    if (v == disableIfNoHandler_) return;
    disableIfNoHandler_ = v;
    Changed();
}

// platform/ui/application.h
void TApplication::HelpContext(int context) { HelpFileContext(helpFile_, context); }

// platform/ui/application.h
int TApplication::ScreenHeight() const { return UiBackend().ScreenRect().Height(); }

// platform/ui/application.h
int TApplication::ScreenWidth() const { return UiBackend().ScreenRect().Width(); }

// platform/ui/control.h
TUiPoint TControl::ScreenToClient(TUiPoint p) const {
    // The client area's origin is taken off the screen point: with the origin at (100, 50), the
    // point (130, 60) becomes (30, 10). Points left of or above the origin come out negative.
    TUiPoint o = ClientOrigin();
    return {p.X - o.X, p.Y - o.Y};
}

// platform/ui/dialogs.h
bool TOpenDialog::MatchesFilter(const std::string& fileName, int filterIndex) const {
    auto pairs = FilterPairs();
    // Filters are counted from 1, so 1 means pairs[0]. An index that names no filter lets every
    // file through.
    if (filterIndex < 1 || filterIndex > int(pairs.size())) return true;
    // Patterns are held against the file's name alone: "a/b/x.txt" is tested as "x.txt", and a
    // name without a slash is used whole.
    std::string base = fileName.substr(fileName.find_last_of('/') == std::string::npos ? 0 : fileName.find_last_of('/') + 1);
    const std::string& patterns = pairs[size_t(filterIndex - 1)].second;
    size_t start = 0;
    // Takes the patterns apart at each ';'. For "*.a;*.b" the first pass takes 0 to 3, the second
    // starts at 4 and finds no further ';'. After a trailing ';' start equals the size, which
    // substr allows and answers with an empty pattern.
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        std::string pat = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Case is ignored, so "X.TXT" fits "*.txt". An empty pattern is passed over, so a filter
        // made of nothing else matches no file.
        if (!pat.empty() && fnmatch(pat.c_str(), base.c_str(), FNM_CASEFOLD) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// platform/ui/ext_controls.h
void TSplitter::UserDrag(int delta) {
    TControl* n = FindNeighbour();
    if (!n) return;
    bool horizontal = Align() == alLeft || Align() == alRight;
    // A neighbour docked right or bottom lies beyond the splitter, so a drag to the right or down
    // makes it smaller. With a width of 100 and a delta of 20, a left-docked neighbour is asked to
    // become 120 and a right-docked one 80.
    int sign = (Align() == alRight || Align() == alBottom) ? -1 : 1;
    int size = (horizontal ? n->Width() : n->Height()) + sign * delta;
    // The lower limit is applied before the handler is asked, so OnCanResize is given a size
    // already raised to minSize_.
    if (size < minSize_) size = minSize_;
    bool accept = true;
    if (OnCanResize) OnCanResize(this, size, accept);
    // A refusal leaves the neighbour as it was and OnMoved uncalled. Without a handler, accept
    // stays true and the drag goes through.
    if (!accept) return;
    if (horizontal)
        n->SetWidth(size);
    else
        n->SetHeight(size);
    // Called after the neighbour has its new size, so the handler can read it.
    if (OnMoved) OnMoved(this);
}

// platform/ui/ext_controls.h
TSplitter::TSplitter(TComponent* Owner) : TGraphicControl(Owner) {
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
}

// platform/ui/ext_controls.h
int TStatusBar::PanelAt(int x) const {
    // No panel is hit in simple mode, without panels, or left of the bar.
    if (simplePanel_ || panels_.empty() || x < 0) return -1;
    int left = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        int right = left + panels_[i]->Width();
        // The last panel takes everything from its left edge on, whatever its width. With widths
        // 50 and 80, x = 49 gives 0, x = 50 gives 1, and x = 500 still gives 1.
        if (i + 1 == panels_.size() || x < right) return int(i);
        left = right;
    }
    return -1;
}

// platform/ui/ext_controls.h
TTrackBar::TTrackBar(TComponent* Owner) : TWinControl(Owner) { SetBounds(0, 0, 150, 45); }

// platform/ui/headless_backend.h
void THeadlessBackend::AdvanceTime(long long ms) {
    // A negative step counts as 0, so time never runs backwards; timers already due still tick.
    long long target = now_ + (ms > 0 ? ms : 0);
    // Each pass fires one timer and then searches afresh, because a tick may start or stop timers
    // and so change the list. A timer of interval 10 first due at 10, with time moved from 0 to
    // 25, ticks at 10 and 20 and is next due at 30.
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->due > target) continue;
            // The earliest due time wins, and among equal ones the lowest order, so that ticks
            // come in the same sequence on every run.
            if (next == timers_.end() || it->due < next->due || (it->due == next->due && it->order < next->order))
                next = it;
        }
        if (next == timers_.end()) break;
        // The clock is set to the due time before the tick, so a handler sees the moment its timer
        // came due and not the end of the step.
        now_ = next->due;
        TTimer* timer = next->timer;
        // The next due time is set before the tick, since `next` may no longer be valid after it.
        // The step is at least 1: with an interval of 0 the timer would stay due and the loop
        // would never end.
        next->due += std::max(1, timer->Interval());
        TUserInput::TimerTick(*timer);
    }
    now_ = target;
}

// platform/ui/headless_backend.h
void THeadlessBackend::ActWhileHandlingMessages(std::function<void()> input) { input_.push_back(std::move(input)); }

// platform/ui/headless_backend.h
int THeadlessBackend::PendingInput() const { return int(input_.size()); }

// platform/ui/headless_backend.h
void THeadlessBackend::AnswerDialog(TDialogKind kind, TDialogScript answer) {
    dialogAnswers_.emplace_back(kind, std::move(answer));
}

// platform/ui/menus.h
TMenuItem* TMenuItem::Find(const std::string& caption) const {
    auto lower = [](std::string s) {
        // Through unsigned char, because std::tolower is undefined for the negative values a plain
        // char can hold.
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // Both captions lose their hotkey marks and their case before comparing, so "open" finds
    // "&Open". Only direct children are searched, and the first match is returned.
    std::string want = lower(StripHotkey(caption));
    for (TMenuItem* m : items_)
        if (lower(StripHotkey(m->caption_)) == want) return m;
    return nullptr;
}

// platform/ui/menus.h
int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

// platform/ui/std_controls.h
bool TMaskEdit::IsComplete() const {
    const std::string& t = Text();
    for (size_t i = 0; i < mask_.size(); ++i) {
        char m = mask_[i];
        // These four mask characters demand a character in the text at their position.
        bool required = m == '0' || m == 'L' || m == 'A' || m == 'C';
        if (i >= t.size()) {
            // The text ended before the mask did, which is allowed only if no required position is
            // left. With the mask "009", the text "1" fails at position 1, while a missing third
            // character does no harm.
            if (required) return false;
            continue;
        }
        bool literal = false;
        // A character that MaskAccepts refuses still passes at an optional position (9, l, a, c),
        // and fails the check anywhere else.
        if (!MaskAccepts(m, t[i], literal) && !(m == '9' || m == 'l' || m == 'a' || m == 'c')) return false;
    }
    // Text running past the mask is not complete, unless there is no mask at all: then any text
    // is.
    return t.size() <= mask_.size() || mask_.empty();
}

// platform/ui/std_controls.h
void TCustomEdit::SetSelLength(int len) {
    // A selection can't reach past the text: with 10 characters and the start at 7, at most 3 can
    // be selected. std::clamp needs this limit to be 0 or more, so selStart_ must not lie beyond
    // the text.
    int max = int(Text().size()) - selStart_;
    selLength_ = std::clamp(len, 0, max);
    caretAtStart_ = false;
    typingRun_ = false;
    Changed(TUiProperty::Selection);
}

// platform/ui/std_controls.h
void TCustomEdit::SetCharCase(TEditCharCase c) {
    charCase_ = c;
    // The present text is set again under the new case. Going back to ecNormal leaves the text as
    // it is.
    if (c != ecNormal) SetText(Text());
}

// platform/ui/string_grid.h
std::vector<std::string> TStringGrid::Cols(int col) const {
    std::vector<std::string> out;
    // One entry for each row from 0, so element r of the result is row r of the column.
    for (int r = 0; r < rowCount_; ++r) out.push_back(Cells(col, r));
    return out;
}

// platform/ui/ext_controls.h
TControl* TSplitter::FindNeighbour() const {
    if (!Parent()) return nullptr;
    // The control aligned on the same side, just before the splitter.
    TControl* found = nullptr;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        TControl* c = Parent()->Controls(i);
        // Children after the splitter are never looked at. Since each match replaces the one
        // before, the nearest wins: with A, B, splitter, C all docked left, B is found.
        if (c == this) break;
        // Hidden controls are passed over, so a drag never resizes something the user can't see.
        if (c->Align() == Align() && c->Visible()) found = c;
    }
    return found;
}

// platform/ui/menus.h
int TMenuItem::IndexOf(const TMenuItem* item) const {
    // Looks for this very object by its address, not for an equal caption; an item that isn't a
    // direct child gives -1, which MenuIndex passes on.
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

// platform/graphics/canvas.h
void TCanvas::Polyline(const TPoint* points, int count)
{
    // The list overload above ends here as well; an empty list, a null pointer or a missing device
    // draws nothing.
    if (device_ && points && count > 0) device_->Polyline(ResolvedPen(), points, count);
}
void TCanvas::Polygon(const TPoint* points, int count)
{
    if (device_ && points && count > 0) device_->Polygon(ResolvedPen(), ResolvedBrush(), points, count);
}
void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    // The eight numbers are grouped into the corners of one rectangle, followed by two separate
    // points.
    if (device_) device_->Arc(ResolvedPen(), TRect(x1, y1, x2, y2), TPoint(x3, y3), TPoint(x4, y4));
}
// Without a device, the font's own resolution stands in.
int TCanvas::PixelsPerInch() const { return device_ ? device_->PixelsPerInch() : Font.PixelsPerInch(); }

// platform/graphics/picture.h
void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const
{
    // A null canvas is ignored; the index is checked by the overload this calls.
    if (canvas) Draw(*canvas, x, y, index, enabled);
}

// platform/graphics/drawing_tools.h
TFontStyles& TFontStyles::operator>>(TFontStyle s)
{
    // Clears one style and leaves the others: bits 0101 without 0100 become 0001. Removing a style
    // that isn't set changes nothing. The cast is needed because ~ works on an int.
    bits_ &= static_cast<unsigned char>(~Bit(s));
    return *this;
}

// platform/ui/menus.h
std::string StripHotkey(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // A doubled mark stands for a real '&', while a single one, even at the very end, is
            // dropped: "Save && &Exit" becomes "Save & Exit".
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                // Steps over the second '&', which would otherwise be read as a mark of its own.
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// platform/ui/string_grid.h
bool operator==(const TGridRect& a, const TGridRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// platform/ui/ui_types.h
bool operator==(const TUiPoint& a, const TUiPoint& b) { return a.X == b.X && a.Y == b.Y; }
bool operator==(const TUiRect& a, const TUiRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// platform/graphics/recording_device.h
bool operator==(const TCanvasOp&, const TCanvasOp&) = default;

// platform/serial/serial_port.h
bool TSerialSettings::operator==(const TSerialSettings&) const = default;

// A count and not a flag, so scopes may nest: with two open it has risen by 2, and the end of the
// inner one takes back only its own 1.
THeadlessBackend::TActWhileTheLineWorks::TActWhileTheLineWorks() { ++Headless().unsettled_; }
THeadlessBackend::TActWhileTheLineWorks::~TActWhileTheLineWorks() { --Headless().unsettled_; }

// The hook in place is moved into previous_ before the body installs the new one, so the
// destructor can put it back.
TLinkWaitScope::TLinkWaitScope(std::function<void()> hook) : previous_(std::move(LinkWaitHook()))
{
    LinkWaitHook() = std::move(hook);
}

// Puts back whatever was there, an empty hook included. Nested scopes have to end in the reverse
// order of their making, or an outer hook would be replaced by an inner one.
TLinkWaitScope::~TLinkWaitScope() { LinkWaitHook() = std::move(previous_); }
