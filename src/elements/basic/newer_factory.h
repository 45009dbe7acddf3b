#pragma once
// The makers of the newer advanced instructions, installed into the element registry by coil
// type (elements/element_registry.h) next to those of the element factory. Start-up calls
// RegisterNewerInstructionElements once, after the element factory has been registered.

// Installs every maker; safe to call more than once.
bool RegisterNewerInstructionElements();
