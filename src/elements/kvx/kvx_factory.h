#pragma once
// Installs the makers of the Kvx line's 124 instruction classes into the element registry.
#include <vector>

bool RegisterKvxInstructionElements();
// The coil types of the Kvx-line instruction classes, ascending.
std::vector<int> KvxInstructionCoilTypes();
