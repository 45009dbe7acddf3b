#pragma once
// Program transfer of the Norvet series (the operations themselves are CNorvetSeriesPlc members),
// and the pieces of it that the families built on the series share.
#include <cstddef>
#include <string>

#include "foundation/arrays.h"

class CPlc;
class TProgressBar;

// The progress bar of a program block moves in pieces of a twentieth of its length, at most 500
// bytes (the last piece shorter): twenty steps.
std::size_t NorvetBlockPieceSize(std::size_t blockLength);

// The first `limit` bytes of the code to send (fewer when it is shorter). Throws
// FileReadErrorException when there is none.
CByteArray CodeToSendStart(const CByteArray& code, std::size_t limit);
// The open port of one transfer: monitoring on it is stopped first, the PLC takes it
// (CPlc::TakePort), and every way out closes it.
class TTransferPort {
public:
    explicit TTransferPort(CPlc& plc);
    ~TTransferPort();
    TTransferPort(const TTransferPort&) = delete;
    TTransferPort& operator=(const TTransferPort&) = delete;

    bool Open();
    // Closing also undoes a switch to 8 data bits: the next opening applies the port's settings.
    void Close();

private:
    CPlc& plc_;
    int port_;
};

// Binary blocks go as raw bytes: the line takes 8 data bits for them (kind 9 counted when not).
bool NorvetSwitchToEightBits(int port, int pauseMs);

// Writes a block, moving the progress bar along a piece (NorvetBlockPieceSize) at a time: its
// maximum is the block's length, its position the bytes that have left the port. False on a
// short write; `delivered` (when given) says how many of its bytes went all the same.
bool NorvetSendBlock(int port, const std::string& block, TProgressBar* progress, std::size_t* delivered = nullptr);

// The block a PLC was told of went (`delivered` of its `length` bytes, at `bits` data bits, 0 the
// port's own; a frame of the device field `deviceField`): what it still waits for is ended before
// the next exchange (NorvetBlockAwaited with NorvetBlockEnder). A block that went whole but was
// stopped (the driver had it all) still reaches the PLC, whose answer is then owed. True when it
// went whole.
bool NorvetBlockWent(int port, std::size_t length, std::size_t delivered, bool stopped, int bits,
                     const std::string& deviceField);
