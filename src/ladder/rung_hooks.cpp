#include "ladder/rung_hooks.h"

#include "ladder/element_registry.h"
#include "ladder/rung.h"
#include "plc/ladder_hooks.h"

namespace {

unsigned short IndexOf(const CRung* rung)
{
    return rung ? rung->GetIndex() : 0;
}

CErrorList* ErrorsOf(CRung* rung)
{
    return rung ? rung->GetErrorList() : nullptr;
}

CRungElement* MakeElement(unsigned short coilType, TWinPoint position)
{
    return newRungElementFromCoilType(coilType, position);
}

} // namespace

void InstallRungHooks()
{
    TRungAccess access;
    access.GetIndex = &IndexOf;
    access.GetErrorList = &ErrorsOf;
    SetRungAccess(access);
    SetRungElementFactory(&MakeElement);
}
