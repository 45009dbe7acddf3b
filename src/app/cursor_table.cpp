#include "app/cursor_table.h"

#include <set>

#include "editor/palette_table.h"
#include "platform/graphics/picture.h"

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
