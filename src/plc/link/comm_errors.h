#pragma once
// Communication error kinds, the 43 counters of each port and their names.
#include <string>
#include <vector>

// Link-level error kinds (counted in slot 8 + kind).
enum TCommErrorKind : unsigned char {
    ceValidRequest = 0,
    ceInvalidRequest = 1,
    ceEchoMismatch = 2,
    ceTransmitTimeout = 3,
    ceEchoTimeout = 4,
    ceCharacterTimeout = 5,
    ceReplyTimeout = 6,
    ceInvalidReplyCode = 7,
    ceSumCheckMismatch = 8,
    ceCannotOpenPort = 9,
    ceCannotSelectDevice = 10,
};

// Counter slots with a meaning of their own.
enum : int {
    csAllErrors = 0,
    csFirstKind = 8,
    csNgReply = 19,
    csFirstNgCode = 20,
    csOtherNgCode = 42,
};

// Counts slot 0 once, then each set line-status bit in its slot; refreshes the port's dialog.
void ReportLineErrors(int port, unsigned short lineStatus);
// Counts slot 0 unless the kind is 0, then slot 8 + kind for kinds 0..10.
void ReportCommError(int port, unsigned char kind);
// Counts slots 0 and 19, then the slot of the NG code (20..42).
void ReportProtocolError(unsigned char port, unsigned int ngCode);

// The slot's name; a slot of a negative reply's code (20..41) is followed by the name of slot 19
// ("Protect Error, Receiving NG Reply"). Slots outside 0..42: "Unknown Communication Error".
std::string GetCommErrorText(int slot);
int GetCommErrorStringId(unsigned int slot);
// The counter slot an NG code counts in.
int NgCodeSlot(unsigned int ngCode);

bool CommErrorTotalGrew(const std::vector<int>& earlier, const std::vector<int>& later);
// When the total grew: appends every slot 1..42 that grew, in order, and answers true; slot 8
// (a request sent, counted for every command) and slot 9 are never listed.
bool CollectNewCommErrors(const std::vector<int>& earlier, const std::vector<int>& later,
                          std::vector<unsigned char>& slots);
