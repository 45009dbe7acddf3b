#pragma once
// The growable arrays the document model and the family drivers pass around.
#include <cstdint>
#include <string>
#include <vector>

using CByteArray = std::vector<std::uint8_t>;
using CWordArray = std::vector<std::uint16_t>;
using CIntegerArray = std::vector<int>;
using CStringArray = std::vector<std::string>;
