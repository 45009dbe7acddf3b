#pragma once
// TMDIChild: the ladder editor window. One per open document; it owns the document (and through
// it the PLC object), draws it rung by rung on its ladder image, scrolls it both ways, keeps the
// cursor cell and shows it with the PLC's identity in its status bar, converts the program on
// command and lists the conversion's errors in its error window.
//
// The window's code is split by topic: mdi_child.cpp (controls, menus, life cycle, the document),
// mdi_child_view.cpp (painting, scrolling, cursor), mdi_child_status.cpp (status bar),
// mdi_child_convert.cpp (the conversion command), mdi_child_mouse.cpp (the mouse on the ladder),
// mdi_child_selection.cpp (selection, cut, copy and paste), mdi_child_edit.cpp (placing,
// editing and deleting elements), mdi_child_undo.cpp (the undo list), mdi_child_save.cpp
// (Save and Save As), mdi_child_keys.cpp (the keyboard), mdi_child_rows.cpp (lines, columns and
// rungs), mdi_child_popups.cpp (the family popups and the insert commands), mdi_child_help.cpp
// (help on an element, the monitored bit), mdi_child_print.cpp (page layout and printing),
// mdi_child_listings.cpp (listings, part download, monitoring, status and force) and
// mdi_child_monitor.cpp (the monitor display).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/ladder_window.h"
#include "editor/ladder_error.h"
#include "editor/monitor_list.h"
#include "editor/print_layout.h"
#include "editor/undo_list.h"
#include "ladder/program_file_rule.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/form.h"
#include "plc/monitor/monitor_view.h"

class CLadder;
class CPlc;
class CRung;
class CRungSnapshot;
class CRungElement;
class CCutCopyPasteItem;
class TAction;
class TCanvas;
class TActionList;
class TCoolBar;
class TImageList;
class TMainMenu;
class TMenuItem;
class TOpenDialog;
class TPrinterSetupDialog;
class TSaveDialog;
class TPaintBox;
class TPopupMenu;
struct TFamilyPopup;
class TScrollBar;
class TScrollBox;
class TStatusBar;
class TToolBar;
class TFindString;

