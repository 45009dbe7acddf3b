#pragma once
// TMDIChild: the ladder editor window. One per open document; it owns the document (and through
// it the PLC object), draws it rung by rung on its ladder image, scrolls it both ways, keeps the
// cursor cell and shows it with the PLC's identity in its status bar, converts the program on
// command and lists the conversion's errors in its error window.
//
// The window's code is split by topic: mdi_child.cpp (controls, menus, life cycle, the document),
// mdi_child_view.cpp (painting, scrolling, cursor and hit tests), mdi_child_status.cpp (status
// bar) and mdi_child_convert.cpp (the conversion command).
#include <memory>
#include <string>

#include "app/ladder_window.h"
#include "editor/ladder_error.h"
#include "foundation/geometry.h"
#include "platform/ui/form.h"

class CLadder;
class CPlc;
class CRung;
class TAction;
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
class TScrollBar;
class TScrollBox;
class TStatusBar;
class TToolBar;

class TMDIChild : public TForm, public ILadderWindow, public ILadderErrorOwner {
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
    // Writes the document's files and clears its modified flag; false when the save failed.
    bool SaveLadder();
    // Takes the display parameters' character size from the ladder font.
    void TakeCharacterSizeFromImage();

    // ---- error window ----
    void ShowErrorList();
    void ErrorListClosed() override { errorWindow_ = nullptr; }
    void FocusLadder() override;
    TLadderError* ErrorWindow() const { return errorWindow_; }

    // ---- tool bars, tools and popups ----
    void SetSpeedBarHidden(bool hidden) override;
    void ShowSpeedBar();
    int EvUpdateMonitorList();
    TPopupMenu* GetPopupMenuForId(int menuId) const;
    TAction* GetActionForButtonId(int buttonId) const;
    void SelectTool(int buttonId);
    int CurrentTool() const { return currentTool_; }

    // ---- menu heads and commands ----
    void File1Click();
    void Edit1Click();
    void P1Click();
    void O1Click();
    void MenuOnline2Click();
    void MnuConfigureClick();
    void PopupTesrinPopup();
    void SetFunctionAreaExecute();
    void ConvertLadderExecute() { ConvertLadderToCode(false, false); }
    void ConvertShowErrorsExecute() { ShowErrorList(); }
    void PopupPartProtectExecute();
    void FilePrintSetupExecute();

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

    // ---- painting and scrolling (mdi_child_view.cpp) ----
    void ImgLadderPaint();
    void ClampVerticalScroll();
    void InvalidateLadder();
    // Only when the window has a document with a current rung.
    void InvalidateCurrentLadder();
    // The vertical document offset of the last paint (pixels).
    long PaintedVerticalOffset() const { return paintedOffset_; }
    int LastPaintedVertPosition() const { return lastVertPosition_; }
    int LastPaintedHorzPosition() const { return lastHorzPosition_; }
    // Times the monitor list was rebuilt because the view moved while monitoring.
    int MonitorListBuilds() const { return monitorListBuilds_; }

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
    // The grid cell of a rung under a document point, with the columns as they are drawn.
    TWinPoint CellAtDocumentPixel(int rungIndex, TWinPoint point) const;
    void ImgLadderMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void ClearSelection();
    // A new cell selection of one cell that anchors later extensions.
    void SelectCell(int rungIndex, TWinPoint cell);
    void ReselectCursorCell();
    int FirstSelectedRung() const { return firstSelectedRung_; }
    int LastSelectedRung() const { return lastSelectedRung_; }

    // ---- status bar (mdi_child_status.cpp) ----
    void SetStatusBarMode(int mode);
    int StatusBarMode() const { return statusBarMode_; }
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
    TWinPoint LastMouseDownPoint() const { return lastMouseDown_; }

    // ---- conversion (mdi_child_convert.cpp) ----
    bool ConvertLadderToCode(bool quietSuccess, bool withComments);
    void StripContinuationLines();
    void ApplyContinuationLines();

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
    TPopupMenu* PopupTesrin = nullptr;
    TPopupMenu* PopupLXBook = nullptr;
    TPopupMenu* PopMonitorMenu = nullptr;
    TPopupMenu* PopupNorvet = nullptr;
    TPopupMenu* PopupHalvic = nullptr;
    TPopupMenu* PopupSorbel = nullptr;
    TPopupMenu* PopupJorvan_11 = nullptr;
    TPopupMenu* PopupJorvan_11T = nullptr;
    TPopupMenu* PopupJorvan_12 = nullptr;
    TPopupMenu* PopupPellic = nullptr;
    TSaveDialog* SaveDialog = nullptr;
    TOpenDialog* OpenDialog = nullptr;
    TPrinterSetupDialog* PrinterSetupDialog1 = nullptr;

    // A menu item or action of the window by name (null when absent).
    TMenuItem* MenuItem(const std::string& name) const;
    TAction* OwnAction(const std::string& name) const;

private:
    void BuildControls();
    void BuildActions();
    void BuildMenus();
    void BuildPopups();
    void FillToolBar(TToolBar* bar, const int* buttonIds);
    void BuildMonitorList();
    void UpdateVerticalRange();
    void WidenToDocument(int width);
    void LadderScrolled();
    void ShowScrollBarsFor(int documentWidth);
    void ShowScrollBar(TScrollBar* bar, bool visible);
    void SetPanelText(int index, const std::string& text);
    // Joins the continuation segments of every rung again, or splits the rungs at the fixed rail.
    void RelayContinuationLines(bool split);
    // The document's rung at an index (none out of range) and its vertical scroll factor.
    CRung* RungAt(int index) const;
    long Fudge() const;

    std::unique_ptr<CLadder> ladder_;
    std::unique_ptr<TImageList> instructionImages_;
    TLadderError* errorWindow_ = nullptr;
    int currentTool_ = 0;
    // Selection: kind 0 cells of one rung, 1 whole rungs; -1 for no rung.
    int selectionKind_ = 0;
    int firstSelectedRung_ = -1, lastSelectedRung_ = -1;
    TWinPoint selectionAnchor_, selectionCorner_;
    TWinPoint lastMouseDown_;
    int lastVertPosition_ = 0, lastHorzPosition_ = 0;
    long paintedOffset_ = 0;
    int statusBarMode_ = 1;
    int monitorListBuilds_ = 0;
    bool layoutPending_ = false;
};
