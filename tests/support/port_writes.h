#pragma once
// A write to a COM port with the link's usual half-second wait: the bytes written, or -1 for a
// port that is not open or a write that failed.
#include "plc/link/serial_io.h"

inline int WritePortDefault(int port, const char* bytes, int count)
{
    if (count < 0)
        return -1;
    return static_cast<int>(WritePort(port, bytes, static_cast<unsigned int>(count), 510));
}
