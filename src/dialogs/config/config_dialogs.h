#pragma once
// Puts every PLC configuration dialog (the function-area settings of each family, the hardware
// settings) into its family's seam, in place of the plain ones that open nothing. Called once at
// start-up and by the tests' start; the status windows already in a seam stay served.
void InstallConfigDialogs();
