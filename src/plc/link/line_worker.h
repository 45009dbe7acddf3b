#pragma once
// The line: every exchange with a PLC runs on the line's own thread, one job at a time, in the
// order the window thread handed the jobs over. The window thread never waits for it: a job takes
// copies of what it needs (operands, values, the code bytes, a PLC object of its own), and what it
// found comes back to the window thread as posted work (PostToWindow), applied there only where
// the window it is for still exists.
//
// One thread serves every port. The protocol code stays as it is, synchronous, and runs there;
// what it keeps of a line (the open port, the replies owed) is that port's network's.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/ui/window_thread.h"

enum class TLineJobKind {
    Command,      // the user's own command: runs before the next monitoring exchange
    Monitoring,   // a monitoring step: gives way to a command handed over meanwhile
};

// A job handed to the line, by number: its Cancel ends its exchange (or, still waiting its turn,
// lets it end at once as cancelled), and nothing else on the line.
using TLineTicket = std::uint64_t;

// Hands `work` to the line. It runs on the line's thread after every job handed over before it;
// what it needs of the window thread it posts (PostFromLine). Returns the job's ticket.
TLineTicket PostLineJob(TLineJobKind kind, std::function<void()> work);
// Posts what a job found to the window thread.
void PostFromLine(std::function<void()> work);

// `work` on the line, then `apply` with what it returned on the window thread (posted).
template <class R>
TLineTicket RunOnLine(TLineJobKind kind, std::function<R()> work, std::function<void(R&)> apply)
{
    return PostLineJob(kind, [work = std::move(work), apply = std::move(apply)]() mutable {
        auto result = std::make_shared<R>(work());
        PostFromLine([apply = std::move(apply), result] { apply(*result); });
    });
}

// Where the line has no thread of its own (SetLineThread(false)), a job runs at once on the
// thread that hands it over, and what it posts is applied at once: the window waits for it.
void SetLineThread(bool on);
bool LineHasThread();

// The user ends the job (Cancel or Escape in the window that shows its wait): its exchange ends
// as a cancelled one does (LinkExchangeCancelled), and the jobs after it run as they would.
void CancelLineJob(TLineTicket ticket);
// Every job handed over and not yet done is cancelled (the program is closing).
void CancelEveryLineJob();
// Monitoring has ended: the monitoring steps waiting for their turn are dropped, and the one under
// way ends at once as a cancelled one does (what it read goes nowhere).
void EndMonitoringJobs();
// The ports are going away (the program closes, or the host of the ports does): every job is
// cancelled and the line's thread is waited for until it has ended them. Only where nothing can
// be shown any more: the window thread never waits for the line otherwise.
void EndLineWork();

// On the line's thread, between two exchanges of a monitoring step or in its waits: the user's
// command waits for the line, and the step gives way to it.
bool CommandWaitsForLine();
// A monitoring step is waiting for its turn or under way: the next tick hands over none.
bool MonitoringStepOnTheLine();
// On the line's thread.
bool IsLineThread();
// The ticket of the job under way on the line (0: none), and whether it is the user's command.
TLineTicket LineJobUnderWay();
bool CommandUnderWay();
