/*
 * Keeps a table of short texts, indexed by TOperandPrefix, which InitOperandPrefixTable fills from
 * the string resources and GetOperandPrefix hands out by reference, filling it first if that has
 * not been done.
 */
#include "elements/operand_prefix.h"

#include "foundation/resource_strings.h"

namespace {

// The enum value is the index into the slots, so the rows must stay in enum order.
struct PrefixSlot {
    int stringId; // 0: fixed text
    const char* fixedText;
    std::size_t width;
};

// Slot widths are those of the stored table; a longer translation is cut to fit.
constexpr PrefixSlot kSlots[opPrefixCount] = {
    {183, nullptr, 2}, {184, nullptr, 3}, {185, nullptr, 4}, {186, nullptr, 5}, {0, "S", 1},
    {190, nullptr, 2}, {191, nullptr, 2}, {187, nullptr, 2}, {188, nullptr, 2}, {189, nullptr, 3},
};

std::string g_prefixes[opPrefixCount];
bool g_loaded = false;

} // namespace

// A second call loads the texts afresh, and references handed out earlier then show the new text.
void InitOperandPrefixTable()
{
    for (int i = 0; i < opPrefixCount; ++i) {
        const PrefixSlot& slot = kSlots[i];
        std::string text = slot.stringId ? LoadResString(slot.stringId) : std::string(slot.fixedText);
        if (text.size() > slot.width)
            text.resize(slot.width);
        g_prefixes[i] = text;
    }
    g_loaded = true;
}

const std::string& GetOperandPrefix(TOperandPrefix which)
{
    if (!g_loaded)
        InitOperandPrefixTable();
    static const std::string empty;
    if (which < 0 || which >= opPrefixCount)
        return empty;
    return g_prefixes[which];
}
