#include "app/cursor_table.h"

#include <map>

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

} // namespace

void LoadCursorTable()
{
    for (const TCursorRange& range : kProgramCursors)
        for (TCursor number = range.first; number <= range.last; ++number)
            ScreenCursors()[number] = kToolCursorShape;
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
