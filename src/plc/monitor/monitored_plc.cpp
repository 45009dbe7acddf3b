/*
 * Decides whether two PLC descriptions stand for one PLC, comparing the device number only when
 * the given network is one-to-N.
 */
#include "plc/monitor/monitored_plc.h"

#include "plc/link/plc_network.h"
#include "plc/plc.h"

namespace {
bool IsOneToN(const CPlcNetwork* network)
{
    // A null network counts as not one-to-N, so the device number is then ignored.
    return network && network->GetCommunicationData().GetNetworkType() == 1;
}
} // namespace

TMonitoredPlc TMonitoredPlc::Of(const CPlc& plc)
{
    return {plc.GetComPort(), plc.GetDeviceNumber(), plc.GetPlcName()};
}

bool IsReachedAt(const CPlc& plc, int port, int device, const CPlcNetwork* network)
{
    return plc.GetComPort() == port && (!IsOneToN(network) || plc.GetDeviceNumber() == device);
}

bool IsSamePlc(const TMonitoredPlc& shown, const TMonitoredPlc& other, const CPlcNetwork* network)
{
    // A shown port of -1 names no PLC, so it matches nothing, not even another empty record.
    return shown.port >= 0 && other.port == shown.port && (!IsOneToN(network) || other.device == shown.device) &&
           other.model == shown.model;
}

bool IsSamePlc(const TMonitoredPlc& shown, const CPlc& plc, const CPlcNetwork* network)
{
    return IsReachedAt(plc, shown.port, shown.device, network) && IsSamePlc(shown, TMonitoredPlc::Of(plc), network);
}
