#include "app/cursor_table.h"

#include <set>

#include "editor/palette_table.h"
#include "platform/graphics/picture.h"

namespace {

struct TCursorRange {
    TCursor first, last;
};

// The numbers the program's tool cursors use.
constexpr TCursorRange kProgramCursors[] = {
    {1001, 1018}, {1021, 1025}, {1034, 1070}, {1076, 1100}, {1102, 1125}, {1127, 1135}, {1137, 1146},
};

// Tool cursors point at a ladder cell: the cross marks the spot best of the standard shapes.
constexpr TCursor kToolCursorShape = crCross;

} // namespace

void LoadCursorTable()
{
    // A tool's cursor is its button's glyph (picture 10000 + the button id); the first button of
    // a tool that has a glyph gives it.
    std::set<TCursor> given;
    for (const TPaletteButton& button : PaletteButtons()) {
        if (button.toolId == 0 || given.count(button.toolId) != 0)
            continue;
        TPicture glyph;
        if (glyph.LoadFromResource(10000 + button.buttonId)) {
            given.insert(button.toolId);
            SetCursorPicture(button.toolId, 10000 + button.buttonId);
        }
    }
}

TCursor ScreenCursorShape(TCursor number)
{
    for (const TCursorRange& range : kProgramCursors)
        if (number >= range.first && number <= range.last)
            return kToolCursorShape;
    return crDefault;
}

int ScreenCursorCount()
{
    int count = 0;
    for (const TCursorRange& range : kProgramCursors)
        count += range.last - range.first + 1;
    return count;
}
