#pragma once
// A download during run on a Lumivex PLC: the partial write works out which part of the program
// area changes and which block moves; the "Program Download During Run" dialog gathers the bytes
// to send from the code file and hands them to CTesrin::ProgramPartDownload. The family's record
// offers it (plc/plc_family.h).
#include <functional>
#include <string>

#include "foundation/arrays.h"

class CLadder;
class CPlc;
class CTesrin;
class TForm;
class TProgressBar;

struct TPartWriteRequest {
    int mode = 0;                     // write mode 0 to 3
    unsigned short offset = 0;        // changed program area, from the start of the program area
    unsigned short size = 0;          // its size in bytes; 0 when only other blocks changed
    unsigned short firstAddress = 0;  // the block that moves: from, to and its length
    unsigned short secondAddress = 0; // (a length of 0: nothing moves)
    unsigned short length = 0;
    bool timerInformation = false;    // tables of the code file sent with the change
    bool counterInformation = false;
    bool labelTable = false;
};

// The block flags sent with the data: 0x18 always, 0x01 timers, 0x02 counters, 0x04 label
// address table, 0x20 when program bytes are included.
unsigned char PartWriteBlockFlags(const TPartWriteRequest& request);

// Takes the blocks to send from the code (the code the document holds, just rebuilt), in the
// order the PLC takes them. False, with the data left empty, when the code is too short for what
// the request selects.
bool ReadPartWriteData(const CByteArray& code, unsigned char extensionType, const TPartWriteRequest& request,
                       CByteArray& data);

// Whether the PLC writes part of its program while it runs: every Lumivex model but the smallest.
bool LumivexWritesPartWhileRunning(const CPlc& plc);
// Asks the PLC on the line whether it runs the program of the code file; then, on the window
// thread, converts the document's changed rungs, works out the changed area and the move of the
// code behind it, rebuilds the code file and opens the transfer dialog. `done` is told whether the
// dialog sent the change: false on every refusal (told in a box) and on conversion errors (in the
// rungs' lists); not told at all when the document went while the PLC was asked.
void LumivexProgramPartWrite(CLadder& ladder, std::function<void(bool sent)> done);
// 0 when the PLC holds the program of `code` (the document's code file as read), 1 otherwise (or
// when either is unreadable). It asks the PLC (ReadStatus): on the line, through its copy of the
// document's PLC.
int PartWriteCheckSum(CTesrin& plc, const CByteArray& code);
// The program size recorded in `code`; 0 when it cannot be read.
long PartWriteProgramSize(CLadder& ladder, const CByteArray& code);
// Whether the code file (the program last sent) carries comment blocks; true when it cannot be
// read, false for a PLC that is no Lumivex.
bool CodeFileHasComments(CLadder& ladder);
