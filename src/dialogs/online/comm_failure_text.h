#pragma once
// What a failed exchange with a PLC is reported with, in words the user can act on: the reason the
// port counted since `before` (the lowest error counter that grew; a negative reply by the counter
// of its code) with what to do about it, and the command's outcome on a line of its own.
#include <string>
#include <vector>

class CPlcNetwork;

// A PLC that did not answer is told with the command's own "not responding" text (string
// `notRespondingId`, which ends with the outcome: "\n\nProgram not downloaded."); any other reason
// is named, followed by that outcome. A failure nothing counted reads as the PLC's silence, or
// as "Unknown Communication Error" with the outcome where `unknownWhenUncounted` is set (a
// command that also fails for reasons of its own).
std::string OnlineFailureText(const std::vector<int>& before, const CPlcNetwork* network, int notRespondingId,
                              bool unknownWhenUncounted = false);

// The same for a command whose outcome has no "not responding" text of its own: a PLC that did
// not answer (or nothing counted) is told as the other commands tell it, then `outcome`.
std::string OnlineFailureText(const std::vector<int>& before, const CPlcNetwork* network, const std::string& outcome);

// Whether the port counted a failure since `before` (requests sent aside).
bool PortCountedAFailure(const std::vector<int>& before, const CPlcNetwork* network);

