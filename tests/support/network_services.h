#pragma once
// The main window's services without a main window, with the PLCs of the port networks a test
// puts on them, as the main window registers the PLCs of its open documents.
#include <map>
#include <utility>

#include "plc/main_window_services.h"

class TNetworkMainWindowServices : public TPlainMainWindowServices {
public:
    CPlc* GetNetworkPlc(int port, unsigned char deviceNumber) override
    {
        const auto it = plcs_.find({port, deviceNumber});
        return it == plcs_.end() ? nullptr : it->second;
    }
    // Null takes the slot's PLC away.
    void RegisterNetworkPlc(int port, unsigned char deviceNumber, CPlc* plc) { plcs_[{port, deviceNumber}] = plc; }

private:
    std::map<std::pair<int, int>, CPlc*> plcs_;
};
