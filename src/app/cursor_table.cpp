#include "app/cursor_table.h"

#include <map>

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

std::map<TCursor, TCursor>& ScreenCursors()
{
    static std::map<TCursor, TCursor> cursors;
    return cursors;
}

std::map<TCursor, int>& CursorPictures()
{
    static std::map<TCursor, int> pictures;
    return pictures;
}

} // namespace

void LoadCursorTable()
{
    for (const TCursorRange& range : kProgramCursors)
        for (TCursor number = range.first; number <= range.last; ++number)
            ScreenCursors()[number] = kToolCursorShape;
    // A tool's cursor is its button's glyph (picture 10000 + the button id); the first button of
    // a tool that has a glyph gives it.
    for (const TPaletteButton& button : PaletteButtons()) {
        if (button.toolId == 0 || CursorPictures().count(button.toolId) != 0)
            continue;
        TPicture glyph;
        if (glyph.LoadFromResource(10000 + button.buttonId)) {
            CursorPictures()[button.toolId] = 10000 + button.buttonId;
            SetCursorPicture(button.toolId, 10000 + button.buttonId);
        }
    }
}

int ScreenCursorPicture(TCursor number)
{
    const auto found = CursorPictures().find(number);
    return found == CursorPictures().end() ? 0 : found->second;
}

TCursor ScreenCursorShape(TCursor number)
{
    const auto found = ScreenCursors().find(number);
    return found == ScreenCursors().end() ? crDefault : found->second;
}

int ScreenCursorCount()
{
    return static_cast<int>(ScreenCursors().size());
}
