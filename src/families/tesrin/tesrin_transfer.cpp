// Program transfer of the Lumivex family: a code file goes whole, its length as 8 hex digits
// beside the model character, and replies carry two-digit error codes.
#include "families/norvet/norvet_frame.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_models.h"

namespace {

// Upload acknowledgement: ACK, device (2), '1', model character, 8 hex digits, check (2), CR.
constexpr std::size_t kUploadAckLength = 16;
constexpr std::size_t kModelByte = 4;
constexpr std::size_t kSizeDigits = 8;

bool IsLumivexModel(unsigned char type)
{
    switch (type) {
    case CTesrin::Lumivex10: case CTesrin::Lumivex16: case CTesrin::Lumivex20Tr:
    case CTesrin::Lumivex24: case CTesrin::Lumivex40: case CTesrin::Lumivex20Ry:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CTesrin::IsUploadAcknowledgement(const unsigned char* reply, std::size_t length)
{
    if (!reply || length != kUploadAckLength)
        return false;
    const auto type = static_cast<unsigned char>(reply[kModelByte] - 0x20);
    unsigned long programBytes = 0;
    return IsLumivexModel(type) && NorvetParseHex(reply + kModelByte + 1, kSizeDigits, programBytes) &&
           programBytes <= static_cast<unsigned long>(LumivexModel(type).programBytes);
}

int CTesrin::GetProgramSizeFromReplyMessage(unsigned char* reply)
{
    if (!reply)
        return 0;
    unsigned long programBytes = 0;
    if (!NorvetParseHex(reply + kModelByte + 1, kSizeDigits, programBytes))
        return 0;
    SetPLCExtensionType(static_cast<unsigned char>(reply[kModelByte] - 0x20));
    return static_cast<int>(GetTotalCodeSize(static_cast<long>(programBytes)));
}
