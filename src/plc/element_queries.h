#pragma once
// What the shared operand checks ask of the document model: an element's instruction name and
// data type, and the allocation number a tag names. The PLC base knows the element and the tag
// table only by name; the document model answers (elements/element_queries.cpp,
// ladder/symbol_queries.cpp).
#include <string>

class CRungElement;
class CSymbolTable;

// The element's instruction name; empty for no element.
std::string ElementCoilName(const CRungElement* element);
// The element's data type; 0 for no element.
unsigned ElementDataType(const CRungElement* element);
// The allocation number the tag table gives `name` (the text itself when it names no tag).
std::string SymbolAllocationNumber(const CSymbolTable& symbols, const std::string& name);
