#pragma once
// The program's own screen cursors, by number: the editor picks its tool cursors by these
// numbers. Each tool's cursor is the picture of the palette button that chooses the tool; the
// standard shape it falls back on is the one named here.
#include "platform/ui/ui_types.h"

// Gives each program cursor number the picture it shows (a resource picture number): the glyph
// of the palette button whose tool has that number; none when no button has a glyph for it.
void LoadCursorTable();
// The standard shape a program cursor number stands on; crDefault for a number outside the table.
TCursor ScreenCursorShape(TCursor number);
// How many numbers the table holds.
int ScreenCursorCount();
