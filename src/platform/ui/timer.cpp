/*
 * Keeps the backend's clock in step with the enabled flag and the interval, restarting it when
 * either changes.
 */
#include "platform/ui/timer.h"

#include "platform/ui/backend.h"

TTimer::TTimer(TComponent* Owner) : TComponent(Owner) { UpdateTimer(); }

TTimer::~TTimer() {
    if (running_) UiBackend().StopTimer(*this);
}

void TTimer::SetInterval(int ms) {
    if (ms < 0) ms = 0;
    if (ms == interval_) return;
    interval_ = ms;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    UpdateTimer();
}

// Stopping before starting gives a changed interval a fresh full period; running_ records whether
// the backend holds this timer.
void TTimer::UpdateTimer() {
    if (running_) UiBackend().StopTimer(*this);
    running_ = enabled_ && interval_ > 0;
    if (running_) UiBackend().StartTimer(*this);
}

void TTimer::Tick() {
    if (!running_) return;  // stopped since the backend scheduled the tick
    if (OnTimer) OnTimer(this);
}
