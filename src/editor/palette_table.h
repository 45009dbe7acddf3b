#pragma once
// The instruction palette: one button id per tool-bar button (its hint is the string of the same
// number and its glyph picture 10000 + the id), the window's action for it, the tool it chooses
// (0 none, 1045 line drawing, 1068 erase, else the instruction tool of that number) and what the
// button shows.
#include <span>

struct TPaletteButton {
    int buttonId;
    const char* actionName;   // null for the ids that choose a tool but have no button
    int toolId;
    // The instruction's mnemonic, shown as the button's text in the window's own font; null for
    // the buttons that show a picture (the contacts, the output coil, the line tools, the arrow),
    // which a 16-pixel glyph draws clearly where a mnemonic would not be legible.
    const char* label;
};

// Every palette button, in a fixed order.
std::span<const TPaletteButton> PaletteButtons();
// The entry of a button id (also the two without a button), or null.
const TPaletteButton* FindPaletteButton(int buttonId);
// The tool a button id chooses; 0 for an id that is not listed.
int PaletteToolId(int buttonId);
