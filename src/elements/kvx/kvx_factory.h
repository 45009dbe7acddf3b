#pragma once
// The makers of the Kvx line's 124 instruction classes; RegisterKvxInstructionElements (declared
// with the element factory) installs them into the element registry.
#include <vector>

#include "elements/basic/element_factory.h"

// The coil types of the Kvx-line instruction classes, ascending.
std::vector<int> KvxInstructionCoilTypes();
