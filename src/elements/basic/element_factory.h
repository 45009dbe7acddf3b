#pragma once
// The element factory: which class every coil type from 1000 to 1287 makes. The makers are
// installed into the document model's registry (ladder/element_registry.h), so the rung reader,
// the editor and the dialogs reach every class through newRungElementFromCoilType.
//
// Coil types whose classes are not built yet are listed as awaited, with the group that brings
// them; a group that lands adds its makers to the factory table (or installs them into the
// registry itself) and nothing else changes here.
#include <vector>

#include "ladder/element_registry.h"

// Who brings the classes of an awaited coil type.
enum class TAwaitedGroup {
    // moves, compares and arithmetic, shifts, display and input, high-speed counters, pulse
    // outputs, transmit/receive/macro and the communication macro
    OlderAdvancedInstructions,
    // the newer advanced instructions (block move, code conversion ... zero return)
    NewerAdvancedInstructions,
};

enum class TCoilTypeStatus {
    NoElement,  // no class has this code (a gap, or outside 1000..1287)
    Made,       // the factory makes an element
    Awaited,    // a class is planned for the code but not built yet: the factory makes nothing
};

// Installs every maker of the factory table into the registry. Safe to call more than once; the
// program calls it at start-up, and including this header does it as well.
bool RegisterElementFactory();
// The Kvx line's instruction classes live with the Kvx elements, which install their own makers
// (elements/kvx/kvx_factory.cpp); the factory calls this so that one call installs every class.
bool RegisterKvxInstructionElements();

TCoilTypeStatus GetCoilTypeStatus(int coilType);
// The awaited coil types of a group, ascending.
std::vector<int> GetAwaitedCoilTypes(TAwaitedGroup group);

inline const bool kElementFactoryRegistered = RegisterElementFactory();
