#pragma once
// The PLC Selection dialog: the user changes the PLC type of the active ladder, configures the
// hardware of a model and chooses the default PLC for new ladders.
#include <memory>
#include <string>

#include "platform/ui/form.h"

class CPlc;
class ILadderWindow;
class TButton;
class TLabel;
class TListBox;
class TStaticText;

class TPlcHardWareDialog : public TForm {
public:
    // window: the active ladder window, or null when none is active.
    TPlcHardWareDialog(TComponent* owner, ILadderWindow* window);
    ~TPlcHardWareDialog() override;
    const char* ClassName() const override { return "TPlcHardWareDialog"; }

    int Execute();

    void FormCreate();
    void lstPLCSelectionClick();
    void cmdUsePlcAsDefaultClick();
    void cmdConfigurePLCClick();
    void cmdOKClick();
    void cmdHelpClick();

    std::string SelectedName() const;

    TLabel* Label1 = nullptr;
    TListBox* lstPLCSelection = nullptr;
    TLabel* Label2 = nullptr;
    TStaticText* TxtDefaultPLC = nullptr;
    TButton* cmdOK = nullptr;
    TButton* cmdCancel = nullptr;
    TButton* cmdConfigurePLC = nullptr;
    TButton* cmdHelp = nullptr;
    TButton* cmdUsePlcAsDefault = nullptr;

private:
    ILadderWindow* window_;
    std::unique_ptr<CPlc> pending_;
    unsigned char openingExtensionType_ = 0;
};

// What Configure may change on a PLC, kept so that Cancel can put it back.
struct TPlcSettingsSnapshot {
    unsigned char extensionType = 0;
    int comPort = 0;
    int deviceNumber = 0;
    bool hasHardwareSettings = false;
    std::vector<unsigned char> hardwareSettings;
    int masterType = -1;        // a Norvet or Halvic's base unit
    int expansionModule = -1;   // a Pellic's expansion module

    static TPlcSettingsSnapshot Take(CPlc& plc);
    void Restore(CPlc& plc) const;
};
