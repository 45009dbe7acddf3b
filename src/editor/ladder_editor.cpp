#include "editor/ladder_editor.h"
#include "editor/tag_browser.h"

#include <memory>

#include "editor/ladder_window.h"
#include "editor/main_window.h"
#include "families/plc_factory.h"
#include "editor/code_file_open.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "plc/plc.h"

namespace {

ILadderWindow* NewLadderWindow(IMainWindow&, const std::string& caption)
{
    auto* window = Application()->CreateForm<TMDIChild>(caption);
    window->Show();
    return window;
}

} // namespace

bool OpenLadderDocument(IMainWindow& frame, const std::string& name)
{
    // The file chosen, as it is named now (its spelling on the disk where only the case differs):
    // the window keeps it even when the working folder changes.
    const std::string fileName = AbsolutePath(FindFileIgnoringCase(name));
    auto ladder = std::make_unique<CLadder>();
    {
        TWaitCursor wait;
        // Another running copy may be putting the file in place this moment: that is waited for.
        if (!CLadder::WaitWhileThePairIsPutInPlace(fileName))
            return false;
        // A name that names no file is not called a damaged ladder file.
        if (!FileExists(fileName)) {
            MessageBox(FormatText(LoadResString(81), fileName), LoadResString(77), mbOK, miError, frame.Form());
            return false;
        }
        const int kind = DetermineFileFormat(fileName);
        if (kind == lftUnknown) {
            MessageBox(FormatText(LoadResString(80), fileName), LoadResString(77), mbOK, miError, frame.Form());
            return false;
        }
        ladder->SetPlc(CreatePlcByName(GetPlcTypeFromFile(kind, fileName)));
        // A file that cannot be read whole opens no window; the document has said what is wrong,
        // and the status line keeps nothing of the reading that stopped ("Reading the symbol
        // table ...").
        if (!ladder->ReadLadderFile(kind, fileName)) {
            frame.SetStatusText("");
            return false;
        }
    }
    CPlc* plc = ladder->GetPlc();
    CByteArray* area = ladder->GetFunctionAreaSettingsData();
    const int device = plc->GetFunctionAreaDeviceNumber(area);
    if (device >= 0 && device <= plc->GetMaxDeviceNumber())
        plc->SetDeviceNumber(static_cast<unsigned char>(device));
    if (area)
        plc->ReadModelFromFunctionArea(*area);

    auto* window = dynamic_cast<TMDIChild*>(frame.CreateChildWindow(fileName));
    if (!window)
        return false;
    // Only a program that opens takes its port, and what the status line says of the port is
    // said in its window.
    plc->SetDefaultComParameter(frame.Form());
    const bool imported = ladder->GetOriginalFileFormat() != lftVarnolt;
    // A save writes the ladder file of the document's name (plant.LDR, or plant.ldr where that
    // is how the disk spells it): read from any other file (plant.bak, plant, plant.ldr beside
    // plant.LDR), the document has no file of its own yet.
    // The reader of the program's own format says so itself, as it found it while it had the
    // pair's turn (another running copy's save may replace the file of that name any moment).
    const bool ownFile = !ladder->OwnPairKnown().empty();
    // What the files held as they were read (a cut save's tags put back included), not what they
    // hold by now: a later save notices another program's changes.
    const std::string stamp = ladder->OwnPairKnown().empty() ? DiskStampOf(*ladder) : ladder->OwnPairKnown();
    window->AttachOpenedDocument(std::move(ladder));
    window->RememberDiskFile(fileName, stamp);
    // An imported program, or one read under another name, saves first through Save As: the file
    // it came from (or the one its name would write) is replaced only when the user confirms it.
    if (imported || !ownFile)
        window->MarkNeverSaved();
    else
        window->RememberFilesBeside();
    return true;
}

void InstallLadderEditor()
{
    TLadderWindowMaker maker;
    maker.newWindow = NewLadderWindow;
    maker.openLadderFile = OpenLadderDocument;
    maker.openCodeFile = OpenCodeDocument;
    maker.ladderFromCode = CreateLadderFromCode;
    SetLadderWindowMaker(std::move(maker));
    InstallTagBrowserPicker();
}
