#pragma once
// The element factory: which class every coil type from 1000 to 1287 makes. The makers are
// installed into the document model's registry (ladder/element_registry.h), so the rung reader,
// the editor and the dialogs reach every class through newRungElementFromCoilType.

#include "ladder/element_registry.h"

enum class TCoilTypeStatus {
    NoElement,  // no class has this code (a gap, or outside 1000..1287)
    Made,       // the factory makes an element
};

// Installs every maker of the factory table into the registry. Safe to call more than once; the
// program calls it at start-up, and including this header does it as well.
bool RegisterElementFactory();
// The Kvx line's instruction classes live with the Kvx elements, which install their own makers
// (elements/kvx/kvx_factory.cpp); the factory calls this so that one call installs every class.
bool RegisterKvxInstructionElements();

TCoilTypeStatus GetCoilTypeStatus(int coilType);

inline const bool kElementFactoryRegistered = RegisterElementFactory();
