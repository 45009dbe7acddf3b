#pragma once
// printf-style formatting of the string-table messages the PLC checks fill in.
#include <string>

std::string PlcFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
