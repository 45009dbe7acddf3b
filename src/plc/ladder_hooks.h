#pragma once
// What the PLC checks reach of the rung and of the element factory, which sit above this layer:
// the rung module and the element factory install these when the program starts.
#include "foundation/geometry.h"

class CErrorList;
class CRung;
class CRungElement;

struct TRungAccess {
    unsigned short (*GetIndex)(const CRung* rung) = nullptr;
    CErrorList* (*GetErrorList)(CRung* rung) = nullptr;
};

void SetRungAccess(const TRungAccess& access);
const TRungAccess& GetRungAccess();

// A new element of the class of a coil type at a grid point (the caller owns it), or null.
using TElementFactory = CRungElement* (*)(unsigned short coilType, TWinPoint position);
void SetRungElementFactory(TElementFactory factory);
TElementFactory GetRungElementFactory();
