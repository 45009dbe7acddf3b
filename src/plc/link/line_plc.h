#pragma once
// The PLC object a job on the line talks through: the line's own copy of the window's PLC
// (CPlc::CloneForLine), made on the window thread when the job is handed over, so that nothing
// the line does touches an object a window may change or free meanwhile. A PLC of no family (a
// test's stand-in) has no copy: the line talks through the object itself.
#include <functional>
#include <memory>
#include <utility>

#include "plc/link/line_worker.h"

#include "plc/plc.h"

class TLinePlc {
public:
    explicit TLinePlc(CPlc& plc) : copy_(plc.CloneForLine()), plc_(copy_ ? copy_.get() : &plc) {}
    static std::shared_ptr<TLinePlc> Of(CPlc& plc) { return std::make_shared<TLinePlc>(plc); }

    CPlc& operator*() const { return *plc_; }
    CPlc* operator->() const { return plc_; }
    CPlc* Get() const { return plc_; }
    // The copy (null where the line talks through the window's PLC itself).
    CPlc* Copy() const { return copy_.get(); }

private:
    std::unique_ptr<CPlc> copy_;
    CPlc* plc_;
};

// A command of the user's whose outcome nothing shows (it is counted on the port, and monitoring
// shows what it changed): handed to the line through a copy of the PLC.
inline TLineTicket CommandOnLine(CPlc& plc, std::function<void(CPlc&)> command)
{
    std::shared_ptr<TLinePlc> line = TLinePlc::Of(plc);
    return PostLineJob(TLineJobKind::Command, [line, command = std::move(command)] { command(**line); });
}
