// Members of the program's classes that only the tests call: declared with their class, defined
// here, so that the program itself carries none of them (scripts/check_test_only).
#include "editor/undo_list.h"

bool CUndoList::IsEmpty() const { return items_.empty(); }
