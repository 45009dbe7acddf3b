#pragma once
// A modeless window that a PLC object opens and records (its status window). The PLC closes it
// when the PLC goes away, so that no open window is left pointing at a freed PLC.
class IPlcWindow {
public:
    virtual ~IPlcWindow() = default;
    // Brings the open window to the front.
    virtual void FocusWindow() = 0;
    // Closes and frees the window without calling back into the PLC, which is being destroyed.
    virtual void ClosePlcWindow() = 0;
};
