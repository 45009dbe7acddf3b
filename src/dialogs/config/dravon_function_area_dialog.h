/*
 * Declares one family's dialog on top of the shared frame in TFunctionAreaDialog. The frame drives
 * it through five overrides: FillLists, LoadSettings and UpdateActivePage at opening,
 * ValidateSettings and then StoreSettings at OK. Two parts of the block are larger than the
 * controls that show them, the modules and the data link slaves, so selectedModule_ and
 * dataLinkTop_ record which part is on screen. The load and store helpers for those parts have to
 * agree with these two members.
 */
#pragma once
// Function Area Settings of a Dravon controller: eight pages on a private copy of the 768-byte
// block (run/stop, keep ranges, 15 expected modules with filters and catch inputs, the data link
// of 31 slaves, three ports, the Dravon Bus, high-speed counter, key matrix, program protection).
// OK checks every operand field in use and the protect code before the copy goes back.
#include <array>
#include <string>

#include "dialogs/config/function_area_dialog.h"

// Forward declarations are enough because the class holds only pointers to these controls. TButton
// and TTabSheet, also used below, come from function_area_dialog.h.
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;
class TRadioButton;
class TRadioGroup;
class TScrollBar;
class TStaticText;
class TWinControl;

class TDravonFunctionAreaSettings : public TFunctionAreaDialog {
public:
    // Takes no TFunctionAreaEdit, so the caller cannot choose how the block is edited; the base
    // constructor needs one and gets it from this class.
    TDravonFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc);
    const char* ClassName() const override { return "TDravonFunctionAreaSettings"; }

    // 0 or the string number of the first password error.
    int ValidatePassword() const;
    // The checks run when a field is left (and at OK): 0 when empty or correct, -1 after the box.
    int CheckOperandField(TEdit* field);
    // Each of these checks takes its field as an argument, while the frame's TFieldCheck takes
    // none, so the field has to be bound when the check is registered. Any result other than 0
    // stops OK.
    int CheckInternalRelayKeepField(TEdit* field);
    int CheckShiftRegisterKeepField(TEdit* field);
    int CheckCounterClearField(TEdit* field);
    int CheckDataRegisterClearField(TEdit* field);
    // Static like GetOperandPrefix: there is no dialog to consult, so the answer has to come from
    // the argument.
    static unsigned GetFieldOperandMask(const std::string& controlName);
    static std::string GetOperandPrefix(unsigned mask);

    void OpenCommSettings(std::size_t portBase);

    int SelectedModule() const { return selectedModule_; }
    int DataLinkTopPosition() const { return dataLinkTop_; }

    TTabSheet *TabRunStop = nullptr, *TabKeep = nullptr, *TabExModule = nullptr, *TabCatch = nullptr,
              *TabLink = nullptr, *TabPort = nullptr, *TabCommModule = nullptr, *TabOthers = nullptr;
    // Run/Stop
    TCheckBox *ChkStopInput = nullptr, *ChkResetInput = nullptr;
    TEdit *TxtStopInput = nullptr, *TxtResetInput = nullptr;
    TRadioGroup* RgpErrorRunStopSelect = nullptr;
    // Keep
    TRadioButton *RdoIRAllClear = nullptr, *RdoIRAllKeep = nullptr, *RdoIRKeepTo = nullptr;
    TRadioButton *RdoSFRAllClear = nullptr, *RdoSFRAllKeep = nullptr, *RdoSFRKeepTo = nullptr;
    TRadioButton *RdoCounterAllKeep = nullptr, *RdoCounterAllClear = nullptr, *RdoCounterClearTo = nullptr;
    TRadioButton *RdoDRAllKeep = nullptr, *RdoDRAllClear = nullptr, *RdoDRClearTo = nullptr;
    TEdit *TxtIRKeep1 = nullptr, *TxtIRKeep2 = nullptr, *TxtSFRKeep1 = nullptr, *TxtSFRKeep2 = nullptr;
    TEdit *TxtCounterClear1 = nullptr, *TxtCounterClear2 = nullptr, *TxtDRClear1 = nullptr, *TxtDRClear2 = nullptr;
    TLabel *LblIRKeepRange = nullptr, *LblSFRKeepRange = nullptr, *LblCounterClearRange = nullptr,
           *LblDRClearRange = nullptr;
    // Module ID, Filter/Catch
    TListBox *LstSelectModule1 = nullptr, *LstSelectModule2 = nullptr;
    // The empty braces matter: without them the elements of a std::array of raw pointers would
    // start indeterminate instead of null.
    std::array<TComboBox*, 5> CboModuleDetail{};
    std::array<TLabel*, 5> LblModuleDetail{};
    TCheckBox* ChkModuleStopSetting = nullptr;
    std::array<TComboBox*, 4> CboInputFilter{};
    std::array<TComboBox*, 8> CboCatchInput{};
    // Data Link
    TCheckBox* ChkDataLinkUse = nullptr;
    TLabel *LblDataLinkRefresh = nullptr, *LblDataLinkBaudRate = nullptr, *LblDataLinkTransmitReceive = nullptr,
           *LblDataLinkSlavePrompt = nullptr, *LblSorbelDataLinkTransmit = nullptr, *LblSorbelDataLinkReceive = nullptr;
    TRadioButton *RdoDataLinkRefresh1 = nullptr, *RdoDataLinkRefresh2 = nullptr;
    TComboBox* CboDataLinkBaudRate = nullptr;
    // Four rows stand for 31 slaves, so the window has to move 31 - 4 = 27 places to get from the
    // first four to the last four.
    std::array<TStaticText*, 4> LblDataLinkSlave{};
    std::array<TComboBox*, 4> CboDataLinkSlaveTransmit{}, CboDataLinkSlaveReceive{};
    TScrollBar* ScbDataLinkTransmitReceive = nullptr;
    // Comm Port: data link port, port 1, port 2
    std::array<TCheckBox*, 3> ChkCommSettings{};
    // One index picks the check box, label, edit field and button of the same port across these
    // four arrays.
    std::array<TLabel*, 3> LblCommSettings{};
    std::array<TEdit*, 3> TxtCommSettings{};
    std::array<TButton*, 3> CmdCommSettings{};
    // Dravon Bus
    TCheckBox* ChkDravonBusMasterModule = nullptr;
    TLabel* LblDravonBusMasterNumberOfNode = nullptr;
    TComboBox* CboDravonBusMasterNumberOfNode = nullptr;
    std::array<TComboBox*, 7> CboDravonBusSlaveTransmit{}, CboDravonBusSlaveReceive{};
    // Others
    TCheckBox *ChkHsc = nullptr, *ChkHscPreset = nullptr, *ChkHscGate = nullptr, *ChkHscComparisonResult = nullptr,
              *ChkHscClearPresetValue = nullptr;
    TLabel* LblHscType = nullptr;
    TComboBox* CboHscType = nullptr;
    TEdit *TxtHscPreset = nullptr, *TxtHscGate = nullptr;
    TCheckBox* ChkKeyMatrix = nullptr;
    std::array<TLabel*, 5> LblKeyMatrix{};
    TEdit *TxtKeyMatrixInputNumber = nullptr, *TxtKeyMatrixOutputNumber = nullptr,
          *TxtKeyMatrixInternalRelayNumber = nullptr;
    TComboBox *CboKeyMatrixNumberOfInput = nullptr, *CboKeyMatrixNumberOfOutput = nullptr;
    TCheckBox* ChkProgramProtect = nullptr;
    TLabel *LblProtectMode = nullptr, *LblProtectCode = nullptr, *LblProtectConfirm = nullptr;
    TComboBox* CboProtectMode = nullptr;
    TEdit *TxtProtectCode = nullptr, *TxtProtectConfirm = nullptr;

