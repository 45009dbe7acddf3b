#pragma once
// A PLC program as machine code (a ".cod" file or an upload) turned into a new ladder window:
// the model is found from the image, the family's tables and the function area are taken off its
// front, the family decodes the rest into an instruction list and the list is laid out as rungs.
#include <memory>
#include <string>

#include "families/plc_factory.h"   // CreatePlcByName
#include "foundation/arrays.h"
#include "plc/code_image_probe.h"

class CLadder;
class CPlc;
class IMainWindow;

// The display name of the model that wrote a whole code image of `size` bytes (a name the PLC
// factory accepts); empty for an image no family takes as whole. `verdict`, when given, gets the
// families' answer with its reason, so that a damaged file is told from another program's.
std::string DetectPlcTypeOfCode(long size, const CByteArray& image, TCodeImageProbe* verdict = nullptr);

// The verdict of the PLC's own family on the image (an image of another family is damaged for it).
TCodeImageProbe CheckCodeImageFor(CPlc& plc, const CByteArray& image);

// Bytes in front of the machine code: the Lumivex tables (when the family has them) and the
// function area.
long CodeHeaderSize(CPlc& plc);

// Reads the expansion data-register block at the front of `block` into a new record of the
// document. False, with the document unchanged, when the block is shorter than its own header or
// data words say.
bool ReadExDataFromCode(CLadder& ladder, const CByteArray& block);

// The document named `name` that a code image holds, its rungs laid out from the decoded
// machine code (conversion problems in its error list). Null, with `problem` saying what differs,
// when the PLC's family does not find the image whole. Messages about its tag file go to `owner`.
std::unique_ptr<CLadder> LadderFromCodeImage(std::unique_ptr<CPlc> plc, const std::string& name,
                                             const CByteArray& image, std::string& problem,
                                             const void* owner = nullptr);

// Makes a ladder window named `name` from the image; the window's document takes the PLC, which
// is freed when no window is made. An image that the PLC's family does not find whole (sizes,
// check values, expansion data) is refused with a message naming `source`, the file the image
// came from, and what differs; nothing is made.
bool CreateLadderFromCodeFile(IMainWindow& frame, std::unique_ptr<CPlc> plc, const std::string& name,
                              const CByteArray& image, const std::string& source);
// The same, naming the upload's code file for an upload document and `name` otherwise.
bool CreateLadderFromCode(IMainWindow& frame, std::unique_ptr<CPlc> plc, const std::string& name,
                          const CByteArray& image);

// Reads a whole file; false when it cannot be opened or read to its end.
bool ReadWholeFile(const std::string& path, CByteArray& bytes);

// Opens a ".cod" file as a new ladder window; an unreadable file shows string 81, a file no family
// takes as whole is refused naming the file and, when a family knows it, what is damaged.
bool OpenCodeDocument(IMainWindow& frame, const std::string& fileName);
