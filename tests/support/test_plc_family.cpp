/*
 * Scripted online commands: each checks the busy flag and counts its call before it answers.
 */
#include "support/test_plc_family.h"

#include "plc/main_window_services.h"

namespace {
// Only ever clears the flag, so one command outside a busy period still shows after later ones.
void NoteBusy(bool& flag)
{
    if (!GetMainWindowServices().IsCommunicationBusy())
        flag = false;
}
} // namespace

int TTestPlc::IsRunning()
{
    NoteBusy(busyDuringCommands);
    ++runningCalls;
    if (runningAnswers.empty())
        return runningWhenEmpty;
    const int answer = runningAnswers.front();
    runningAnswers.pop_front();
    return answer;
}

int TTestPlc::SetStartControlRelay()
{
    NoteBusy(busyDuringCommands);
    ++startRelayCalls;
    return 1;
}

int TTestPlc::ResetStartControlRelay()
{
    NoteBusy(busyDuringCommands);
    ++stopRelayCalls;
    return 1;
}
