#pragma once
// The makers of the newer advanced instructions, installed into the element registry by coil
// type (ladder/element_registry.h) next to those of the element factory.

// Installs every maker; safe to call more than once. Including this header does it as well.
bool RegisterNewerInstructionElements();

inline const bool kNewerInstructionElementsRegistered = RegisterNewerInstructionElements();
