#pragma once
// The four column dialogs by name: MOV and MOVN (TNvtEdit03); the compares, the arithmetic and
// the word logic (TNvtEdit04); the indirect moves (TNvtEdit05); the shifts and rotations
// (TNvtEdit06). Each is the shared column dialog with its own spec.
#include "dialogs/edit/nvt_column_dialog.h"

const TNvtDialogSpec& MoveDialogSpec();
const TNvtDialogSpec& CompareDialogSpec();
const TNvtDialogSpec& IndirectMoveDialogSpec();
const TNvtDialogSpec& ShiftDialogSpec();

class TNvtEdit03 : public TNvtColumnDialog {
public:
    TNvtEdit03(TComponent* owner, CLadder* ladder) : TNvtColumnDialog(owner, ladder, MoveDialogSpec()) {}
};

class TNvtEdit04 : public TNvtColumnDialog {
public:
    TNvtEdit04(TComponent* owner, CLadder* ladder) : TNvtColumnDialog(owner, ladder, CompareDialogSpec()) {}
};

class TNvtEdit05 : public TNvtColumnDialog {
public:
    TNvtEdit05(TComponent* owner, CLadder* ladder) : TNvtColumnDialog(owner, ladder, IndirectMoveDialogSpec()) {}
};

class TNvtEdit06 : public TNvtColumnDialog {
public:
    TNvtEdit06(TComponent* owner, CLadder* ladder) : TNvtColumnDialog(owner, ladder, ShiftDialogSpec()) {}
};
