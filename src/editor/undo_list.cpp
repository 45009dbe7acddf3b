/*
 * Builds a record's rung from its snapshot on first request, then keeps that rung.
 */
#include "editor/undo_list.h"

#include "elements/rung_element.h"
#include "ladder/rung.h"
#include "ladder/rung_snapshot.h"

CUndoItem::CUndoItem() = default;
CUndoItem::~CUndoItem() = default;

CRung* CUndoItem::Rung()
{
    if (!rung && snapshot) {
        rung = snapshot->TakeRung();
        snapshot.reset();
    }
    return rung.get();
}

std::unique_ptr<CRung> CUndoItem::TakeRung()
{
    // Without this, a record holding just a snapshot would yield null.
    Rung();
    return std::move(rung);
}
