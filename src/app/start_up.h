#pragma once
// What the program installs before its main window opens, in one place: the element classes,
// the rung conversion, the ladder editor and the dialogs that the lower layers reach only through
// the seams they declare. main() runs InstallProgramParts; the tests' start runs the element
// classes and the dialogs, and a test that drives the conversion or the editor installs it, or a
// stand-in, for its own scope.

// The element class of every coil type, into the document model's registry.
void InstallElementClasses();
// The elements' edit dialogs, the main window's monitor, communication and force dialogs, and
// the families' status and configuration dialogs.
void InstallDialogs();
// Everything: the element classes, the rung conversion, the ladder editor and the dialogs.
void InstallProgramParts();
