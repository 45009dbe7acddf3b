#include "families/tesrin/tesrin_part_write.h"

unsigned char PartWriteBlockFlags(const TPartWriteRequest& request)
{
    unsigned char flags = 0x18;
    if (request.timerInformation) flags |= 0x01;
    if (request.counterInformation) flags |= 0x02;
    if (request.labelTable) flags |= 0x04;
    if (request.size != 0) flags |= 0x20;
    return flags;
}

// Not written yet: nothing is read, so nothing can be sent.
bool ReadPartWriteData(const std::string&, unsigned char, const TPartWriteRequest&, CByteArray& data)
{
    data.clear();
    return false;
}
