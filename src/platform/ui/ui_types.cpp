/*
 * Converts shortcuts between their packed number and text such as "Ctrl+F5", and keeps a table of
 * picture numbers for cursors. Both conversions share kKeyNames, so a key named there works in
 * either direction.
 */
#include "platform/ui/ui_types.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace {

struct KeyName {
    TKeyCode key;
    const char* name;
};

const KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},   {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},   {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"},      {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},  {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
};

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The low 13 bits hold the key, the flags above it the modifiers. Without a key, or with one that
// has no name here, the result is empty even if modifiers are set.
std::string ShortCutToText(TShortCut shortCut) {
    TKeyCode key = TKeyCode(shortCut & 0x1FFF);
    if (!key) return {};
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return text + char(key);
    if (key >= VK_F1 && key <= VK_F12) return text + "F" + std::to_string(key - VK_F1 + 1);
    for (const auto& k : kKeyNames)
        if (k.key == key) return text + k.name;
    return {};
}

// Case is ignored and modifiers may come in any order: "shift+ctrl+f5" sets both flags, then n = 5
// gives VK_F1 + 4. Unknown text gives 0.
TShortCut TextToShortCut(const std::string& text) {
    std::string rest = Upper(text);
    TShortCut mods = 0;
    for (;;) {
        if (rest.rfind("SHIFT+", 0) == 0) {
            mods |= scShift;
            rest.erase(0, 6);
        } else if (rest.rfind("CTRL+", 0) == 0) {
            mods |= scCtrl;
            rest.erase(0, 5);
        } else if (rest.rfind("ALT+", 0) == 0) {
            mods |= scAlt;
            rest.erase(0, 4);
        } else {
            break;
        }
    }
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) return TShortCut(mods | TKeyCode(rest[0]));
    // The digit test leaves a lone "F" to the letter branch above.
    if (rest.size() >= 2 && rest[0] == 'F' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
        int n = std::atoi(rest.c_str() + 1);
        if (n >= 1 && n <= 12) return TShortCut(mods | TKeyCode(VK_F1 + n - 1));
        return 0;
    }
    for (const auto& k : kKeyNames)
        if (Upper(k.name) == rest) return TShortCut(mods | k.key);
    return 0;
}

namespace {
// Built on first use, so it is ready even for calls made during static initialisation.
std::map<TCursor, int>& CursorPictures()
{
    static std::map<TCursor, int> pictures;
    return pictures;
}
} // namespace

void SetCursorPicture(TCursor cursor, int picture)
{
    // Zero or less removes the entry, and CursorPicture then answers 0, as for a cursor never set.
    if (picture > 0)
        CursorPictures()[cursor] = picture;
    else
        CursorPictures().erase(cursor);
}

int CursorPicture(TCursor cursor)
{
    const auto found = CursorPictures().find(cursor);
    return found == CursorPictures().end() ? 0 : found->second;
}
