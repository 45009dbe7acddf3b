#pragma once
// The ladder error window: lists the errors and warnings of the last conversion of one ladder
// window's document and takes that window's cursor to the entry the user picks. Modeless; the
// ladder window owns it (component owner) and refills and shows it after each failed conversion.
// Creation (OnCreate, on the first Show or AfterConstruction) fills it; FillErrorList refreshes
// a window that already exists.
//
// The window keeps its own copy of every entry it shows: the document frees and replaces its
// error lists on each conversion, so a line picked after such a conversion must not reach into
// the old lists.
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/form.h"

class CErrorList;
class CLadder;
class TBitBtn;
class TListBox;

// What the error window needs of its ladder window.
class ILadderErrorOwner {
public:
    virtual ~ILadderErrorOwner() = default;
    virtual CLadder* GetLadder() = 0;
    virtual void MoveCursorToPosition(int rungIndex, TWinPoint cell) = 0;  // with scrolling
    virtual void FocusLadder() = 0;      // the ladder window receives the input focus
    // The error window is going away (freed while it still has its component owner; when the
    // owner itself is being destroyed nothing is told).
    virtual void ErrorListClosed() = 0;
};

class TLadderError : public TForm {
public:
    // ladderWindow may be null (an error window that belongs to no ladder window shows nothing).
    TLadderError(TComponent* owner, ILadderErrorOwner* ladderWindow);
    ~TLadderError() override;
    const char* ClassName() const override { return "TLadderError"; }

    // Rebuilds the lines from the owner's document, selects the first and jumps to it.
    void FillErrorList();
    // Appends the entries of one list, each line in the document-list form (its own line number).
    void AppendErrorList(const CErrorList& list);

    void FormCreate();
    void FormDestroy();
    void LstErrorMessageDblClick();
    void LstErrorMessageClick();
    void LstErrorMessageKeyPress(char& key);
    void CmdPrevErrorClick();
    void CmdNextErrorClick();
    void CmdHelpClick();

    // One line of the list: a copy of what the entry held at the last refill.
    struct TEntry {
        int rungIndex = 0;
        int line = 0;    // grid line within the rung (not the printed line number)
        int column = 0;
        int helpContext = -1;
        bool isError = true;
        std::string text;
    };

    TListBox* LstErrorMessage = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdPrevError = nullptr;
    TBitBtn* CmdNextError = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    friend class TLadderErrorProbe;

    void AppendEntry(const TEntry& entry, long long printedLine);
    const TEntry* SelectedEntry() const;  // null without a selected line that has an entry

    ILadderErrorOwner* ladderWindow_;
    std::vector<TEntry> entries_;
};
