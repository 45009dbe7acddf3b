#pragma once
// Making elements by coil type: the one table from instruction code to element class. The rung
// reader, rung duplication and the editor make every element through it.
#include <memory>

#include "platform/graphics/geometry.h"

class CRungElement;

// Makes a new element of one class with its in-pos at the position.
using TElementMaker = std::unique_ptr<CRungElement> (*)(TWinPoint position);

// The maker of class T, for the tables that register the element classes.
template <class T>
std::unique_ptr<CRungElement> MakeElementOf(TWinPoint position)
{
    return std::make_unique<T>(position);
}

// Lowest and highest coil type an element class can have.
inline constexpr int kFirstCoilType = 1000;
inline constexpr int kLastCoilType = 1287;

// A new element of the class registered for the coil type, placed at the position. Null for a
// coil type without an element class.
std::unique_ptr<CRungElement> MakeRungElement(int coilType, TWinPoint position);

// True when some class is registered for the coil type.
bool IsKnownCoilType(int coilType);

// Registers (or with null removes) the maker of a coil type and answers the maker it replaces.
// Coil types outside kFirstCoilType..kLastCoilType are ignored (null is answered).
TElementMaker SetElementMaker(int coilType, TElementMaker maker);
