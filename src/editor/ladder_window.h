#pragma once
// What the main window needs of a ladder window and the document it holds, and how the main
// window has its ladder windows made: the ladder editor installs its own maker.
#include <functional>
#include <memory>
#include <string>

#include "foundation/arrays.h"
#include "foundation/conversion_outcome.h"
#include "platform/ui/form.h"

class CLadder;
class CPlc;
class IMainWindow;

class ILadderWindow {
public:
    virtual ~ILadderWindow() = default;
    virtual TForm* Form() = 0;

    // A new document named fileName whose PLC is plc: the window takes both, the PLC fills the
    // function area with its family's defaults and the document needs converting.
    virtual void StartNewDocument(const std::string& fileName, std::unique_ptr<CPlc> plc) = 0;

    // The document's PLC, or null without a document.
    virtual CPlc* GetPlc() = 0;
    // The document takes the PLC and frees the one it had.
    virtual void SetPlc(std::unique_ptr<CPlc> plc) = 0;
    // The document's function-area bytes, or null without a document.
    virtual CByteArray* GetFunctionArea() = 0;
    // Marks the document modified and every rung changed.
    virtual void MarkAllChanged() = 0;
    // The document, or null without one.
    virtual CLadder* GetLadder() = 0;
    // True when the window's document was read from (or last saved to) that file.
    virtual bool HoldsFile(const std::string& /*path*/) const { return false; }
    // The window's own conversion of its document to code (with its messages and error list), or
    // empty when it has none and the document converts itself.
    virtual std::function<TConversionOutcome(bool quietSuccess, bool withComments)> CodeConversion() = 0;
    // True when the document's code may be written from its rungs: they show all of the program
    // read, or the user, told what they leave out, says so. A plain window loses nothing.
    virtual bool MayLeaveOutUnshownPart() { return true; }
    // The status panels of PLC name, port and device show the document's PLC again.
    virtual void UpdatePlcStatusPanels() = 0;

    // The PLC type changed: the document's mnemonics and conversion errors are dropped and the
    // window follows the new PLC (tool bars, status panels, current tool).
    virtual void PlcReplaced() = 0;
    // Drops the document's expansion data registers.
    virtual void DropExpansionData() = 0;

    // Monitoring mode of the whole program.
    virtual void SetSpeedBarHidden(bool hidden) = 0;
    virtual void UpdateMonitorList() = 0;
    // The window's menu, the tick of its Monitor command and its status bar follow whether the
    // program monitors.
    virtual void SetMonitorMenu(bool monitoring) = 0;
    // A monitoring step served the PLC: a window whose document talks to that PLC (its port, and
    // its device on a one-to-N line) shows its state.
    virtual void ShowMonitoredPlcState(CPlc& /*served*/) {}
};

// How ladder windows are made and files opened; the ladder editor installs its own. Each member
// may be empty, which keeps the plain behaviour.
struct TLadderWindowMaker {
    // A new ladder window with that caption, owned by the application.
    std::function<ILadderWindow*(IMainWindow& frame, const std::string& caption)> newWindow;
    // Opens a ladder file (true when a window shows it).
    std::function<bool(IMainWindow& frame, const std::string& fileName)> openLadderFile;
    // Opens a code file as a new ladder (true when a window shows it).
    std::function<bool(IMainWindow& frame, const std::string& fileName)> openCodeFile;
    // Makes a ladder window from a code image; the document takes the PLC (freed when no window
    // is made).
    std::function<bool(IMainWindow& frame, std::unique_ptr<CPlc> plc, const std::string& name, const CByteArray& image)>
        ladderFromCode;
};

void SetLadderWindowMaker(TLadderWindowMaker maker);
const TLadderWindowMaker& GetLadderWindowMaker();

// The ladder file name of a document name: its extension replaced by ".LDR" (added when none).
std::string LadderFileName(const std::string& name);

// What the document's own ladder file and symbol file hold now, as one text: equal texts mean the
// same bytes (a missing file counts as such).
std::string DiskStampOf(const CLadder& ladder);
// What one file holds now, as a short text ("-" for none): equal texts mean the same bytes.
std::string FileContentStamp(const std::string& path);

// The name of the document an upload makes (no folder: Save asks for one).
inline constexpr const char* kUploadDocumentFileName = "upload.ldr";
