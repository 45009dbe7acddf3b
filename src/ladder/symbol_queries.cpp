// The tag table's answer to the shared operand checks of the PLC base.
#include "plc/element_queries.h"

#include "ladder/symbol_table.h"

std::string SymbolAllocationNumber(const CSymbolTable& symbols, const std::string& name)
{
    return symbols.GetAllocationNumber(name);
}
