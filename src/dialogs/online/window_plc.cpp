/*
 * Ties an online window to one PLC by the port, device and model given to Set. Own filters a
 * registered PLC against that identity, while Text and RefuseCommand describe it to the user.
 */
#include "dialogs/online/window_plc.h"

#include <utility>

#include "dialogs/online/online_strings.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "plc/plc.h"

namespace {
enum : int {
    sidPlcOnPort = 9680,
    sidPlcOnPortDevice = 9681,
    sidNothingSent = 9682,
};
} // namespace

void TWindowPlc::Set(int port, unsigned char device, std::string model)
{
    named_ = {port, device, std::move(model)};
}

CPlc* TWindowPlc::Own(CPlc* registered) const
{
    // Null means either that nothing is registered or that the registered PLC is a different one.
    return registered && IsSamePlc(named_, *registered, GetPortNetwork(named_.port)) ? registered : nullptr;
}

std::string TWindowPlc::Text() const
{
    const CPlcNetwork* network = GetPortNetwork(named_.port);
    // Only network type 1 adds the device number. Ports count from 0 but show from 1: port 1
    // appears as 2, and a negative port as 1.
    if (network && network->GetCommunicationData().GetNetworkType() == 1)
        return FormatText(LoadResString(sidPlcOnPortDevice), named_.model, Port() + 1, named_.device);
    return FormatText(LoadResString(sidPlcOnPort), named_.model, Port() + 1);
}

void TWindowPlc::RefuseCommand(TForm* owner) const
{
    // As the other boxes of the online windows: monitoring waits while it is up.
    TCommunicationBusy busy;
    MessageBox(FormatText(LoadResString(sidNothingSent), Text()), LoadResString(sidErrorCaption), mbOK, miError,
               owner);
}
