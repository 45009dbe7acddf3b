/*
 * Runs one ladder editing window: its controls, commands, two main menus and tool bars, and the
 * document it owns. The constructor builds controls, actions, menus and popups in that order,
 * because the later steps look up the earlier pieces by name. A document comes in through
 * StartNewDocument or AttachOpenedDocument; both hand it to SetLadder, fit the window to its PLC
 * in SetupForPlc and end by sizing the view in FormResize. Whether the PLC is being monitored
 * decides which menu, status bar mode and tool bars are shown. Closing frees the document in
 * ReleaseDocument, at once or when the last running command ends.
 */
#include "editor/mdi_child.h"
#include "editor/copy_buffer.h"
#include "editor/tag_browser.h"
#include "editor/find_string.h"

#include <algorithm>

#include "editor/main_window.h"
#include "editor/palette_table.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "elements/rung_element.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/picture.h"
#include "platform/system/message_box.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/plc.h"
#include "plc/plc_family.h"

namespace {

// The window's own commands: name, caption, hint.
struct TOwnAction {
    // The key by which OwnAction finds the action; the handler assignments in BuildActions and the
    // menu tables spell it the same way, so a rename has to be made in all of them.
    const char* name;
    const char* caption;
    // Where there is a "|", a short text stands before it and a longer one after it;
    // OnlineForceSetting has only the longer part.
    const char* hint;
};

constexpr int kStrEndMonitoringOn = 9676;

// BuildActions makes one action for each row, in this order. The handlers are attached there by
// name without a null check, so a row that is removed must take its handler line with it.
const TOwnAction kOwnActions[] = {
    {"EditSelectRung", "Select &Rung", "Select Rung|Select current rung"},
    {"EditSelectAll", "Select A&ll", "Select All|Select entire ladder"},
    {"FileListFunctionArea", "&Function Area Settings", "Function Area Settings|Listing Function Area Settings"},
    {"FileListProgramCompare", "&Program Compare", "Program Compare|Listing Program Comparison"},
    {"FileListCrossReference", "&Cross Reference", "Cross Reference|Listing Cross References"},
    {"FileListTagName", "&Tag Name", "Tag Name|Listing Tag Names"},
    {"FilePrintSetup", "P&rint Setup ...", "Print Setup|Change the printer and printing options"},
    {"FilePrintCover", "Cover Page", "Cover Page|Print cover page"},
    {"EditDeleteCoil", "Coil", ""},
    {"EditEditCoil", "&Edit coil ...", ""},
    {"ConvertLadder", "Convert &Ladder", "Convert Ladder|Convert entire ladder to mnemonics"},
    {"ConvertShowErrors", "Show &Errors", "Show Errors|Show compile errors"},
    {"OnlineMonitor", "&Monitor", "Monitor|Toggle monitoring"},
    {"OnlinePlcStatus", "&PLC Status ...", ""},
    {"OnlineForceSetting", "Force Setting", "|Do force operation to PLC"},
    {"OnlinePartWrite", "Program &Part Download", "Program Part Download|Download only modified area"},
    {"SetFunctionArea", "Function Area Settings ...", "Function Area Settings|Function area settings"},
    {"SetEnvironment", "&Ladder Preferences ...", "Ladder Preferences|Edit ladder preferences"},
    {"SetExDataRegister", "&Expansion Data Register Settings...", "Ex. Data Register Settings|Edit ex. data registers"},
    {"PopupSetMonitorItem", "&Set", ""},
    {"PopupResetMonitorItem", "&Reset", ""},
    {"PopupHelpOnRungElement", "&Help", ""},
    {"PopupSplitRung", "&Split Rung", ""},
    {"PopupJoinRung", "&Join Rung", ""},
    {"PopupCommentRung", "&Disable Rung", ""},
    {"PopupPartProtect", "&Part Protect", ""},
};

// One menu item: its parent item (empty: a head of the menu bar), its name, and either an action
// (the window's own first, else the main window's) or a caption of its own. "-" is a separator.
struct TMenuRow {
    // Looked up as soon as the row is reached, so the parent's own row has to stand higher in the
    // same table. "Print1", for example, comes before the rows that hang under it.
    const char* parent;
    const char* name;
    // Empty for heads, submenus and separators, which then show their caption.
    const char* action;
    // Read only when no action was found. "MenuFileSave" shows "&Save" from here if the main
    // window has no FileSave action or there is no main window; otherwise the item is bound to the
    // action and this text is not used.
    const char* caption;
};

// The menu bar while the program is being edited. Rows are added in table order, so moving a row
// moves its item on screen.
const TMenuRow kEditMenu[] = {
    {"", "File1", "", "&File"},
    {"File1", "CM_FILENEW", "FileNew", ""},
    {"File1", "CM_FILEOPEN", "FileOpenIt", ""},
    {"File1", "MenuFileSave", "FileSave", "&Save"},
    {"File1", "MenuFileSaveAs", "FileSaveAs", "Save &As..."},
    {"File1", "Print1", "", "&Listings"},
    {"Print1", "MenuLadderPrint", "FilePrint", "Ladder &Print"},
    {"Print1", "MenuLadderPreview", "FilePrintPreview", "Ladder Pre&view"},
    {"Print1", "MenuCoverPage", "FilePrintCover", ""},
    {"Print1", "MenuListFunctionArea", "FileListFunctionArea", ""},
    {"Print1", "MenuListProgramCompare", "FileListProgramCompare", ""},
    {"Print1", "MenuListCrossReference", "FileListCrossReference", ""},
    {"Print1", "MenuListTagName", "FileListTagName", ""},
    {"File1", "MenuPrintSetup", "FilePrintSetup", ""},
    {"File1", "N11", "", "-"},
    {"File1", "MenuExit1", "FileExit", "E&xit"},
    {"", "Edit1", "", "&Edit"},
    {"Edit1", "MenuUndo1", "EditUndo", "&Undo"},
    {"Edit1", "MenuCut1", "EditCut", "Cu&t"},
    {"Edit1", "MenuCopy1", "EditCopy", "&Copy"},
    {"Edit1", "MenuPaste1", "EditPaste", "&Paste"},
    {"Edit1", "MenuSelectRung", "EditSelectRung", ""},
    {"Edit1", "MenuSelectAll", "EditSelectAll", ""},
    {"Edit1", "MenuFind1", "EditFind", "&Find..."},
    {"Edit1", "MenuInsert", "", "&Insert"},
    {"MenuInsert", "MenuInsertRow", "EditInsertRow", "Ladder &Line"},
    {"MenuInsert", "MenuInsertColumn", "EditInsertColumn", "&Column"},
    {"MenuInsert", "MenuInsertRung", "EditInsertRung", "&Rung"},
    {"Edit1", "MenuAppend", "", "&Append"},
    {"MenuAppend", "MenuAppendRow", "EditAppendRow", "Ladder &Line"},
    {"MenuAppend", "MenuAppendColumn", "EditAppendColumn", "&Column"},
    {"MenuAppend", "MenuAppendRung", "EditAppendRung", "&Rung"},
    {"Edit1", "MenuDelete", "", "&Delete"},
    {"MenuDelete", "MenuDeleteCoil", "EditDeleteCoil", ""},
    {"MenuDelete", "MenuDeleteRow", "EditDeleteRow", "Ladder &Line"},
    {"MenuDelete", "MenuDeleteColumn", "EditDeleteColumn", "&Column"},
    {"MenuDelete", "MenuDeleteRung", "EditDeleteRung", "&Rung"},
    {"Edit1", "MenuEditCoil1", "EditEditCoil", ""},
    {"Edit1", "MenuRungComment", "EditRungComment", "Edit rung &comment ..."},
    {"Edit1", "MenuTagNameEditor", "EditTagNameBrowser", "&Tag Name Editor"},
    {"", "View1", "", "&View"},
    {"View1", "MenuViewToolBar", "ViewToolBar", "&Tool Bar"},
    {"View1", "MenuViewStatusBar", "ViewStatusBar", "&Status Bar"},
    {"View1", "MenuViewTip", "ViewTip", "Tip &Messages"},
    {"", "MnuConfigure", "", "&Configure"},
    {"MnuConfigure", "MenuPlcSelection", "SetHardware", "&PLC Selection"},
    {"MnuConfigure", "MenuFunctionArea", "SetFunctionArea", ""},
    {"MnuConfigure", "MenuCommunications", "SetCommunicationSettings", "&Communications..."},
    {"MnuConfigure", "MenuExDataRegisterSettings", "SetExDataRegister", ""},
    {"MnuConfigure", "MenuLadderPreferences", "SetEnvironment", ""},
    {"", "P1", "", "&Compile"},
    {"P1", "ConvertLadder1", "ConvertLadder", ""},
    {"P1", "ConvertShowErrors1", "ConvertShowErrors", ""},
    {"", "O1", "", "&Online"},
    {"O1", "MenuMonitor1", "OnlineMonitor", ""},
    {"O1", "MenuLinkMap1", "OnlineLinkMap", "&Link Map..."},
    {"O1", "MenuCommError1", "OnlineCommunicationError", "Communication &Error..."},
    {"O1", "MenuUpload1", "OnlineFileUpload", "&Upload..."},
    {"O1", "MenuVerify1", "OnlineVerify", "&Verify..."},
    {"O1", "MenuDownload1", "OnlineFileDownload", "&Download..."},
    {"O1", "MenuPartWrite", "OnlinePartWrite", ""},
    {"O1", "OnlineDialup", "OnlineDialup", "Dial &Up..."},
    {"O1", "OnlineShutDown", "OnlineShutDown", "&Shut Down"},
    {"", "Window1", "", "&Window"},
    {"Window1", "MenuCascade1", "WindowCascadeChildren", ""},
    {"Window1", "MenuTileHorizontal1", "WindowTileChildrenHoriz", ""},
    {"Window1", "MenuTileVertical1", "WindowTileChildren", ""},
    {"Window1", "MenuArrangeIcons1", "WindowArrangeIcons", ""},
    {"Window1", "MenuCloseAll1", "WindowCloseChildren", ""},
    {"Window1", "WindowListSeparator1", "", "-"},
    {"", "Help1", "", "&Help"},
    {"Help1", "MenuHelpContents1", "HelpContents", "&Contents"},
    {"Help1", "MenuHelpAbout1", "HelpAbout", "&About..."},
};

// The menu bar while the PLC is monitored. Both menu bars belong to the same window and their
// items are found by name, so an item needs a different name here than in kEditMenu: "MenuFind2"
// beside "MenuFind1".
const TMenuRow kMonitorMenu[] = {
    {"", "File2", "", "&File"},
    {"File2", "MenuExit2", "FileExit", "E&xit"},
    {"", "Edit2", "", "&Edit"},
    {"Edit2", "MenuFind2", "EditFind", "&Find..."},
    {"", "View2", "", "&View"},
    {"View2", "MenuViewToolBar2", "ViewToolBar", "&Tool Bar"},
    {"View2", "MenuViewStatusBar2", "ViewStatusBar", "&Status Bar"},
    {"View2", "MenuViewTip2", "ViewTip", "Tip &Messages"},
    {"", "Configure2", "", "&Configure"},
    {"Configure2", "MenuLadderPreferences2", "SetEnvironment", ""},
    {"", "Compile2", "", "&Compile"},
    {"", "MenuOnline2", "", "&Online"},
    {"MenuOnline2", "MenuMonitor", "OnlineMonitor", ""},
    {"MenuOnline2", "MenuLinkMap2", "OnlineLinkMap", "&Link Map..."},
    {"MenuOnline2", "MenuCommError2", "OnlineCommunicationError", "Communication &Error..."},
    {"MenuOnline2", "MenuPlcStatus2", "OnlinePlcStatus", ""},
    {"MenuOnline2", "MenuUserComm2", "OnlineUserCommStatus", "&User Communication Status..."},
    {"MenuOnline2", "MenuDirectMonitor2", "OnlineDirectMonitor", "&Direct Monitor..."},
    {"MenuOnline2", "MenuWriteOperand2", "OnlineWriteOperand", "&Write Operand..."},
    {"MenuOnline2", "MenuSetReset2", "OnlineDirectSetReset", "Direct &Set/Reset..."},
    {"MenuOnline2", "MenuBatchMonitor2", "OnlineBatchMonitor", "&Batch Monitor..."},
    {"MenuOnline2", "MenuForce2", "OnlineForceSetting", ""},
    {"", "Window2", "", "&Window"},
    {"Window2", "MenuCascade2", "WindowCascadeChildren", ""},
    {"Window2", "MenuTileHorizontal2", "WindowTileChildrenHoriz", ""},
    {"Window2", "MenuTileVertical2", "WindowTileChildren", ""},
    {"Window2", "MenuArrangeIcons2", "WindowArrangeIcons", ""},
    {"Window2", "MenuCloseAll2", "WindowCloseChildren", ""},
    {"Window2", "WindowListSeparator2", "", "-"},
    {"", "Help2", "", "&Help"},
    {"Help2", "MenuHelpContents2", "HelpContents", "&Contents"},
    {"Help2", "MenuHelpAbout2", "HelpAbout", "&About..."},
};

// Searches the main window's form for a command of that name. The result is null without a main
// window, and BuildMenus then falls back to the row's caption.
TAction* FrameAction(const std::string& name)
{
    IMainWindow* frame = MainWindow();
    return frame ? frame->Form()->Find<TAction>(name) : nullptr;
}

// The element covering the document's cursor cell, or null.
CRungElement* ElementAtCursor(CLadder* ladder)
{
    // Each step may have nothing to give: no document, no current rung, or no element over the
    // cursor cell all end in null, so callers test the result once.
    CRung* rung = ladder ? ladder->GetCurrentRung() : nullptr;
    return rung ? rung->FindElementCovering(ladder->GetCurrentInPos()) : nullptr;
}

} // namespace

