/*
 * Formats printf-style in two passes, measuring first so that the buffer fits the whole message.
 */
#include "plc/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

std::string FormatV(const char* format, va_list args)
{
    va_list copy;
    // Measuring uses up the va_list it reads, so it gets a copy and args stays fresh for writing.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

} // namespace

std::string PlcFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = FormatV(format, args);
    va_end(args);
    return s;
}

