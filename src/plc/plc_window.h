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

#include <functional>
#include <vector>

// The stand-in for a status window that the line's copy of a PLC (CPlc::CloneForLine) tells what
// it read: it keeps each call, to be told to the real window on the window thread (Replay) while
// that window is still open. `TWindow` is the family's window interface; a family's stand-in
// implements its setters with Keep.
template <class TWindow>
class TKeptStatusCalls : public TWindow {
public:
    void FocusWindow() override {}
    // Owned by the copy, which frees it with itself.
    void ClosePlcWindow() override { delete this; }
    void Replay(TWindow& window) const
    {
        for (const auto& call : calls_)
            call(window);
    }

protected:
    void Keep(std::function<void(TWindow&)> call) { calls_.push_back(std::move(call)); }

private:
    std::vector<std::function<void(TWindow&)>> calls_;
};
