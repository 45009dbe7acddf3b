#pragma once
// The program's own screen cursors, by number: the editor picks its tool cursors by these
// numbers. The program carries no cursor pictures, so each number shows as a standard shape.
#include "platform/ui/ui_types.h"

// Registers every program cursor number in the screen's cursor list.
void LoadCursorTable();
// The shape a registered cursor number shows as; crDefault for a number never registered.
TCursor ScreenCursorShape(TCursor number);
int ScreenCursorCount();
