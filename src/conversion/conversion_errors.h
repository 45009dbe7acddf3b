#pragma once
// The error texts of the rung-to-instruction-list conversion and the one way they reach a
// rung's error list. Each text is a string-table entry; the help context of each error is its
// error code (-1 for the errors that have none).
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/graphics/geometry.h"

class CErrorList;

enum TConversionText : int {
    ctShortCircuitEndsAt = 1600,          // "A short circuit ends at %s"
    ctShortCircuitStartsAfter = 1601,     // "A short circuit starts after %s"
    ctShortCircuitInAreaOf = 1602,        // "A short circuit exists in the area of %s"
    ctShortCircuitByPasses = 1603,        // "A short circuit by-passes %s"
    ctRailsShorted = 1604,                // "The Left Power Rail is shorted to the Right Power Rail"
    ctIllegalBranch = 1605,               // "Illegal Branch"
    ctNotFollowedByOut = 1606,            // "%s %s is not followed by OUT instruction"
    ctNotPrecededByLod = 1607,            // "%s is not preceded by LOD instruction"
    ctNotLodEquivalent = 1608,            // "%s is not LOD equivalent"
    ctCannotFollowLod = 1609,             // "%s cannot follow a LOD equivalent instruction"
    ctNoOutputInOutputArea = 1610,        // "Output area has no OUT equivalent instructions"
    ctUnknownConversionError = 1611,      // "Unknown error converting rung ..."
    ctCellHeldTwice = 9998,               // "Two instructions lie on this cell"
};

// Error codes, stored as the entries' help contexts.
enum TConversionErrorCode : int {
    ceNone = -1,
    ceShortCircuitEndsAt = 26,
    ceShortCircuitStartsAfter = 27,
    ceShortCircuitInAreaOf = 28,
    ceShortCircuitByPasses = 29,
    ceRailsShorted = 30,
    ceIllegalBranch = 31,
    ceNotFollowedByOut = 32,
    ceNotPrecededByLod = 33,
    ceNotLodEquivalent = 34,
    ceCannotFollowLod = 35,
    ceNoOutputInOutputArea = 36,
};

// The string-table text with each "%s" replaced, in order, by the next argument. Arguments are
// inserted as they are: a '%' inside a name or operand is never read as a format.
std::string ConversionText(TConversionText text, std::initializer_list<std::string> arguments = {});

// Adds an error entry (sorted, duplicates dropped) to the list; a null list is ignored.
void AddConversionError(CErrorList* errors, uint16_t rungIndex, TWinPoint position, int code,
                        const std::string& text);