protected:
    // The frame calls this once, before the first LoadSettings, so the lists have their entries
    // when a value is selected in them.
    void FillLists() override;
    // Runs again after Default, so it cannot count on the controls still being in their initial
    // state.
    void LoadSettings(const CByteArray& bytes) override;
    // List calls this without ValidateSettings, so the fields can hold entries that have not
    // passed their checks.
    void StoreSettings(CByteArray& bytes) override;
    void UpdateActivePage() override;
    // Overriding replaces the frame's loop over the AddFieldCheck entries; they are checked at OK
    // only if the base version is called as well.
    bool ValidateSettings() override;

private:
    void BuildRunStopAndKeep();
    void BuildModulePages();
    void BuildLinkPortAndBus();
    void BuildOthers();
    // The order of registration is the order of checking at OK, and the first failure ends it.
    void AddChecks();

    void LoadModule(const CByteArray& bytes, int module);
    // Unlike LoadModule it is given no module number, so the controls must be stored while
    // selectedModule_ still names the module they show.
    void StoreModule(CByteArray& bytes) const;
    void SelectModule(int module);
    void FillModuleDetails(int type, int io, int points, int connector);
    void UpdateModuleDetails();
    void LoadDataLinkRows(const CByteArray& bytes, int position);
    // The same rule as for StoreModule: no position is passed, so the rows must be stored before
    // dataLinkTop_ moves on.
    void StoreDataLinkRows(CByteArray& bytes) const;
    void ScrollDataLink(int position);

    void ChkStopInputClick();
    void ChkResetInputClick();
    void UpdateKeepFields();
    void ChkHscClick();
    void ChkKeyMatrixClick();
    void ChkProgramProtectClick();
    void ChkDataLinkUseClick();
    void ChkCommSettingsClick(int port);
    void ChkDravonBusMasterModuleClick();

    int CheckKeepField(TEdit* field, const std::string& letter, unsigned char type, int message);
    std::string OperandText(const std::string& letter, unsigned number) const;

    int selectedModule_ = 0;
    int dataLinkTop_ = 0;
};
