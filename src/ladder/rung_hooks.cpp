#include "ladder/rung_hooks.h"

// The PLC layer now reaches the rung and the element registry directly; nothing is left to
// install, and start-up keeps calling this so that later hooks have their place.
void InstallRungHooks() {}
