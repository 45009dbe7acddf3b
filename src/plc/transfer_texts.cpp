/*
 * Fills in a message's argument by plain text search; a marker inside the value stays as it is.
 */
#include "plc/transfer_texts.h"

namespace transfer_texts {

std::string WithArgument(std::string text, std::string_view marker, const std::string& value)
{
    const auto at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), value);
    return text;
}

} // namespace transfer_texts
