#pragma once
// TTimer: fires OnTimer every Interval milliseconds while Enabled and Interval > 0. The backend
// provides the clock: headless, a virtual clock that tests advance (THeadlessBackend::AdvanceTime);
// on screen, the real event loop.
#include "platform/ui/component.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* Owner);
    ~TTimer() override;
    const char* ClassName() const override { return "TTimer"; }
    int Interval() const { return interval_; }
    void SetInterval(int ms);  // 0 stops the timer; a change restarts the period
    bool Enabled() const;   // the tests' own
    void SetEnabled(bool enabled);
    bool Running() const;   // the tests' own
    TNotifyEvent OnTimer;
    // One period has passed (called by the backend).
    void Tick();

private:
    void UpdateTimer();
    int interval_ = 1000;
    bool enabled_ = true, running_ = false;
};
