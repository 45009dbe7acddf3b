#pragma once
// A PLC program as machine code (a ".cod" file or an upload) turned into a new ladder window:
// the model is found from the image, the family's tables and the function area are taken off its
// front, the family decodes the rest into an instruction list and the list is laid out as rungs.
#include <memory>
#include <string>

#include "foundation/arrays.h"

class CLadder;
class CPlc;
class TMDIFrame;

// The display name of the model that wrote a code image of `size` bytes (a name the PLC factory
// accepts).
std::string DetectPlcTypeOfCode(long size, CByteArray& image);

// Bytes in front of the machine code: the Lumivex tables (when the family has them) and the
// function area.
long CodeHeaderSize(CPlc& plc);

// Reads the expansion data-register block at the front of `block` into a new record of the
// document. False, with the document unchanged, when the block is shorter than its own header or
// data words say.
bool ReadExDataFromCode(CLadder& ladder, const CByteArray& block);

// Makes a ladder window named `name` from the image; the window's document takes the PLC, which
// is freed when no window is made. A damaged image (shorter than its tables, bad expansion data)
// shows string 80 and makes nothing.
bool CreateLadderFromCode(TMDIFrame& frame, std::unique_ptr<CPlc> plc, const std::string& name,
                          const CByteArray& image);

// Reads a whole file; false when it cannot be opened or read to its end.
bool ReadWholeFile(const std::string& path, CByteArray& bytes);

// Opens a ".cod" file as a new ladder window; an unreadable file shows string 81.
bool OpenCodeDocument(TMDIFrame& frame, const std::string& fileName);