// The image list is made in the initializer because BuildControls hands it to the tool bars and
// BuildActions fills it. BuildMenus binds items to actions that BuildActions has made, so these
// calls cannot change places.
TMDIChild::TMDIChild(TComponent* owner, const std::string& caption)
    : TForm(owner), instructionImages_(std::make_unique<TImageList>(16, 16))
{
    SetName("");
    SetFormStyle(fsMDIChild);
    SetCaption(caption);
    SetShowHint(true);
    Font().SetName("Arial");
    Font().SetHeight(-11);
    FontChanged();
    SetBounds(0, 0, 760, 480);
    SetWindowState(wsMaximized);

    BuildControls();
    BuildActions();
    BuildMenus();
    BuildPopups();
    // A window starts with the editing menu; SetMonitorMenu exchanges it for MONITOR when the
    // window's PLC is being read.
    SetMenu(MDICHILD);
    // Until a PLC chooses its family's popup, the first family's first one (its items are made
    // when it opens).
    SetPopupMenu(familyPopups_.empty() ? nullptr : familyPopups_.front().menu);

    // FormCreate drops any document the window holds, so a document may be attached only after
    // this event has run.
    OnCreate = [this](TComponent*) { FormCreate(); };
    OnActivate = [this](TComponent*) { FormActivate(); };
    OnDeactivate = [this](TComponent*) { FormDeactivate(); };
    OnResize = [this](TComponent*) { FormResize(); };
    OnCloseQuery = [this](TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
    OnClose = [this](TComponent*, TCloseAction& action) { FormClose(action); };
    OnDestroy = [this](TComponent*) { FormDestroy(); };
    // The ladder takes its keys whichever control has the focus.
    SetKeyPreview(true);
    // The key is cleared whatever FormKeyDown did with it, so a key it has no use for does not
    // reach the focused control either.
    OnKeyDown = [this](TComponent*, TKeyCode& key, TShiftState shift) {
        FormKeyDown(key, shift);
        key = 0;   // the scroll bars and the scroll box do not move the view a second time
    };
    OnKeyPress = [this](TComponent*, char& key) { FormKeyPress(key); };
}

// Ends one command of the window. Commands can nest: with two scopes open, the inner one takes the
// count from 2 to 1 and does nothing more, and the outer one takes it to 0 and finishes a close
// that FormClose put off meanwhile.
TMDIChild::TCommandScope::~TCommandScope()
{
    // The count has to go down before the test, and it goes down whether or not a close is
    // waiting.
    if (--window_.commandDepth_ == 0 && window_.closedInCommand_) {
        // The document goes first, while the window is still whole, because ReleaseDocument also
        // tells the main window about the freed PLC.
        window_.ReleaseDocument();
        window_.Release();
    }
}

TMDIChild::~TMDIChild()
{
    // The monitoring engine keeps this window as a view of its operands: it must not outlive it.
    MonitoredOperands().RemoveItems(mkLadderWindow, this, -1);
}

// The error window and the find dialog can be freed while this window lives on. Their pointers are
// cleared here, so that ShowErrorList, for one, makes a new window instead of using a freed one.
void TMDIChild::Notification(TComponent* component, bool removing)
{
    if (removing && component == errorWindow_)
        errorWindow_ = nullptr;
    if (removing && findDialog_ && component == findDialog_)
        findDialog_ = nullptr;
    // The base class is told in every case, after the pointers have been cleared.
    TForm::Notification(component, removing);
}

// Creates the controls from the outside in: status bar, tool bars and scroll bars take the edges,
// and the scroll box with the ladder image gets what is left.
void TMDIChild::BuildControls()
{
    StatusBar = CreateControl<TStatusBar>(this, "StatusBar", 0, 0, 760, 19);
    StatusBar->SetAlign(alBottom);
    // One width for each panel. Four panels start at width 0 and show nothing until they are given
    // room; the other four take 390 + 60 + 45 + 165 = 660 of the bar's 760.
    const int widths[kStatusPanelCount] = {390, 60, 45, 0, 0, 0, 0, 165};
    for (int i = 0; i < kStatusPanelCount; ++i) {
        TStatusPanel& panel = StatusBar->AddPanel();
        panel.SetWidth(widths[i]);
        // The panel of the PLC name is the one aligned to the left; the others are centred.
        panel.SetAlignment(i == spPlcName ? taLeftJustify : taCenter);
    }
    StatusBar->OnDblClick = [this](TComponent*) { StatusBarDblClick(); };
    StatusBar->OnMouseDown = [this](TComponent*, TMouseButton b, TShiftState s, int x, int y) {
        StatusBarMouseDown(b, s, x, y);
    };

    SpeedBar = CreateControl<TCoolBar>(this, "SpeedBar", 0, 0, 760, 52);
    SpeedBar->SetAlign(alTop);
    SpeedBar->SetAutoSize(true);
    // Two bars of height 26, at 0 and at 26, fill the 52 of the cool bar that holds them.
    AdvancedInstruction = CreateControl<TToolBar>(SpeedBar, "AdvancedInstruction", 0, 0, 760, 26);
    BasicInstruction = CreateControl<TToolBar>(SpeedBar, "BasicInstruction", 0, 26, 760, 26);
    // The bars wrap their buttons into rows and grow with them, so that every button stays in
    // sight in a narrow window and on a family with many instructions.
    for (TToolBar* bar : {AdvancedInstruction, BasicInstruction}) {
        bar->SetImages(instructionImages_.get());
        bar->SetFlat(true);
        bar->SetWrapable(true);
        bar->SetAutoSize(true);
    }
    SpeedBar->AddBand(AdvancedInstruction);
    SpeedBar->AddBand(BasicInstruction);

    // The window scrolls the ladder with its own bars, not the scroll box's.
    const auto scrollBar = [this](const std::string& name, TScrollBarKind kind, TAlign align, int change) {
        // Makes one scroll bar, hidden until the document is found to need it. OnChange is
        // assigned after the range is set, so setting up the bar does not call LadderScrolled
        // while the window has no document.
        auto* bar = CreateControl<TScrollBar>(this, name, 0, 0, 16, 16);
        bar->SetKind(kind);
        bar->SetAlign(align);
        bar->SetSmallChange(change);
        bar->SetLargeChange(change);
        bar->SetParams(0, 0, 1);
        bar->SetVisible(false);
        bar->OnChange = [this](TComponent*) { LadderScrolled(); };
        return bar;
    };
    // The steps 75 and 22 equal the defaults of coilWidth and coilHeight in TLadderPreference.
    // Small and large change are the same, so a click beside the thumb scrolls as far as a click
    // on an arrow.
    HorzScrollBar = scrollBar("HorzScrollBar", sbHorizontal, alBottom, 75);
    VertScrollBar = scrollBar("VertScrollBar", sbVertical, alRight, 22);

    SbxLadder = CreateControl<TScrollBox>(this, "SbxLadder", 0, 0, 744, 400);
    SbxLadder->SetAlign(alClient);
    SbxLadder->SetHorzScrollBarVisible(false);
    SbxLadder->SetVertScrollBarVisible(false);
    SbxLadder->SetColor(clWindow);
    // The box can change size while the window keeps its own, for instance when the tool bars are
    // hidden or take another row, so it asks for the same fitting as the window.
    SbxLadder->OnResize = [this](TComponent*) { FormResize(); };

    // The ladder is painted on this box and takes its mouse input here. FormResize gives it the
    // height of the view and at least its width.
    ImgLadder = CreateControl<TPaintBox>(SbxLadder, "ImgLadder", 0, 0, SbxLadder->Width(), SbxLadder->Height());
    ImgLadder->SetColor(clWindow);
    ImgLadder->OnPaint = [this](TComponent*) { ImgLadderPaint(); };
    ImgLadder->OnMouseDown = [this](TComponent*, TMouseButton b, TShiftState s, int x, int y) {
        ImgLadderMouseDown(b, s, x, y);
    };
    ImgLadder->OnMouseMove = [this](TComponent*, TShiftState s, int x, int y) { ImgLadderMouseMove(s, x, y); };
    ImgLadder->OnMouseUp = [this](TComponent*, TMouseButton b, TShiftState s, int x, int y) {
        ImgLadderMouseUp(b, s, x, y);
    };
    ImgLadder->OnDblClick = [this](TComponent*) { ImgLadderDblClick(); };
    // Lies over ImgLadder with the same size, which FormResize maintains. It is hidden and
    // disabled, so the mouse goes on reaching the ladder image.
    ImgMonitor = CreateControl<TPaintBox>(SbxLadder, "ImgMonitor", 0, 0, SbxLadder->Width(), SbxLadder->Height());
    ImgMonitor->SetVisible(false);
    ImgMonitor->SetEnabled(false);
    // Places the controls by their alignment now that all of them exist.
    AlignControls();
}

// Fills two action lists: the window's own commands from kOwnActions, and one action for each
// palette button. Menus, tool buttons and popups work through these actions, so enabling, ticking
// or renaming one shows wherever it is used.
void TMDIChild::BuildActions()
{
    MDIChildActionList = CreateComponent<TActionList>("MDIChildActionList");
    for (const TOwnAction& row : kOwnActions) {
        TAction* action = MDIChildActionList->AddAction(row.name, row.caption);
        action->SetHint(row.hint);
    }
    // OwnAction returns null for a name it does not know, and the result is used unchecked here
    // and below, so each name has to be a row of kOwnActions.
    OwnAction("EditSelectAll")->SetShortCut(TextToShortCut("Ctrl+A"));
    OwnAction("ConvertLadder")->OnExecute = [this](TComponent*) { ConvertLadderExecute(); };
    OwnAction("ConvertShowErrors")->OnExecute = [this](TComponent*) { ConvertShowErrorsExecute(); };
    OwnAction("SetFunctionArea")->OnExecute = [this](TComponent*) { SetFunctionAreaExecute(); };
    OwnAction("PopupPartProtect")->OnExecute = [this](TComponent*) { PopupPartProtectExecute(); };
    OwnAction("FilePrintSetup")->OnExecute = [this](TComponent*) { FilePrintSetupExecute(); };
    OwnAction("FilePrintCover")->OnExecute = [this](TComponent*) { FilePrintCoverExecute(); };
    OwnAction("SetEnvironment")->OnExecute = [this](TComponent*) { SetEnvironmentExecute(); };
    OwnAction("FileListFunctionArea")->OnExecute = [this](TComponent*) { FileListFunctionAreaExecute(); };
    OwnAction("FileListProgramCompare")->OnExecute = [this](TComponent*) { FileListProgramCompareExecute(); };
    OwnAction("FileListCrossReference")->OnExecute = [this](TComponent*) { FileListCrossReferenceExecute(); };
    OwnAction("FileListTagName")->OnExecute = [this](TComponent*) { FileListTagNameExecute(); };
    // SetMonitorMenu later changes this action's tick and caption, and the Monitor items of both
    // menus follow because they are bound to it.
    OwnAction("OnlineMonitor")->OnExecute = [this](TComponent*) { OnlineMonitorExecute(); };
    OwnAction("OnlinePartWrite")->OnExecute = [this](TComponent*) { OnlinePartWriteExecute(); };
    OwnAction("OnlinePlcStatus")->OnExecute = [this](TComponent*) { OnlinePlcStatusExecute(); };
    OwnAction("OnlineForceSetting")->OnExecute = [this](TComponent*) { OnlineForceSettingExecute(); };
    OwnAction("EditSelectRung")->OnExecute = [this](TComponent*) { EditSelectRungExecute(); };
    OwnAction("EditSelectAll")->OnExecute = [this](TComponent*) { EditSelectAllExecute(); };
    OwnAction("EditDeleteCoil")->OnExecute = [this](TComponent*) { EditDeleteCoilExecute(); };
    OwnAction("EditEditCoil")->OnExecute = [this](TComponent*) { EditEditCoilExecute(); };
    OwnAction("PopupSetMonitorItem")->OnExecute = [this](TComponent*) { PopupSetMonitorItemExecute(); };
    OwnAction("PopupResetMonitorItem")->OnExecute = [this](TComponent*) { PopupResetMonitorItemExecute(); };
    OwnAction("PopupHelpOnRungElement")->OnExecute = [this](TComponent*) { PopupHelpOnRungElementExecute(); };
    OwnAction("PopupSplitRung")->OnExecute = [this](TComponent*) { PopupSplitRungExecute(); };
    OwnAction("PopupJoinRung")->OnExecute = [this](TComponent*) { PopupJoinRungExecute(); };
    OwnAction("PopupCommentRung")->OnExecute = [this](TComponent*) { PopupCommentRungExecute(); };
    OwnAction("SetExDataRegister")->OnExecute = [this](TComponent*) { SetExDataRegisterExecute(); };

    SaveDialog = CreateComponent<TSaveDialog>("SaveDialog");
    OpenDialog = CreateComponent<TOpenDialog>("OpenDialog");
    PrinterSetupDialog1 = CreateComponent<TPrinterSetupDialog>("PrinterSetupDialog1");

    // One palette action per button id; a button chooses its tool through it.
    InsAction = CreateComponent<TActionList>("InsAction");
    // The list shares the images of the tool bars, so an index given to an action means the same
    // picture on a button.
    InsAction->SetImages(instructionImages_.get());
    for (const TPaletteButton& button : PaletteButtons()) {
        // A button with a mnemonic shows it as its text (legible at the window's font, where a
        // 16-pixel glyph of small letters was not); the others show their picture.
        TAction* action = InsAction->AddAction(button.actionName, button.label ? button.label : button.actionName);
        // The button id is also the number of its hint string, and FillToolBar relies on the same
        // rule.
        action->SetHint(LoadResString(button.buttonId));
        // Pictures are numbered 10000 above the button id, so a button with id 120 loads picture
        // 10120. The picture is added for labelled buttons too, though their action does not show
        // it.
        const int picture = instructionImages_->AddResource(10000 + button.buttonId);
        // An index of -1 means no picture, which leaves the label alone on the button.
        action->SetImageIndex(button.label ? -1 : picture);
        action->SetTag(button.buttonId);
        // A copy of the number for the handler to keep, so that it does not depend on the loop's
        // reference.
        const int id = button.buttonId;
        action->OnExecute = [this, id](TComponent*) { SelectTool(id); };
    }
}

// Turns the two tables into menus and then attaches handlers to the menu heads. Both menus are
// built once and kept; changing mode only chooses which of them the window shows.
void TMDIChild::BuildMenus()
{
    // The rows are passed as a reference to the whole array, so the loop knows its length and a
    // table can grow without a count being changed.
    auto build = [this](TMainMenu* menu, const auto& rows) {
        for (const TMenuRow& row : rows) {
            auto* item = CreateComponent<TMenuItem>(row.name);
            TAction* action = nullptr;
            if (*row.action != '\0') {
                // The window's own action goes before one of the same name in the main window.
                action = OwnAction(row.action);
                if (!action)
                    action = FrameAction(row.action);
            }
            if (action)
                item->SetAction(action);
            else
                item->SetCaption(row.caption);
            // An empty parent puts the item on the menu bar. Any other parent must already exist,
            // since the pointer is used without a test.
            TMenuItem* parent = *row.parent == '\0' ? menu->Items() : MenuItem(row.parent);
            parent->Add(item);
        }
    };
    MDICHILD = CreateComponent<TMainMenu>("MDICHILD");
    build(MDICHILD, kEditMenu);
    MONITOR = CreateComponent<TMainMenu>("MONITOR");
    build(MONITOR, kMonitorMenu);
    // This head has no items under it, so it stays in the bar as a disabled word.
    MenuItem("Compile2")->SetEnabled(false);

    // These handlers run when a head is opened and set the items below it to the current state, so
    // that state need not be followed while the menu is shut.
    MenuItem("File1")->OnClick = [this](TComponent*) { File1Click(); };
    MenuItem("Edit1")->OnClick = [this](TComponent*) { Edit1Click(); };
    MenuItem("P1")->OnClick = [this](TComponent*) { P1Click(); };
    MenuItem("O1")->OnClick = [this](TComponent*) { O1Click(); };
    MenuItem("MenuOnline2")->OnClick = [this](TComponent*) { MenuOnline2Click(); };
    MenuItem("MnuConfigure")->OnClick = [this](TComponent*) { MnuConfigureClick(); };
    for (const char* name : {"Window1", "Window2"}) {
        TMenuItem* window = MenuItem(name);
        // The handler keeps the pointer to its own head, so each of the two Window menus has its
        // own list rebuilt.
        window->OnClick = [window](TComponent*) {
            if (IMainWindow* frame = MainWindow())
                frame->RebuildWindowMenu(window);
        };
    }
}

// Finds a menu item by name, making the items of a family popup first if the name belongs to one
// that has not been opened. Null means that no menu of the window has such an item.
TMenuItem* TMDIChild::MenuItem(const std::string& name) const
{
    if (TMenuItem* item = Find<TMenuItem>(name))
        return item;
    // An item of a popup whose items are not made yet: the popup whose name heads it is filled.
    // A window is never a const object; only its popups' items are made here.
    auto& self = const_cast<TMDIChild&>(*this);
    for (TBuiltPopup& built : self.familyPopups_) {
        const std::string& popup = built.menu->Name();
        // Tests whether the name begins with the popup's whole name; a name shorter than that
        // cannot match. A popup that is already filled is passed over, so its items are made once.
        if (!built.filled && name.compare(0, popup.size(), popup) == 0)
            self.FilledPopup(built);
    }
    // The second search sees the items that were just made.
    return Find<TMenuItem>(name);
}

// Searches all actions of the window by name, the palette's as well as those of kOwnActions, and
// returns null for an unknown name.
TAction* TMDIChild::OwnAction(const std::string& name) const
{
    return Find<TAction>(name);
}

// ---- life cycle --------------------------------------------------------------------------------

void TMDIChild::FormCreate()
{
    // Puts the window into its empty state: no document, no tool, no selection. Methods that may
    // run in this state test ladder_ before they use it.
    ladder_.reset();
    currentTool_ = 0;
    ClearSelection();
    // 1 is the editing layout of the status bar and 0 the monitoring one, the same values that
    // SetMonitorMenu passes on.
    statusBarMode_ = 1;
    ClearStatusPanels();
}

void TMDIChild::FormActivate()
{
    // Monitoring may have started or stopped while another window was in front, so the display is
    // brought up to date each time this window becomes active.
    IMainWindow* frame = MainWindow();
    if (!frame)
        return;
    // The menu, its tick and the status bar as monitoring reads this window's PLC now.
    SetMonitorMenu(IsMonitoring());
    // FormDeactivate cleared the selection, so the cell under the cursor is selected again.
    if (ladder_)
        ReselectCursorCell();
    UpdatePlcStatusPanels();
}

void TMDIChild::FormDeactivate()
{
    // The selection belongs to the active window only; the repaint takes its marking off the
    // screen, and FormActivate selects the cursor cell again.
    ClearSelection();
    InvalidateLadder();
}

void TMDIChild::FormResize()
{
    // The status bar is fitted even in a window without a document, so this stands before the test
    // below.
    FitStatusPanels();
    if (!ladder_ || !ladder_->GetPlc())
        return;
    // The document's parameters hold the size of the view, so they are told first, before the
    // document's width is asked for.
    ladder_->GetLadderParameters()->SetClientSize(TWinPoint(SbxLadder->ClientWidth(), SbxLadder->ClientHeight()));
    ImgLadder->SetHeight(SbxLadder->ClientHeight());
    ImgMonitor->SetHeight(SbxLadder->ClientHeight());
    // The image fills the view and is as wide as the document; only the document's width decides
    // whether the view scrolls sideways (an image left wide by a larger window does not).
    const int documentWidth = ladder_->GetDocumentSize().width;
    // The image is never narrower than the view. With a view of 744, a document 900 wide gives an
    // image of 900, and one 500 wide an image of 744; the scroll bars are then decided from 900 or
    // 500, not from the image.
    ImgLadder->SetWidth(std::max(documentWidth, SbxLadder->ClientWidth()));
    ImgMonitor->SetWidth(ImgLadder->Width());
    ShowScrollBarsFor(documentWidth);
    // The list of monitored values is built again once the new sizes are in place.
    if (IsMonitoring())
        EvUpdateMonitorList();
    InvalidateLadder();
}

// Asks about unsaved changes and returns whether the window may close. Yes closes if the save
// succeeds, No closes without saving, and Cancel keeps the window open.
bool TMDIChild::FormCloseQuery()
{
    IMainWindow* frame = MainWindow();
    // Without a main window the close goes ahead with no question, even if the document has
    // changes.
    if (!frame)
        return true;
    // Monitoring stops when the window really closes (FormClose, or the frame's own close at
    // Exit): a Cancel here, or at Exit in another window's question, leaves the PLC monitored as
    // it was.
    if (!ladder_ || !ladder_->IsDirty())
        return true;
    // The program as its window names it ("ladder04.ldr", "press.COD" read from a code file): the
    // document's own name may be another window's file ("press.LDR" open beside it).
    const int answer = MessageBox(FormatText(LoadResString(82), Caption()), LoadResString(78), mbYesNoCancel,
                                  miQuestion, this);
    // Both other answers are settled here: mrNo gives true and anything else, such as Cancel,
    // gives false.
    if (answer != mrYes)
        return answer == mrNo;
    // Monitoring stops before the save.
    if (frame->IsAnyPortMonitoring())
        frame->StopAllMonitoring();
    // A save that fails or is given up returns false, and the window stays open with its changes.
    return SaveLadder();
}

// Runs once the close is agreed. It stops monitoring and closes the tag name editor, then either
// frees the document at once or, inside a command, hides the window and leaves the rest to
// TCommandScope.
void TMDIChild::FormClose(TCloseAction& action)
{
    IMainWindow* frame = MainWindow();
    if (frame && frame->IsAnyPortMonitoring())
        frame->StopAllMonitoring();
    // Windows of this window that hold the document (the tag name editor) go before it.
    for (int i = ComponentCount() - 1; i >= 0; --i) {
        if (auto* browser = dynamic_cast<TTagBrowser*>(Components(i)))
            TComponent::Free(browser);
    }
    if (commandDepth_ > 0) {
        // A command of the window is asking a question: the window and its document go once it
        // is done.
        closedInCommand_ = true;
        // Hiding keeps this object alive for the command that is still on the stack. That command
        // finds out through Gone() and must not go on working with the document.
        action = caHide;
        return;
    }
    ReleaseDocument();
    action = caFree;
}

// Frees the document and lets the main window clean up after its PLC. It is reached from FormClose
// and from the end of the last command scope, and it also works when there is no main window or no
// document.
void TMDIChild::ReleaseDocument()
{
    IMainWindow* frame = MainWindow();
    // The PLC closes its own status window when it goes with the document.
    ladder_.reset();
    if (frame) {
        // Asked again after FormClose, because on the delayed path a command was still running in
        // between.
        if (frame->IsAnyPortMonitoring())
            frame->StopAllMonitoring();
        // The freed PLC leaves its network slot now, not only when the window is released.
        frame->ForgetReleasedPlcs();
        // The closing window may still be counted, so a count of 1 means that no other ladder
        // window remains and the main window goes back to its short tool bar.
        if (frame->LadderWindowCount() <= 1)
            frame->ShowShortToolBar();
    }
}

void TMDIChild::FormDestroy()
{
    // The error window goes with this window as one of its components; it tells nothing back.
    errorWindow_ = nullptr;
    // With both pointers cleared, Notification has nothing to match when these windows are freed
    // later.
    findDialog_ = nullptr;
}

// ---- the document ------------------------------------------------------------------------------

void TMDIChild::TakeCharacterSizeFromImage()
{
    // Links the document's font to the ladder image and measures its characters. Rung positions
    // depend on this size, so both callers run RecalculateRungStartPixels right afterwards.
    if (!ladder_)
        return;
    // The document draws with the ladder image's font, which takes the document's settings.
    CRungParameters* parameters = ladder_->GetLadderParameters();
    // The parameters are given the address of the image's font, not a separate font, so the image
    // has to be there for as long as they use it.
    parameters->AttachFont(&ImgLadder->Font());
    ImgLadder->FontChanged();
    // A temporary canvas is enough for measuring. It takes its font after FontChanged, so that the
    // size is that of the font the ladder will be drawn with.
    TCanvas canvas;
    canvas.Font = ImgLadder->EffectiveFont();
    parameters->SetCharacterSizeFromCanvas(canvas);
}

// Takes over the document and frees the one held before; null leaves the window empty. Sizes, tool
// bars and status panels are not touched here, so callers set those up afterwards.
void TMDIChild::SetLadder(std::unique_ptr<CLadder> ladder)
{
    ladder_ = std::move(ladder);
    if (!ladder_)
        return;
    // Every writer of the document's files asks this window first.
    ladder_->SetFileRule(this);
    // A renamed tag is renamed in the undo records as well: undoing an earlier edit must not
    // bring back a name the symbol table no longer has.
    documentToken_ = std::make_shared<int>(0);
    // The token made above is new for each document. RenameTag gets it together with the names, so
    // a copy can be told apart from one taken from another document, even one this window held
    // earlier.
    ladder_->SetTagRenameHandler([this](const std::string& oldName, const std::string& newName) {
        RenameTagInUndoRecords(oldName, newName);
        // And in a copy taken from this document: pasted later, it names the tag as it is now.
        if (IMainWindow* frame = MainWindow())
            if (CCutCopyPasteItem* copy = frame->EditableCopyBuffer())
                copy->RenameTag(documentToken_, oldName, newName);
    });
    const int width = ladder_->GetDocumentSize().width;
    // Only widens the image. A narrower document is dealt with in FormResize, which the callers
    // run later.
    if (width > ImgLadder->Width())
        WidenToDocument(width);
}

// Replaces a bar's buttons by those of a list that ends with 0. A null list, from a family without
// such instructions, leaves the bar empty and hidden.
void TMDIChild::FillToolBar(TToolBar* bar, const int* buttonIds)
{
    // Freeing the last button shortens the list by one, so the loop ends when the bar is empty.
    while (bar->ButtonCount() > 0)
        TComponent::Free(bar->Buttons(bar->ButtonCount() - 1));
    for (const int* id = buttonIds; id && *id != 0; ++id) {
        // The window owns the button, which is why its name has to be unique among all components
        // of the window and not just on this bar.
        auto* button = new TToolButton(this);
        const std::string name = FormatText("tb%d", *id);
        // Id 120 gives "tb120". If a button with that id already exists, on this bar or the other,
        // the new one stays nameless instead of clashing with it.
        if (!FindComponent(name))
            button->SetName(name);
        button->SetStyle(tbsButton);
        button->SetParent(bar);
        button->SetBounds(0, 0, 23, 22);
        button->SetHint(LoadResString(*id));
        // An id without a palette action still gets its button and hint, but clicking it chooses
        // no tool.
        if (TAction* action = GetActionForButtonId(*id)) {
            button->SetAction(action);
            button->SetImageIndex(action->ImageIndex());
        }
    }
    bar->LayoutButtons();
    bar->SetVisible(buttonIds != nullptr);
    // The buttons wrap to the bar's width, so the bar is given the full width of the cool bar.
    bar->SetWidth(SpeedBar->ClientWidth());
}

// Fits the window to a PLC: tool bars, popup and monitoring mode. It has to run whenever the
// document gets a PLC, as the old buttons and popup belong to the former family.
void TMDIChild::SetupForPlc(CPlc* plc)
{
    if (!plc)
        return;
    FillToolBar(AdvancedInstruction, plc->GetAdvancedInstructionButtonList());
    FillToolBar(BasicInstruction, plc->GetBasicInstructionButtonList());
    // A band follows the visibility that FillToolBar gave its bar, so a family without one of the
    // lists does not leave an empty strip.
    for (int i = 0; i < SpeedBar->BandCount(); ++i)
        SpeedBar->Bands(i).Visible = SpeedBar->Bands(i).Control && SpeedBar->Bands(i).Control->Visible();
    // The cool bar takes its new height first; AlignControls then gives the remaining space to the
    // ladder.
    SpeedBar->FitToBands();
    AlignControls();
    // A right click on the ladder opens the family's own popup.
    if (TPopupMenu* popup = GetPopupMenuForId(plc->GetRightMouseMenuId()))
        SetPopupMenu(popup);
    // A program opened or made while a port monitors is in the mode of its own PLC at once.
    TakeMonitoringMode();
}

// Shows the conversion errors in a single window that is kept between calls. The first call makes
// it, and later calls fill it with the current errors.
void TMDIChild::ShowErrorList()
{
    if (!errorWindow_) {
        errorWindow_ = new TLadderError(this, this);
        // Called by hand because a constructor in C++ cannot run this step itself once the whole
        // object exists.
        errorWindow_->AfterConstruction();
    } else {
        errorWindow_->FillErrorList();
    }
    errorWindow_->Show();
}

void TMDIChild::FocusLadder()
{
    // Brings the window forward only if it really sits in the main window's frame; a window
    // standing alone is left where it is.
    if (IMainWindow* frame = MainWindow(); frame && MDIFrame() == frame->Form())
        BringToFront();
}

// ---- tool bars, tools and popups ---------------------------------------------------------------

void TMDIChild::SetSpeedBarHidden(bool hidden)
{
    // Without a document and its PLC the bars have no buttons to offer, so they are left as they
    // are.
    if (!ladder_ || !ladder_->GetPlc())
        return;
    SpeedBar->SetVisible(!hidden);
    // Gives the freed space to the ladder, or takes it back when the bars return.
    AlignControls();
}

void TMDIChild::ShowSpeedBar()
{
    SetSpeedBarHidden(false);
    InvalidateLadder();
}

int TMDIChild::EvUpdateMonitorList()
{
    BuildMonitorList();
    return 0;
}

// Finds a family's popup by its menu id and makes its items on the first request. For an unknown
// id the result is null, and SetupForPlc then keeps the popup already set.
TPopupMenu* TMDIChild::GetPopupMenuForId(int menuId)
{
    for (TBuiltPopup& built : familyPopups_)
        if (built.entry->menuId == menuId)
            return FilledPopup(built);
    return nullptr;
}

// The way back from a popup to its table entry; null for a popup that is not one of the family
// popups.
const TFamilyPopup* TMDIChild::FamilyPopupEntry(const TPopupMenu* popup) const
{
    for (const TBuiltPopup& built : familyPopups_)
        if (built.menu == popup)
            return built.entry;
    return nullptr;
}

// Goes from a button id through the palette table to the action of that name. Null covers an id of
// 0 or less, an id that is not in the palette and a button without an action name.
TAction* TMDIChild::GetActionForButtonId(int buttonId) const
{
    if (buttonId <= 0)
        return nullptr;
    const TPaletteButton* button = FindPaletteButton(buttonId);
    return button && button->actionName ? OwnAction(button->actionName) : nullptr;
}

// Makes a palette button the current tool. Tool 0 means none, which is how FormCreate and
// PlcReplaced leave it.
void TMDIChild::SelectTool(int buttonId)
{
    currentTool_ = PaletteToolId(buttonId);
    // The tool number serves as the cursor number too. Passing it through short keeps its low 16
    // bits as a signed value, so 40000 would become -25536, while numbers up to 32767 stay as they
    // are.
    ImgLadder->SetCursor(static_cast<TCursor>(static_cast<short>(currentTool_)));
}

// ---- menu heads --------------------------------------------------------------------------------

void TMDIChild::File1Click()
{
    // Save is offered only while there are changes; Save As has no such condition here.
    MenuItem("MenuFileSave")->SetEnabled(ladder_ && ladder_->IsDirty());
    if (IMainWindow* frame = MainWindow())
        frame->RebuildRecentFilesMenu(MenuItem("File1"));
}

void TMDIChild::Edit1Click()
{
    CRungElement* element = ElementAtCursor(ladder_.get());
    // Edit Coil needs an element under the cursor that has at least one operand to edit.
    MenuItem("MenuEditCoil1")->SetEnabled(element && element->nOperands() > 0);
    // The Undo item names the step it takes back; with nothing to undo it is "&Undo", disabled.
    TMenuItem* undo = MenuItem("MenuUndo1");
    const std::string caption = GetUndoCaption();
    undo->SetCaption(caption.empty() ? LoadResString(302) : caption);
    // Undo is refused during monitoring and when the step would alter a protected part, though its
    // caption still names the step.
    undo->SetEnabled(!caption.empty() && !IsMonitoring() && !UndoTouchesProtectedPart());
    IMainWindow* frame = MainWindow();
    // The copy buffer is shared, so Paste is offered for a rung copied in another ladder window as
    // well.
    MenuItem("MenuPaste1")->SetEnabled(frame && frame->GetCopyBuffer() != nullptr);
}

void TMDIChild::P1Click()
{
    MenuItem("ConvertShowErrors1")->SetEnabled(ladder_ && ladder_->HasConversionError());
}

void TMDIChild::O1Click()
{
    CPlc* plc = GetPlc();
    // Part download depends on the PLC as it is now, so the question is asked each time the menu
    // opens.
    MenuItem("MenuPartWrite")->SetEnabled(plc && OffersPartDownload(*plc));
    TMenuItem* dialUp = MenuItem("OnlineDialup");
    TMenuItem* shutDown = MenuItem("OnlineShutDown");
    // On a family with dial-up exactly one of the two items is enabled: Dial Up while there is no
    // connection, Shut Down while there is one. On other families both are off.
    if (plc && plc->Features().dialUp) {
        IMainWindow* frame = MainWindow();
        const bool connected = frame && frame->IsDialUpConnected();
        dialUp->SetEnabled(!connected);
        shutDown->SetEnabled(connected);
    } else {
        dialUp->SetEnabled(false);
        shutDown->SetEnabled(false);
    }
}

void TMDIChild::MenuOnline2Click()
{
    IMainWindow* frame = MainWindow();
    CPlc* plc = GetPlc();
    // Monitoring cannot be switched from this menu while an online dialog is open.
    MenuItem("MenuMonitor")->SetEnabled(!(frame && frame->HasOpenOnlineDialogs()));
    // Without a PLC a default set of features stands in, so the two lines below need no null test.
    const TPlcFeatures features = plc ? plc->Features() : TPlcFeatures();
    MenuItem("MenuUserComm2")->SetEnabled(features.userCommunication);
    MenuItem("MenuForce2")->SetEnabled(features.forcedInputs);
}

void TMDIChild::MnuConfigureClick()
{
    CPlc* plc = GetPlc();
    MenuItem("MenuExDataRegisterSettings")->SetEnabled(plc && plc->Features().expansionDataRegisters);
}

void TMDIChild::SetFunctionAreaExecute()
{
    CPlc* plc = GetPlc();
    if (!plc)
        return;
    // The settings run while the window can be asked to close. The scope keeps the window and its
    // document alive until this method returns.
    const TCommandScope scope(*this);
    // A result of 1 means the settings were taken over. Gone() is asked before the document is
    // marked, because the window may have been closed meanwhile.
    if (plc->FunctionAreaSettings(this, ladder_.get()) == 1 && !Gone()) {
        ladder_->SetNeedsRecompiling(true);
        ladder_->SetDirty(true);
    }
}

void TMDIChild::PopupPartProtectExecute()
{
    IMainWindow* frame = MainWindow();
    if (!frame || !GetPlc())
        return;
    const TCommandScope scope(*this);
    frame->ShowPartProtect();
    // A rung that the protection now covers is left: the cursor goes to the first open one.
    if (!Gone() && ladder_->GetCurrentRung())
        SetCursorPosition(ladder_->GetCurrentRungIndex(), true, ladder_->GetCurrentInPos());
}

// ---- ILadderWindow -----------------------------------------------------------------------------

void TMDIChild::StartNewDocument(const std::string& fileName, std::unique_ptr<CPlc> plc)
{
    // The document is put in place and measured before the PLC is looked at, then gets its PLC,
    // name and function area, and the window is fitted last. FormResize stands at the end because
    // it does little without a document and a PLC.
    SetLadder(std::make_unique<CLadder>());
    TakeCharacterSizeFromImage();
    ladder_->RecalculateRungStartPixels();
    // With no PLC there can be no document: the user is told, and the window stays empty.
    if (!plc) {
        MessageBox(LoadResString(244), LoadResString(77), mbOK, miError, MainWindow() ? MainWindow()->Form() : nullptr);
        ladder_.reset();
        return;
    }
    ladder_->SetPlc(std::move(plc));
    ladder_->SetFilename(fileName);
    MarkNeverSaved();
    // Needs the PLC set above, since the defaults come from its family.
    ladder_->InitializeFunctionAreaSettings();
    ladder_->GetLadderParameters()->SetClientSize(TWinPoint(SbxLadder->ClientWidth(), SbxLadder->ClientHeight()));
    ladder_->SetNeedsRecompiling(true);
    SelectCell(0, TWinPoint(0, 0));
    SetupForPlc(ladder_->GetPlc());
    UpdatePlcStatusPanels();
    FormResize();
}

// Takes a document that has already been read, along with its PLC. A null document leaves the
// window empty, and nothing more is done.
void TMDIChild::AttachOpenedDocument(std::unique_ptr<CLadder> ladder)
{
    SetLadder(std::move(ladder));
    if (!ladder_)
        return;
    TakeCharacterSizeFromImage();
    ladder_->RecalculateRungStartPixels();
    SetupForPlc(ladder_->GetPlc());
    // Set before the rungs are laid out, so that the layout finds the size of this view.
    ladder_->GetLadderParameters()->SetClientSize(TWinPoint(SbxLadder->ClientWidth(), SbxLadder->ClientHeight()));
    // A program saved at the fixed rail opens as it was saved; the rest is laid out for the rail.
    ClearSelection();
    ladder_->LayOutReadRungs();
    // Laying out can change the height of rungs, so the start positions computed above are worked
    // out a second time before the cursor is placed.
    ladder_->RecalculateRungStartPixels();
    SetCursorPosition(0, true, TWinPoint(0, 0));
    UpdatePlcStatusPanels();
    FormResize();
    FocusLadder();
}

CPlc* TMDIChild::GetPlc()
{
    // The document keeps ownership, so the pointer is good only until the PLC is replaced or the
    // document goes.
    return ladder_ ? ladder_->GetPlc() : nullptr;
}

void TMDIChild::SetPlc(std::unique_ptr<CPlc> plc)
{
    // Without a document nobody takes the PLC over, and it is freed when this method returns.
    if (!ladder_)
        return;
    ladder_->SetPlc(std::move(plc));
    SetupForPlc(ladder_->GetPlc());
    UpdatePlcStatusPanels();
}

CByteArray* TMDIChild::GetFunctionArea()
{
    return ladder_ ? ladder_->GetFunctionAreaSettingsData() : nullptr;
}

void TMDIChild::MarkAllChanged()
{
    if (!ladder_)
        return;
    // Marks the document itself and then each rung, so that no rung passes for unchanged.
    ladder_->SetDirty(true);
    for (int i = 0; i < ladder_->GetItemsInContainer(); ++i)
        ladder_->ItemAt(i)->SetChanged(true);
}

void TMDIChild::PlcReplaced()
{
    if (!ladder_)
        return;
    // Mnemonics and errors were made for the former PLC and would mislead beside the new one.
    ladder_->RemoveMnemonics();
    ladder_->ClearConversionErrors();
    ladder_->RecalculateRungStartPixels();
    SetupForPlc(ladder_->GetPlc());
    UpdatePlcStatusPanels();
    InvalidateLadder();
    // The chosen tool may not exist in the new family, so the window returns to the arrow and no
    // tool.
    ImgLadder->SetCursor(crArrow);
    currentTool_ = 0;
}

void TMDIChild::DropExpansionData()
{
    if (ladder_)
        ladder_->SetExData(nullptr);
}

void TMDIChild::SetMonitorMenu(bool monitoring)
{
    // Compared before the menu is exchanged; afterwards the difference could no longer be seen.
    const bool changed = Menu() != (monitoring ? MONITOR : MDICHILD);
    SetMenu(monitoring ? MONITOR : MDICHILD);
    TAction* monitor = OwnAction("OnlineMonitor");
    monitor->SetChecked(monitoring);
    // Monitor in a window whose PLC is not read, while another port monitors, ends that port's
    // monitoring (the program monitors one port at a time): it says so.
    int otherPort = -1;
    // Stops at the first monitoring port among 0 to 3, and only in a window that is not monitored
    // itself. If port 2 is monitoring, otherPort becomes 2 and the caption shows 3, as ports are
    // counted from 1 for the user.
    if (IMainWindow* frame = MainWindow(); frame && !monitoring)
        for (int port = 0; port < 4 && otherPort < 0; ++port)
            if (frame->IsPortMonitoring(port))
                otherPort = port;
    monitor->SetCaption(otherPort < 0 ? "&Monitor" : FormatText(LoadResString(kStrEndMonitoringOn), otherPort + 1));
    SetStatusBarMode(monitoring ? 0 : 1);
    // Status read from the PLC is dropped on leaving the mode, so old values do not stay on
    // display.
    if (!monitoring)
        ForgetMonitorStatus();
    // The values appear, or go, with the mode.
    if (changed)
        InvalidateLadder();
}

void TMDIChild::TakeMonitoringMode()
{
    // One mode for the whole window: its menus, the Monitor tick, the instruction tool bars, the
    // keys and the mouse (which ask IsMonitoring), the status bar and the values it registers.
    const bool monitored = IsMonitoring();
    // The state was read once above and is used for every part, so the tool bars and the menu
    // cannot end up in different modes.
    SetSpeedBarHidden(monitored);
    BuildMonitorList();
    SetMonitorMenu(monitored);
}
