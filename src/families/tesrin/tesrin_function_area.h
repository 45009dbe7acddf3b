#pragma once
// The Lumivex function area's ".FAS" listing: the 94-byte block as a text report, one setting per
// line, CR LF line ends, in the line layout the Norvet-series families share.
#include <string>

#include "foundation/arrays.h"

class CTesrin;

// The listing of a block, for a PLC of the given model (the model decides the program capacity,
// the whole keep and clear ranges, group 4's two-phase counter and the filter groups' labels).
// Bytes missing from a short block read as 0.
std::string TesrinFunctionAreaListingText(const CByteArray& area, unsigned char modelType);

// Writes the listing, replacing the file as a whole. False when it could not be written.
bool WriteTesrinFunctionAreaListing(const std::string& fileName, const CByteArray& area, const CTesrin& plc);
