#pragma once
// One rung laid out for the right rail: its segments joined as at a free rail, or split at a fixed
// rail's column. The document lays out every rung so when the rail changes; Undo lays out a rung
// it put back that was copied under another rail.
#include "platform/graphics/geometry.h"

class CRung;

// Joins the rung's segments with the rail free (the caller frees it), `minimum` columns wide at
// least, and sheds the columns of nothing but lines. `cursor` follows the cell it stood in; with
// `cursorColumnShed`, whether that cell's column was one shed (a line the split laid up to the
// rail, which the joined rung has not).
void JoinRungSegments(CRung& rung, int minimum, TWinPoint& cursor, bool* cursorColumnShed = nullptr);
// The same without the warning of a rung left past the tall-rung mark.
void JoinRungSegmentsQuietly(CRung& rung, int minimum, TWinPoint& cursor, bool* cursorColumnShed = nullptr);

// Splits the rung at the fixed rail's column; false, the rung and `cursor` as they were, when it
// would take more segments than a rung can hold.
bool SplitRungAtRail(CRung& rung, int column, TWinPoint& cursor);

// The columns of a rung laid out for a fixed rail at `column`: the rail's, or, for a rung left
// whole because its split would change its circuit, its own rail's.
int RailColumnAtLeast(const CRung& rung, int column);
