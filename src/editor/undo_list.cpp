#include "editor/undo_list.h"

#include "elements/rung_element.h"
#include "ladder/rung.h"

CUndoItem::CUndoItem() = default;
CUndoItem::~CUndoItem() = default;
