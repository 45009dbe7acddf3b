#pragma once
// Pieces of the Lumivex tests: a PLC of a given model, and the model being edited as the main
// window answers it (the PLC of the active ladder window).
#include <memory>

#include "families/tesrin/tesrin.h"
#include "plc/main_window_services.h"

inline std::unique_ptr<CTesrin> Lumivex(unsigned char type)
{
    std::unique_ptr<CTesrin> plc(NewTesrin());
    plc->SetPLCExtensionType(type);
    return plc;
}

// For the life of the object the active ladder window holds `plc` (null: no ladder window).
class TActiveLadderPlc {
public:
    explicit TActiveLadderPlc(CPlc* plc)
    {
        services_.SetActiveLadderPlc(plc);
        SetMainWindowServices(&services_);
    }
    ~TActiveLadderPlc() { SetMainWindowServices(nullptr); }
    TActiveLadderPlc(const TActiveLadderPlc&) = delete;
    TActiveLadderPlc& operator=(const TActiveLadderPlc&) = delete;

    void Set(CPlc* plc) { services_.SetActiveLadderPlc(plc); }

private:
    TPlainMainWindowServices services_;
};