class TMDIChild : public TForm,
                  public ILadderWindow,
                  public ILadderErrorOwner,
                  public IMonitorView,
                  public IProgramFileRule {
public:
    static constexpr int kStatusPanelCount = 8;
    enum TStatusPanelIndex {
        spPlcName = 0, spComPort, spDeviceNumber, spComErrorCount, spRunStop, spTimCntChange, spErrorStatus,
        spRungInfo
    };

    TMDIChild(TComponent* owner, const std::string& caption = "");
    ~TMDIChild() override;
    const char* ClassName() const override { return "TMDIChild"; }
    void Notification(TComponent* component, bool removing) override;

    // ---- life cycle ----
    void FormCreate();
    void FormActivate();
    void FormDeactivate();
    void FormResize();
    // A ladder window is of use with its bars and a ladder line of three cells in sight.
    TSize UsableSize(int width) const override;
    bool FormCloseQuery();
    void FormClose(TCloseAction& action);
    void FormDestroy();

    // ---- the document ----
    CLadder* GetLadder() override { return ladder_.get(); }
    // Attaches the document; the ladder image widens to the document's width when needed.
    void SetLadder(std::unique_ptr<CLadder> ladder);
    // Attaches a document read from a file: its layout follows the window's ladder font, its
    // continuation lines the fixed right rail, and the cursor starts on the first rung.
    void AttachOpenedDocument(std::unique_ptr<CLadder> ladder);
    // Builds the instruction tool bars from the PLC's button lists (nothing without a PLC).
    void SetupForPlc(CPlc* plc);
    // ---- saving (mdi_child_save.cpp) ----
    // Writes the document under its name; a document never saved asks for one (Save As). True
    // when the files were written; a failure keeps the document modified and its undo list.
    bool SaveLadder();
    // 1 when written under the name chosen, 2 when not (cancelled, no document, failed).
    int SaveLadderAs();
    // True when a file can be made and written in the folder of the file name (a uniquely named
    // probe that is removed again); false after saying so.
    bool CheckDriveWritable(const std::string& fileName);
    void FileSaveExecute() { SaveLadder(); }
    void FileSaveAsExecute() { SaveLadderAs(); }
    // A document that has no ladder file of its own yet (File New, an upload, a decoded code file,
    // an import, a file read under another name): Save asks for a name until one is chosen.
    void MarkNeverSaved();
    bool IsNeverSaved() const;
    // The file the document was read from, with what its ladder and symbol files held then
    // (`stamp`, from DiskStampOf); a later writer that finds them changed asks first.
    void RememberDiskFile(const std::string& path, const std::string& stamp);
    // The program's other files (code file, listings, cover page, comparison report) that lie
    // beside the ladder file of its own just read: they are its own while they hold what they hold
    // now.
    void RememberFilesBeside();
    // A file of the program's name the document was read from (a code file): its own once the
    // program is saved under its name, while it holds what it held then.
    void RememberFileRead(const std::string& path);
    // True when the document was read from, or last written to, that file (any spelling of it).
    bool HoldsFile(const std::string& path) const override;
    // The rule of every writer of the program's files (the document asks it, CLadder::FileToWrite):
    // the file of that extension to write now, or empty when nothing is to be written.
    // - A program with neither a ladder file nor a folder of its own yet (a new one, an upload) is
    //   named first (Save As), so that none of its files lands in whatever folder is current.
    // - A program without a ladder file of its own (decoded, uploaded, imported, read under another
    //   name) replaces a file of its name that it did not write itself (its conversion's code file,
    //   still holding that code) only when the user says so; the pair is asked about by Save As.
    // - A program with one writes its files only while every file its name leads to is one this
    //   window read, found beside its ladder file when it read it, or wrote (a link pointed
    //   elsewhere, another window or program wrote one): otherwise the user is asked first, for
    //   the pair as Save asks, for the file itself whether to replace it, for a file beside them
    //   whether to write it beside what is there now.
    // A file of the program's name that the window wrote itself is its own while it holds what the
    // window wrote. After No (or a naming cancelled), writeDeclined_ is true; after a naming that
    // failed, false.
    std::string FileToWrite(const std::string& extension) override;
    void Written(const std::string& path) override;
    void ReplaceAgreed(const std::string& path) override;
    // The document's ladder and symbol files that changed on disk since this window read or
    // wrote them under its present name (another window or program wrote them), comma-separated;
    // empty when they are as it left them or it never had them.
    std::string FilesChangedOnDisk() const;
    // The program's files other than the pair and `except` that lie under its name now and are not
    // its own (neither read, found beside its ladder file, nor written by this window, or changed
    // since) and that the user has not chosen to write the program beside, each with what it holds
    // now.
    std::map<std::string, std::string> OtherProgramsFileStamps(const std::string& except) const;
    // The names of those files, comma-separated, in the order of their extensions.
    std::string FileNames(const std::map<std::string, std::string>& files) const;
    // True when the file at that path is the program's own and holds what it held then: one the
    // window wrote, or (`readToo`) one it read or found beside its ladder file.
    bool IsOwnFile(const std::string& path, bool readToo = true) const;
    // Takes the display parameters' character size from the ladder font.
    void TakeCharacterSizeFromImage();
    // True when a save, Convert or Download may go on: the rungs show the whole program read, or
    // the user, told what they leave out, says so (asked once; a Yes holds for the document).
    bool MayLeaveOutUnshownPart() override;

    // ---- listings and online commands (mdi_child_listings.cpp) ----
    void FileListFunctionAreaExecute();
    void FileListCrossReferenceExecute();
    void FileListTagNameExecute();
    // The program this window holds (converted first, without comments, when it changed since
    // its code was made) against the program last uploaded from the PLC, the working "upload.cod":
    // the ".CMP" report beside the program, opened in the viewer. An upload that is missing,
    // unreadable, damaged or of another model is said in a box, and nothing is written.
    void FileListProgramCompareExecute();
    // The part download of the active window's Lumivex document (not the smallest model); a
    // failure with conversion errors offers the error window.
    void OnlinePartWriteExecute();
    // Starts monitoring on the PLC's port when no port monitors, else stops it.
    void OnlineMonitorExecute();
    void OnlinePlcStatusExecute();
    void OnlineForceSettingExecute();

    // ---- monitor display (mdi_child_monitor.cpp) ----
    void SetMonitorItemValue(int key, int value) override;
    void SetMonitorItemValues(int key, unsigned currentValue, bool status, int value2, unsigned value3,
                              int value4) override;
    void SetMonitorItemRefused(int key) override;
    // The values of a monitor item are drawn as not read until the engine hands them on.
    void MarkMonitorItemNotRead(int key);
    void RefreshMonitorView() override;
    // The panels of the PLC's state show the window's own PLC's, as monitoring last read them.
    void UpdateMonitorStatusPanels() override;
    void ShowMonitoredPlcState(CPlc& served) override;

    // ---- error window ----
    void ShowErrorList();
    void ErrorListClosed() override { errorWindow_ = nullptr; }
    void FocusLadder() override;

    // ---- tool bars, tools and popups ----
    void SetSpeedBarHidden(bool hidden) override;
    void ShowSpeedBar();
    int EvUpdateMonitorList();
    // The family's popup of that id, its items made (null when no family has one).
    TPopupMenu* GetPopupMenuForId(int menuId);
    TAction* GetActionForButtonId(int buttonId) const;
    void SelectTool(int buttonId);

    // ---- menu heads and commands ----
    void File1Click();
    void Edit1Click();
    void P1Click();
    void O1Click();
    void MenuOnline2Click();
    void MnuConfigureClick();
    void SetFunctionAreaExecute();
    void ConvertLadderExecute() { ConvertLadderToCode(false, false); }
    void ConvertShowErrorsExecute() { ShowErrorList(); }
    void PopupPartProtectExecute();
    void FilePrintSetupExecute();
    // The cover page of the document (print_cover.h).
    void FilePrintCoverExecute();
    // The ladder preferences of the document (ladder_preference.h).
    void SetEnvironmentExecute();

    // ---- Find and rung comments (mdi_child_find.cpp) ----
    // Shows the Find dialog, made on first use.
    void EditFindExecute();
    // The Find dialog closing: its history and chosen entry are kept for the next one.
    void FindDialogClosed(std::vector<std::string> history, int index);
    const std::vector<std::string>& FindHistory() const { return findHistory_; }
    int FindHistoryIndex() const { return findHistoryIndex_; }
    void EditRungCommentExecute();
    // The tag name editor over the document's tags, modeless.
    void EditTagNameBrowserExecute();
    // Configure > Expansion Data Register Settings.
    void SetExDataRegisterExecute();
    // Records a copy of a rung before its comment changes (one undo step per rung).
    void PushRungCommentUndo(int rungIndex);

    // ---- ILadderWindow ----
    TForm* Form() override { return this; }
    void StartNewDocument(const std::string& fileName, std::unique_ptr<CPlc> plc) override;
    CPlc* GetPlc() override;
    void SetPlc(std::unique_ptr<CPlc> plc) override;
    CByteArray* GetFunctionArea() override;
    void MarkAllChanged() override;
    void PlcReplaced() override;
    void DropExpansionData() override;
    void UpdateMonitorList() override { EvUpdateMonitorList(); }
    void SetMonitorMenu(bool monitoring) override;
    std::function<TConversionOutcome(bool quietSuccess, bool withComments)> CodeConversion() override
    {
        return [this](bool quietSuccess, bool withComments) {
            const bool converted = ConvertLadderToCode(quietSuccess, withComments);
            return converted ? TConversionOutcome::Converted
                             : conversionDeclined_ ? TConversionOutcome::Declined : TConversionOutcome::Failed;
        };
    }

    // ---- painting and scrolling (mdi_child_view.cpp) ----
    void ImgLadderPaint();
    void ClampVerticalScroll();
    void InvalidateLadder();
    // Only when the window has a document with a current rung.
    void InvalidateCurrentLadder();

    // ---- cursor, selection and view helpers (mdi_child_view.cpp) ----
    void SetCursorPosition(int rungIndex, bool reset, TWinPoint cell);
    void SetCursorInCurrentRung(bool reset, TWinPoint cell);
    void MoveCursorToPosition(int rungIndex, TWinPoint cell) override;
    void PlaceCursorAtCell(int rungIndex, TWinPoint cell);
    void ScrollCellIntoViewBelow(int rungIndex, TWinPoint cell);
    void ScrollCellIntoViewAbove(int rungIndex, TWinPoint cell);
    void ScrollColumnIntoViewRight(int column);
    void ScrollColumnIntoViewLeft(int column);
    void ScrollHorizontally(int code, int value);
    void ScrollVertically(int code, int value);
    void UpdatePositionPanel();
    void UpdatePlcStatusPanels() override;
    void ReselectCursorCell();

    // ---- the mouse on the ladder (mdi_child_mouse.cpp) ----
    void ImgLadderMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void ImgLadderMouseMove(TShiftState shift, int x, int y);
    void ImgLadderMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void ImgLadderDblClick();
    // The document point of a mouse position on the ladder image.
    TWinPoint DocumentPointOfMouse(int x, int y) const;
    // The grid cell of a rung under a document point; clamp keeps the line inside the rung.
    TWinPoint GridPointAtPixel(int rungIndex, TWinPoint point, bool clamp) const;
    TWinPoint GridPointAtPixel(TWinPoint point) const;
    // The document pixel of a grid point of the current rung (the rubber band's corners).
    TWinPoint PixelOfGridPoint(int column, int line) const;

    // ---- selection and the copy buffer (mdi_child_selection.cpp) ----
    void ClearSelection();
    // Undo of a delete of rungs that stood one after the other: all back in one move, the cursor
    // at that cell of the first; false (nothing done) when they did not.
    bool RestoreConsecutiveRungs(CRungArray& rungs, TWinPoint cursor);
    // A new cell selection: the cell, widened to the element covering it.
    void SelectCell(int rungIndex, TWinPoint cell);
    void SelectRung(CRung* rung);
    void ExtendCellSelection(int rungIndex, TWinPoint cell);
    void ExtendRungSelection(CRung* rung);
    bool IsPointInSelection(TWinPoint documentPoint) const;
    void DeleteSelection();
    void CopySelection();
    void CutSelection();
    void PasteCopyBuffer();
    TWinPoint GetSelectionOrigin() const;
    void EditCutExecute() { CutSelection(); }
    void EditCopyExecute() { CopySelection(); }
    void EditPasteExecute() { PasteCopyBuffer(); }
    void EditSelectRungExecute();
    void EditSelectAllExecute();

    // ---- placing and editing elements (mdi_child_edit.cpp) ----
    void InsertElementByCoilType(int coilType, bool advance, unsigned short defaultValue);
    void InsertElementWithDialog(std::unique_ptr<CRungElement> element, bool advance, unsigned short defaultValue);
    // Runs the element's dialog; false when cancelled. When another instruction was chosen,
    // `replacement` holds a new element of it with the element's data, and the element has left
    // the rung (recordRemoval: with an undo record of its own).
    bool EditElement(CRungElement* element, std::unique_ptr<CRungElement>& replacement, bool recordRemoval);
    bool DeleteCoilAtCursor();
    bool DeleteCoilAt(TWinPoint cell);
    bool DeleteVerticalLineAtCursor();
    bool DeleteVerticalLineAtCell(TWinPoint cell);
    // Of a wire drawn as one line of many cells over the cell, the piece there goes and the rest of
    // the wire stays (Undo gives back the line as it was); false where no such line covers it.
    bool DeleteWirePieceAt(TWinPoint cell);
    // The same for a vertical line of many lines over the piece from the cell's top left corner
    // down one line (starting there or passing it).
    bool DeleteVerticalPieceAt(TWinPoint cell);
    void EditEditCoilExecute();
    void EditDeleteCoilExecute();
    // A key-down sent by the window itself (after a placement): the keyboard's own handling.
    void LadderKeyDown(TKeyCode key, TShiftState shift) { FormKeyDown(key, shift); }

    // ---- the keyboard (mdi_child_keys.cpp) ----
    void FormKeyDown(TKeyCode key, TShiftState shift);
    void FormKeyPress(char key);
    void MoveCursorLeft(bool lineMode, bool erase, bool draw, bool extend);
    void MoveCursorRight(bool lineMode, bool erase, bool draw, bool extend);
    void MoveCursorUp();
    void MoveCursorDown(bool grow);
    // Ctrl+B: the current rung converted on its own; the error window on failure.
    void ConvertCurrentRung();
    // Ctrl+Q: a copy of the current rung, every operand one address further, below it.
    void DuplicateRungStepped();
    // "+" and "-": every operand of the element at the cursor one address further or back.
    void StepOperandsAtCursor(bool down);

    // ---- rows, columns and rungs (mdi_child_rows.cpp) ----
    void EditInsertRowExecute();
    void EditAppendRowExecute();
    void EditDeleteRowExecute();
    void EditInsertColumnExecute();
    void EditAppendColumnExecute();
    void EditDeleteColumnExecute();
    void EditInsertRungExecute();
    void EditAppendRungExecute();
    void EditDeleteRungExecute();
    void PopupSplitRungExecute();
    void PopupJoinRungExecute();
    void PopupCommentRungExecute();
    void PopupSetMonitorItemExecute() { WriteMonitoredBit(1); }
    void PopupResetMonitorItemExecute() { WriteMonitoredBit(0); }
    void PopupHelpOnRungElementExecute() { ShowHelpOnElementAtCursor(); }

    // ---- help and the monitored bit (mdi_child_help.cpp) ----
    void ShowHelpOnElementAtCursor();
    void ShowElementHelp(const CRungElement* element);
    // Writes the bit of the element at the cursor to the PLC; false when nothing was written.
    bool WriteMonitoredBit(unsigned short value);

    // ---- instruction insertion and the family popups (mdi_child_popups.cpp) ----
    void InsertElementOfType(int coilType);
    // Sets a family popup's items to the cursor's situation, as it is before the popup opens.
    void SetFamilyPopupItems(TPopupMenu* popup);
    // The insert action of a coil type (null when none).
    TAction* InsertAction(int coilType) const;
    // Shows or hides an item of the family popups (or the action behind it) by name.
    void SetPopupItemVisible(const std::string& name, bool visible);

    // ---- undo (mdi_child_undo.cpp) ----
    void PushElementUndo(int kind, int rungIndex, TWinPoint position, std::unique_ptr<CRungElement> element,
                         int coilType, int lines);
    void PushRungUndo(int kind, int rungIndex, TWinPoint position, std::unique_ptr<CRung> rung);
    // A record of the rung as it is now, kept in little memory (a large rung is copied for every
    // edit of it).
    void PushRungUndo(int kind, int rungIndex, TWinPoint position, const CRung& rung);
    void PushSnapshotUndo(int kind, int rungIndex, TWinPoint position, std::unique_ptr<CRungSnapshot> rung);
    void PushRungArrayUndo(int kind, int rungIndex, TWinPoint position, std::unique_ptr<CRungArray> rungs);
    void PushSizeUndo(int kind, int rungIndex, TWinPoint position, int lines);
    void PushRungCountUndo(int rungIndex, int count);
    void DropNewestUndo() { undoList_.DropNewest(); }
    void ClearUndoList() { undoList_.Clear(); }
    void RenameTagInUndoRecords(const std::string& oldName, const std::string& newName);
    std::string GetUndoCaption() const;
    // True when the next Undo would change a rung of the protected part (it waits then).
    bool UndoTouchesProtectedPart() const;
    // The records the next Undo takes back together.
    int UndoRecordCount() const;
    void UndoLastAction();
    void EditUndoExecute() { UndoLastAction(); }

    // ---- status bar (mdi_child_status.cpp) ----
    void SetStatusBarMode(int mode);
    void SetPlcNamePanel(const std::string& name);
    void SetComPortPanel(int port);
    void SetDeviceNumberPanel(unsigned char deviceNumber);
    void SetComErrorCountPanel(unsigned long count);
    void SetRunStopPanel(int runState);
    void SetTimCntChangePanel(bool changed);
    void SetErrorStatusPanel(unsigned short status);
    void SetRungInfoPanel(int rungNumber, int line, int column);
    void ClearStatusPanels();
    void StatusBarMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    // The panel under x; -1 beyond the last panel's right edge.
    int GetStatusPanelAt(int x) const;
    void StatusBarDblClick();

    // ---- conversion (mdi_child_convert.cpp) ----
    // False also when the user said No to one of its questions (conversionDeclined_ then tells).
    bool ConvertLadderToCode(bool quietSuccess, bool withComments);
    void StripContinuationLines();
    void ApplyContinuationLines();

    // ---- printing (mdi_child_print.cpp) ----
    // Screen pixels to the canvas's: the fixed scale when one is set, else the canvas font's
    // pixels per inch over the ladder image's.
    double GetCanvasScale(const TCanvas& canvas) const;
    void SetFixedCanvasScale(bool fixed, double scale);
    // An estimate of the page count for sizing the page tables (0 without a document).
    int GetPrintPageCount();
    // The page tables of one print or preview command: made with n entries, freed afterwards.
    void CreatePrintTables(int n);
    void FreePrintTables();
    TPrintTables* PrintTables() { return printTables_.get(); }
    int PrintPageCount() const { return printPageCount_; }
    int PrintColumnsPerPage() const { return printColumnsPerPage_; }
    // The printed height of a rung in document pixels, its communication data lines included.
    int PrintRungHeight(CRung& rung) const;
    // Lays the document out over the printer's pages (the tables must exist).
    void PrintLadder();
    // Draws one page (from 1) on a canvas of the given page size.
    void PrintLadderPage(TCanvas& canvas, int pageHeight, int page, int pageWidth);
    // The pages of a print range (0 all, 1 selection, 2 from..to), clamped to the layout's pages;
    // none when the range lies beyond them.
    std::vector<int> PrintRangePages(int printRange, int fromPage, int toPage) const;
    // Draws one page (from 1) on the program's printer, on the page of the job in progress.
    void PrintPageOnPrinter(int page);
    // The offsets from the top of a rung at which its pages break (page pixels); the first entry
    // is the start offset.
    std::vector<int> RungPageBreaks(int rungIndex, int printable, int height, int start) const;

    // Controls.
    TStatusBar* StatusBar = nullptr;
    TScrollBox* SbxLadder = nullptr;
    TPaintBox* ImgLadder = nullptr;
    TPaintBox* ImgMonitor = nullptr;
    TCoolBar* SpeedBar = nullptr;
    TToolBar* AdvancedInstruction = nullptr;
    TToolBar* BasicInstruction = nullptr;
    TScrollBar* HorzScrollBar = nullptr;
    TScrollBar* VertScrollBar = nullptr;
    TMainMenu* MDICHILD = nullptr;
    TMainMenu* MONITOR = nullptr;
    TActionList* MDIChildActionList = nullptr;
    TActionList* InsAction = nullptr;
    TPopupMenu* PopMonitorMenu = nullptr;
    TSaveDialog* SaveDialog = nullptr;
    TOpenDialog* OpenDialog = nullptr;
    TPrinterSetupDialog* PrinterSetupDialog1 = nullptr;

    // A menu item or action of the window by name (null when absent).
    TMenuItem* MenuItem(const std::string& name) const;
    TAction* OwnAction(const std::string& name) const;

private:
    friend class TMDIChildProbe;

    void BuildControls();
    void BuildActions();
    void BuildMenus();
    void BuildPopups();
    void BuildInsertActions();
    void BuildFamilyPopup(TPopupMenu* popup, const TFamilyPopup& entry);
    struct TBuiltPopup;
    TPopupMenu* FilledPopup(TBuiltPopup& built);
    const TFamilyPopup* FamilyPopupEntry(const TPopupMenu* popup) const;
    void ShowInstructionItems(TMenuItem* parent);
    // The row, column and rung commands share these.
    void ChangeColumns(int kind, int offset);
    void AddRungAt(int index, bool append);
    void DrawVerticalLines(int column, int from, int to, bool erase);
    void RestoreAndExtend(int kind, int rungIndex, TWinPoint a, TWinPoint b);
    void LineWorkAtCursor(bool erase, bool draw);
    void FillToolBar(TToolBar* bar, const int* buttonIds);
    void BuildMonitorList();
    // The run state, change flag and error word of the PLC, and the error count of its port.
    void ShowMonitorStatus(CPlc& plc);
    // Monitoring ended: the panels of the PLC's state are emptied, to be written anew next time.
    void ForgetMonitorStatus();
    CRungElement* MonitoredElement(int key, int& operandIndex) const;
    void UpdateVerticalRange();
    void WidenToDocument(int width);
    void LadderScrolled();
    void ShowScrollBarsFor(int documentWidth);
    void ShowScrollBar(TScrollBar* bar, bool visible);
    void SetPanelText(int index, const std::string& text);
    // The panels of the layout in use, narrowed where the window is narrower than the layout: the
    // PLC's name gives way first, then the cursor's place, then the others, each down to the room
    // its text takes.
    void FitStatusPanels();
    // Joins the continuation segments of every rung again, or splits the rungs at the fixed rail.
    void RelayContinuationLines(bool split);
    // A conversion at a fixed rail joins every rung and splits it again: the rungs as the window
    // shows them are kept first and given back after, where the split lays one otherwise (a line
    // the user inserted between its segments), with what the conversion made of it. Fix Columns
    // is a way of showing the program, and a conversion no edit.
    std::vector<std::unique_ptr<CRung>> KeepShownRungs() const;
    // `cursor`: the cursor's cell as it was shown, which it takes again in a rung given back.
    void GiveBackShownRungs(std::vector<std::unique_ptr<CRung>>& shown, TWinPoint cursor);
    // Takes back one record; true when it removed the record (and its group) itself.
    bool UndoRecord(CUndoItem& item);
    void ReplaceRung(int index, std::unique_ptr<CRung> rung);
    // A command that does not go through puts the rung back as it was before it: no warning of a
    // tall rung is left of it.
    void TakeBackRung(int index, std::unique_ptr<CRung> rung);
    // The cursor at that cell of a rung Undo put back (kept within the rung), the rung selected
    // again when it was.
    void SelectRestoredRung(int index, TWinPoint cursor);
    // A cursor left outside the current rung's cells goes to the nearest cell of it.
    void KeepCursorInItsRung();
    // A cell of the rung that two elements hold (see CRungElementList::CellsHeldTwice) and that
    // was not so held `before`: false when there is none.
    bool NewCellHeldTwice(int rungIndex, const std::vector<TWinPoint>& before, TWinPoint& cell) const;
    // The element where the wrap left it: after a wrap that cannot be made, the one at its cell of
    // the rung put back (its elements copied back). Null, with `refusal` telling the user what
    // would have left the grid, when the wrapped rung would not fit a rung's grid.
    CRungElement* WrapPlacedElement(CRungElement& element, std::string& refusal);
    void ApplyDataFileWordCount(CRungElement& top);
    void CopySelectedRungs();
    void CopySelectedElements();
    void CutSelectedRungs();
    void CutSelectedElements();
    void PasteRungs(const CRungArray& rungs);
    void PasteElements(const CElementCopies& elements, TWinPoint position);
    void RemoveRungsOfSelection(CRungArray& removed);
    // Adds an empty rung to a document left without one; true when it did.
    bool EnsureOneRung();
    void EndLineDrawing(TWinPoint point);
    void LeftMouseDownAt(TWinPoint point, TShiftState shift);
    void PaintRubberBand(TCanvas& canvas, long offset) const;
    void EraseSelectedLines();
    // Whether monitoring reads this window's PLC: the window is in monitor mode exactly then.
    bool IsMonitoring() const;
    // Monitoring, or the Monitor command on the line: a key or click given meanwhile is the
    // monitor mode's, as the user asked, however soon the PLC answers.
    bool InMonitorMode() const;
    // The window's menus, tool bars, status bar and monitored values as IsMonitoring says.
    void TakeMonitoringMode();
    bool MayEdit() const;
    // The first rung after the protected part (0 without protection), and whether the cursor's
    // rung lies in that part (only when every rung is protected).
    int FirstOpenRung() const;
    bool IsCurrentRungProtected() const;
    // The document's rung at an index (none out of range) and its vertical scroll factor.
    CRung* RungAt(int index) const;
    long Fudge() const;

    // Printing: the printer canvas gets the ladder font; the printable height and page width.
    TWinPoint SetupPrinterPage();
    void NewPrintPage(int& pageIndex);
    int LayoutWideRung(int pageWidth, int columns, int& pageIndex, int rungIndex);
    int PrintColumnsFor(int pageWidth, double scale) const;

    std::unique_ptr<CLadder> ladder_;
    std::unique_ptr<TPrintTables> printTables_;
    int printPageCount_ = 0;
    int printColumnsPerPage_ = 0;
    bool fixedCanvasScale_ = false;
    double canvasScale_ = 0;
    std::unique_ptr<TImageList> instructionImages_;
    TLadderError* errorWindow_ = nullptr;
    int currentTool_ = 0;
    // Selection: kind 0 cells of one rung, 1 whole rungs; -1 for no rung.
    int selectionKind_ = 0;
    int firstSelectedRung_ = -1, lastSelectedRung_ = -1;
    TWinPoint selectionAnchor_, selectionCorner_;
    TWinPoint lastMouseDown_;
    CUndoList undoList_;
    // While a command asks a question (a box, a dialog), the input run in the question's loop may
    // close the window: it is then hidden, and it and its document are freed once the command is
    // done (a dialog of the command may hold the document meanwhile). The command looks at the
    // window again when the question returns (Gone() once it was closed; its records gone once it
    // was saved).
    class TCommandScope {
    public:
        explicit TCommandScope(TMDIChild& window) : window_(window) { ++window_.commandDepth_; }
        ~TCommandScope();
        TCommandScope(const TCommandScope&) = delete;
        TCommandScope& operator=(const TCommandScope&) = delete;

    private:
        TMDIChild& window_;
    };
    int commandDepth_ = 0;
    bool closedInCommand_ = false;
    // The window closed while a command's question was up (or before): nothing more to do.
    bool Gone() const { return !ladder_ || closedInCommand_; }
    // The document goes with the window that closes: the PLC leaves its port, the tool bar
    // shortens where no other program is open.
    void ReleaseDocument();
    // Stands for the document while it is open: the copy buffer knows its copies' program by it.
    std::shared_ptr<const void> documentToken_;
    std::string diskFile_, diskStamp_, diskStampName_;
    // The program's files besides the pair that are its own, by name, with what they held then and
    // whether this window wrote them (else it read them, or found them beside its ladder file).
    struct TOwnFile {
        std::string stamp;
        bool written = false;
    };
    std::map<std::string, TOwnFile> ownFiles_;
    // Another program's files of the program's name that the user chose to write the program
    // beside, with what they held then. They stay another program's: a writer that would replace
    // one asks first, naming it.
    std::map<std::string, std::string> besideFiles_;
    // The file the user agreed a writer replaces, with what it held then (once).
    std::pair<std::string, std::string> replaceAgreed_;
    // The last Save As, conversion or file rule ended because the user said No or cancelled a dialog.
    bool saveAsDeclined_ = false, conversionDeclined_ = false, writeDeclined_ = false;
    bool doubleClickPending_ = false;
    bool buttonPressed_ = false;
    bool lineDrawing_ = false;
    TWinPoint lineStart_, lineEnd_;
    int lastVertPosition_ = 0, lastHorzPosition_ = 0;
    long paintedOffset_ = 0;
    int statusBarMode_ = 1;
    std::unique_ptr<CMonitorList> monitorList_;
    // The status values last written into this window's panels; -1 before the first.
    struct {
        long errorCount = -1, runState = -1, timCntChange = -1, errorStatus = -1;
    } shownStatus_;
    bool layoutPending_ = false;
    std::vector<std::string> findHistory_;
    int findHistoryIndex_ = -1;
    TFindString* findDialog_ = nullptr;
    // Every family's popups, each with the entry of its family's record it is built from. A
    // window shows one family's popup at a time: the items of a popup are made when it is first
    // asked for (a right click, a change of PLC, a look-up of one of its items by name), not with
    // the window (the ten popups hold about a thousand items).
    struct TBuiltPopup {
        const TFamilyPopup* entry;
        TPopupMenu* menu;
        bool filled = false;
    };
    std::vector<TBuiltPopup> familyPopups_;
};
