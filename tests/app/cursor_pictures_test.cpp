// Each tool's mouse cursor is the picture of the button that chooses the tool.
#include "app/app_fixture.h"
#include "app/cursor_table.h"
#include "editor/palette_table.h"
#include "platform/graphics/picture.h"

namespace {

using CursorPictures = AppTest;

TEST_F(CursorPictures, EveryToolWithAButtonGlyphShowsThatGlyph)
{
    Start();
    int withPicture = 0;
    for (const TPaletteButton& button : PaletteButtons()) {
        if (button.toolId == 0)
            continue;
        SCOPED_TRACE(button.buttonId);
        const int picture = CursorPicture(button.toolId);
        if (picture == 0)
            continue;
        ++withPicture;
        TPicture glyph;
        EXPECT_TRUE(glyph.LoadFromResource(picture));
        // The picture is the glyph of a button that chooses this very tool.
        const TPaletteButton* owner = FindPaletteButton(picture - 10000);
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(owner->toolId, button.toolId);
    }
    EXPECT_EQ(withPicture, 126);   // all but the two tool ids that have no button
    EXPECT_EQ(CursorPicture(1070), 0);
    EXPECT_EQ(CursorPicture(1087), 0);
    EXPECT_EQ(CursorPicture(1019), 0);
    EXPECT_NE(CursorPicture(1045), CursorPicture(1068));
}

} // namespace
