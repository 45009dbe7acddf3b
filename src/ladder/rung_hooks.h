#pragma once
// Installs what the PLC layer reaches of the rung and of the element registry (see
// plc/ladder_hooks.h). The program calls it once at start; tests that need it call it too.
void InstallRungHooks();
