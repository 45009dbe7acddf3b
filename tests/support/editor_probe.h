#pragma once
// What the tests read of the editor's windows that their user cannot see. Of a ladder window:
// the undo records, the selection's corners, the rubber band, the last paint, the monitor list,
// the status bar mode and the family popups it keeps. Of the error window: the
// place each line stands for; of the find dialog: the flags of the next search; of the extended
// data grid: the cell String, Fill and Paste start at (a heading cell too) and the values being
// edited.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/ex_data_values.h"
#include "editor/find_string.h"
#include "editor/ladder_error.h"
#include "editor/mdi_child.h"
#include "editor/print_cover.h"
#include "platform/ui/menus.h"

class TMDIChildProbe {
public:
    static const CUndoList& UndoList(const TMDIChild& w) { return w.undoList_; }

    static int GetSelectionKind(const TMDIChild& w) { return w.selectionKind_; }
    static int FirstSelectedRung(const TMDIChild& w) { return w.firstSelectedRung_; }
    static int LastSelectedRung(const TMDIChild& w) { return w.lastSelectedRung_; }
    static TWinPoint SelectionCornerA(const TMDIChild& w) { return w.selectionAnchor_; }
    static TWinPoint SelectionCornerB(const TMDIChild& w) { return w.selectionCorner_; }

    static bool IsLineDrawing(const TMDIChild& w) { return w.lineDrawing_; }
    static TWinPoint LineStartPixel(const TMDIChild& w) { return w.lineStart_; }
    static TWinPoint LineEndPixel(const TMDIChild& w) { return w.lineEnd_; }

    // The vertical document offset of the last paint (pixels) and the scroll positions it used.
    static long PaintedVerticalOffset(const TMDIChild& w) { return w.paintedOffset_; }
    static int LastPaintedVertPosition(const TMDIChild& w) { return w.lastVertPosition_; }
    static int LastPaintedHorzPosition(const TMDIChild& w) { return w.lastHorzPosition_; }

    // The monitored operands of the visible rungs (null before the first build).
    static const CMonitorList* MonitorList(const TMDIChild& w) { return w.monitorList_.get(); }

    static int StatusBarMode(const TMDIChild& w) { return w.statusBarMode_; }

    // The popup of a family's record by its name (null when no family has it).
    static TPopupMenu* FamilyPopup(TMDIChild& w, const std::string& name)
    {
        for (TMDIChild::TBuiltPopup& built : w.familyPopups_)
            if (built.menu->Name() == name)
                return w.FilledPopup(built);
        return nullptr;
    }
    // Whether the popup's items are made yet.
    static bool PopupFilled(const TMDIChild& w, const std::string& name)
    {
        for (const TMDIChild::TBuiltPopup& built : w.familyPopups_)
            if (built.menu->Name() == name)
                return built.filled;
        return false;
    }
};

class TLadderErrorProbe {
public:
    // Line k of the list shows entry k.
    static const std::vector<TLadderError::TEntry>& Entries(const TLadderError& e) { return e.entries_; }
};

class TFindStringProbe {
public:
    static unsigned SearchFlags(const TFindString& f) { return f.flags_; }
};

class TEditExDataRegistersProbe {
public:
    static int CurrentCol(const TEditExDataRegisters& d) { return d.col_; }
    static int CurrentRow(const TEditExDataRegisters& d) { return d.row_; }
    static const std::vector<uint16_t>& Values(const TEditExDataRegisters& d) { return d.working_; }
};

// The cover page dialog reads and writes the file named here instead of the ladder's own.
class TPrintCoverProbe {
public:
    static void SetFileName(TPrintCover& cover, const std::string& name) { cover.fileName_ = name; }
};
