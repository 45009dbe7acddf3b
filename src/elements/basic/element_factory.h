#pragma once
// The element factory: which class every coil type from 1000 to 1287 makes. The makers are
// installed into the element registry (elements/element_registry.h), so the rung reader,
// the editor and the dialogs reach every class through MakeRungElement.

#include "elements/element_registry.h"

// Installs every maker of the factory table into the registry. Safe to call more than once; the
// program calls it at start-up (app/start_up.cpp), beside the Kvx line's own
// (elements/kvx/kvx_factory.h).
bool RegisterElementFactory();
