#include "editor/ladder_error.h"

TLadderError::TLadderError(TComponent* owner, ILadderErrorOwner* ladderWindow)
    : TForm(owner), ladderWindow_(ladderWindow) {}

TLadderError::~TLadderError() = default;

void TLadderError::FillErrorList() {}
void TLadderError::AppendErrorList(const CErrorList&) {}
void TLadderError::FormCreate() {}
void TLadderError::FormDestroy() {}
void TLadderError::LstErrorMessageDblClick() {}
void TLadderError::LstErrorMessageClick() {}
void TLadderError::LstErrorMessageKeyPress(char&) {}
void TLadderError::CmdPrevErrorClick() {}
void TLadderError::CmdNextErrorClick() {}
void TLadderError::CmdHelpClick() {}
void TLadderError::AppendEntry(const TEntry&, int) {}
void TLadderError::JumpToSelected() {}
