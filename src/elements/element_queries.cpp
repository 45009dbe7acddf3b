// The element's answers to the shared operand checks of the PLC base.
#include "plc/element_queries.h"

#include "elements/rung_element.h"

std::string ElementCoilName(const CRungElement* element)
{
    return element ? element->GetCoilName() : std::string();
}

unsigned ElementDataType(const CRungElement* element)
{
    return element ? static_cast<unsigned>(element->GetDataType()) : 0u;
}
