#pragma once
// The instruction name entry that a double click on a plain line opens. The dialog lives with the
// edit dialogs and installs itself here; without it the double click asks nothing.
#include <functional>

class CLadder;
class TForm;

// Runs the name entry modally for the document, as if the character had been typed; answers the
// coil type chosen, or 0 when cancelled.
using TEnterCoilRunner = std::function<int(TForm& owner, CLadder& ladder, char typed)>;

void SetEnterCoilRunner(TEnterCoilRunner runner);
int RunEnterCoil(TForm& owner, CLadder& ladder, char typed);
