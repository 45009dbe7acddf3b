#pragma once
// The program's own screen cursors, by number: the editor picks its tool cursors by these
// numbers. Each tool's cursor is the picture of the palette button that chooses the tool.
#include "platform/ui/ui_types.h"

// Gives each program cursor number the picture it shows (a resource picture number): the glyph
// of the palette button whose tool has that number; none when no button has a glyph for it.
void LoadCursorTable();
