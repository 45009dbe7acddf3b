#pragma once
// Registers every instruction dialog of this folder under the name its elements ask for. Called
// once at start-up and by the test programs; calling it again changes nothing.
void RegisterEditDialogs();
