#pragma once
// The two things the shared operand checks ask of an element: its instruction name and its data type.
#include <string>

class CRungElement;

#if __has_include("elements/rung_element.h")
#include "elements/rung_element.h"

inline std::string ElementCoilName(const CRungElement* element)
{
    return element ? element->GetCoilName() : std::string();
}

inline unsigned ElementDataType(const CRungElement* element)
{
    return element ? static_cast<unsigned>(element->GetDataType()) : 0u;
}
#else
// Until the element base is in this tree no element can be passed here.
inline std::string ElementCoilName(const CRungElement*) { return std::string(); }
inline unsigned ElementDataType(const CRungElement*) { return 0u; }
#endif
