#pragma once
// The program part download while the PLC runs (Lumivex PLCs): the document's changed rungs
// converted and sent with the transfer dialog (CLadder::ProgramPartWrite). Tests put a stand-in
// in its place for their own scope.
#include <functional>

class CLadder;

// True when the part was sent; false on a refusal or failure (with conversion errors left in the
// document's error count when the conversion failed).
using TProgramPartWriter = std::function<bool(CLadder& ladder)>;

// The writer in place of the document's own download during run (tests put a stand-in here);
// empty: the document's own.
TProgramPartWriter& ProgramPartWriter();
