#pragma once
// Reads what a modem call keeps to itself: the last result line the modem answered.
#include <string>

#include "platform/modem/hayes_dialer.h"

class THayesDialerProbe {
public:
    static const std::string& LastResult(const THayesDialer& dialer) { return dialer.lastResult_; }
};
