#pragma once
// The Rung Comment dialog: edits the comment of the current rung and steps to the previous or
// next rung, or to a rung by number, storing each comment on leaving its rung. Modal; closing
// stores the last comment and puts the cursor back where the dialog was opened.
#include "platform/graphics/geometry.h"
#include "platform/ui/form.h"

class TBitBtn;
class TEdit;
class TLabel;
class TMDIChild;
class TMemo;

class TRungComment : public TForm {
public:
    TRungComment(TComponent* owner, TMDIChild* window);
    ~TRungComment() override;
    const char* ClassName() const override { return "TRungComment"; }

    void InitializeDialog();
    // Stores the memo as the current rung's comment; false without a document.
    bool StoreComment();
    void CmdRungCommentPrevClick();
    void CmdRungCommentNextClick();
    void TxtRungNumberExit();
    void CmdHelpClick();
    void FormClose();

    TLabel* Label1 = nullptr;
    TEdit* TxtRungNumber = nullptr;
    TBitBtn* CmdClose = nullptr;
    TBitBtn* CmdRungCommentPrev = nullptr;
    TBitBtn* CmdRungCommentNext = nullptr;
    TBitBtn* CmdHelp = nullptr;
    TMemo* MemRungComment = nullptr;

private:
    // Makes rung index current at the start column and shows its number and comment.
    void GoToRung(int index);
    void ShowRungNumber(int index);
    void BackToText();

    TMDIChild* window_;
    int startRung_ = 0;
    TWinPoint startPosition_;
};
