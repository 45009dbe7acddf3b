#pragma once
// The ".FAS" listing of a Dravon function area (768 bytes, words high byte first): run/stop and
// keep settings, module IDs, filters and catch inputs, data link, ports, Dravon Bus and others.
#include <string>

#include "foundation/arrays.h"

// The listing text, lines ended by CR LF. Bytes beyond the end of a shorter block read as 0.
std::string SorbelFunctionAreaListingText(const CByteArray& area);

// Writes the listing, replacing the file as a whole; false when it could not be written.
bool WriteSorbelFunctionAreaListing(const std::string& fileName, const CByteArray& area);
