#pragma once
// The program's own screen cursors, by number: the editor picks its tool cursors by these
// numbers. Each tool's cursor is the picture of the palette button that chooses the tool; the
// standard shape it falls back on is the one named here.
#include "platform/ui/ui_types.h"

// Registers every program cursor number in the screen's cursor list.
void LoadCursorTable();
// The shape a registered cursor number shows as; crDefault for a number never registered.
TCursor ScreenCursorShape(TCursor number);
int ScreenCursorCount();
// The picture a registered cursor number shows (a resource picture number): the glyph of the
// palette button whose tool has that number; 0 when no button has a glyph for it.
int ScreenCursorPicture(TCursor number);
