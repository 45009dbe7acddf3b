#pragma once
// The program part download while the PLC runs (Lumivex PLCs): the document's changed rungs
// converted and sent with the transfer dialog. The ladder window runs it through this one
// function, which the part download installs; without it the command does nothing.
#include <functional>

class CLadder;

// True when the part was sent; false on a refusal or failure (with conversion errors left in the
// document's error count when the conversion failed).
using TProgramPartWriter = std::function<bool(CLadder& ladder)>;

void SetProgramPartWriter(TProgramPartWriter writer);
const TProgramPartWriter& GetProgramPartWriter();
