#pragma once
// The makers of the Kvx line's 124 instruction classes, installed into the element registry at
// start-up beside the element factory's.

bool RegisterKvxInstructionElements();
