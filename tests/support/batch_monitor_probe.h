#pragma once
// Reads what the batch monitor keeps to itself: the letter and the first number of the page its
// rows monitor (a refused choice leaves both as they were).
#include <string>

#include "dialogs/online/batch_monitor.h"

class TBatchMonitorProbe {
public:
    static char Letter(const TBatchMonitor& d) { return d.letter_; }
    static const std::string& StartNumber(const TBatchMonitor& d) { return d.start_; }
};
