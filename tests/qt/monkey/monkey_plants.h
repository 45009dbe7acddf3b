#pragma once
// The planted fault that only the sanitizer of undefined behaviour sees (a signed overflow). It
// lies in a file of its own that keeps the sanitizers: the test programs' own code has none.
void PlantSignedOverflow();
