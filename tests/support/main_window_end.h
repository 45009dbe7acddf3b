#pragma once
// The end of a main window that a test or benchmark made: what its ladder windows hold left
// unsaved without a question, and the main window closed and freed with its ladder windows.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "platform/ui/application.h"

// Every ladder window's program marked unchanged, so that closing asks nothing about it.
inline void DropUnsavedChanges(TMDIFrame& frame)
{
    for (int i = 0; i < frame.LadderWindowCount(); ++i)
        if (CLadder* ladder = frame.LadderWindow(i)->GetLadder())
            ladder->SetDirty(false);
}

// The main window closed as the program ends, then it and every ladder window freed.
inline void CloseAndFreeMainWindow(TMDIFrame* frame)
{
    frame->Close();
    while (frame->LadderWindowCount() > 0)
        TComponent::Free(frame->LadderWindow(0)->Form());
    TComponent::Free(frame);
}
