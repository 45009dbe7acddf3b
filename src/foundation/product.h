#pragma once
// The product's name and version, written into every ladder file and shown in the about box.

inline constexpr const char ProductName[] = "VARNOLT";
inline constexpr const char ProductVersion[] = "4.10";
