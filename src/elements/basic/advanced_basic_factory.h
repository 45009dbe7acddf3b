#pragma once
// The makers of the older Norvet-series advanced instructions (moves, compares and arithmetic,
// shifts, display and input, high-speed counters, pulse outputs, transmit/receive/macro and the
// communication macro), for the element factory's table.
#include <memory>
#include <span>

#include "elements/element_registry.h"

struct TAdvancedBasicMaker {
    int coilType;
    TElementMaker maker;
};

// Every coil type of these instructions with its maker, ascending.
std::span<const TAdvancedBasicMaker> GetAdvancedBasicMakers();

// Installs the makers into the element registry; answers true. Safe to call more than once.
bool RegisterAdvancedBasicElements();

// An element that an instruction generates while it writes its mnemonic lines (the macro's MOV,
// the communication macro's contacts, coils, TXD and RXD): made through the registry, and for
// the codes of this group by their own maker when the registry does not know them yet.
std::unique_ptr<CRungElement> MakeGeneratedElement(int coilType, TWinPoint position);
