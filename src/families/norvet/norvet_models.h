/*
 * Declares the two concrete PLC models, which answer the questions of the series class with their
 * own names, lists, tables and feature flags. The Halvic adds a communication status window, which
 * its monitor round feeds and its destructor closes. Callers get new objects from the two
 * factories and own them through the returned pointers.
 */
#pragma once
// The two models of the Norvet series.
#include <memory>

#include "families/norvet/norvet_series_plc.h"

// Pointers are enough here, so users of this header are not tied to the dialog headers.
class IHvcCommStatusWindow;
class TComponent;

class CNorvet : public CNorvetSeriesPlc {
public:
    CNorvet();

    std::string GetPlcName() const override;
    TPlcFeatures Features() const override;
    std::string GetHelpFileName() const override;
    int GetRightMouseMenuId() override;
    std::string GetPlcDetailString() const override;
    void ReadSettings(const std::string& settingsFile) override;
    const int* GetBasicInstructionButtonList() override;
    const int* GetAdvancedInstructionButtonList() override;
    void SetPlcType(CByteArray* settings) override;
    int MnemonicCheck(CLadder* ladder) override;
    void CustomizeLadderEditorPopupMenu() override;
    std::string GetMnemonicToLadderProgramName() override;
};

class CHalvic : public CNorvetSeriesPlc {
public:
    CHalvic();
    ~CHalvic() override;

    std::string GetPlcName() const override;
    TPlcFeatures Features() const override;
    std::string GetHelpFileName() const override;
    int GetRightMouseMenuId() override;
    std::string GetPlcDetailString() const override;
    std::string HelpFileName() override;
    void ReadSettings(const std::string& settingsFile) override;
    const int* GetBasicInstructionButtonList() override;
    const int* GetAdvancedInstructionButtonList() override;
    void SetPlcType(CByteArray* settings) override;
    void RunPLCStatusMonitor(MonitorValues* values) override;
    int MnemonicCheck(CLadder* ladder) override;
    void CustomizeLadderEditorPopupMenu() override;
    std::string GetMnemonicToLadderProgramName() override;
    // Works as a pair with ShowWhatTheLineRead: the copy records window calls, and the original
    // replays them afterwards.
    std::unique_ptr<CPlc> CloneForLine() const override;
    void ShowWhatTheLineRead(CPlc& lineCopy) override;

    // Own virtual operations, after those of the series.
    virtual IHvcCommStatusWindow* CreateCommStatusDialog(TComponent* owner);
    // Takes no ownership and does not close the window held before; null detaches it.
    virtual void SetCommStatusDialog(IHvcCommStatusWindow* dialog);

    // Null while no window is open. In a copy made for the line this may be the recorder and not a
    // real window.
    IHvcCommStatusWindow* GetCommStatusDialog() const { return m_commStatusDialog; }

private:
    IHvcCommStatusWindow* m_commStatusDialog = nullptr;   // not owned: the window frees itself
};

// The model factories.
std::unique_ptr<CNorvet> NewNorvet();
std::unique_ptr<CHalvic> NewHalvic();
