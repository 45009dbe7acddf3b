#pragma once
// A ladder window as its user sees it: the tool the mouse pointer shows, and the error and find
// windows open over it.
#include "editor/find_string.h"
#include "editor/ladder_error.h"
#include "editor/mdi_child.h"
#include "platform/ui/ext_controls.h"

// The tool chosen, as the pointer over the ladder shows it (each tool's cursor has its number);
// 0 for none.
inline int ChosenTool(const TMDIChild& w)
{
    const TCursor cursor = w.ImgLadder->Cursor();
    return cursor > 0 ? cursor : 0;
}

// The window of that kind the ladder window owns; null when none is open.
template <class TWindow>
TWindow* OwnedWindow(const TMDIChild& w)
{
    for (int i = 0; i < w.ComponentCount(); ++i)
        if (auto* window = dynamic_cast<TWindow*>(w.Components(i)))
            return window;
    return nullptr;
}

inline TLadderError* OwnedErrorWindow(const TMDIChild& w) { return OwnedWindow<TLadderError>(w); }
inline TFindString* OwnedFindDialog(const TMDIChild& w) { return OwnedWindow<TFindString>(w); }
