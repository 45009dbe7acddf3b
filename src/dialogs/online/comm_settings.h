#pragma once
// The communication settings dialog: the serial parameters of a COM port, the network type and
// the device number of the active ladder's PLC. OK applies them to that PLC and to the port's
// network and stores them in the settings file; without a ladder window it stores only the
// preferences. Modal, one use.
#include <string>

#include "platform/ui/form.h"

class CPlc;
class IOnlineFrame;
class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;

class TCommParamSettings : public TForm {
public:
    TCommParamSettings(TComponent* owner, IOnlineFrame& frame);
    const char* ClassName() const override { return "TCommParamSettings"; }

    void LoadSettings();
    void LoadPortSettings(int portIndex);
    // False (nothing stored, the dialog stays open) when the device number is refused.
    bool SaveSettings();

    TGroupBox* GroupBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TComboBox* CboBaudRate = nullptr;
    TLabel* Label2 = nullptr;
    TComboBox* CboDataLength = nullptr;
    TLabel* Label3 = nullptr;
    TComboBox* CboParity = nullptr;
    TLabel* Label4 = nullptr;
    TComboBox* CboStopBits = nullptr;
    TLabel* Label5 = nullptr;
    TComboBox* CboComPort = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TLabel* Label6 = nullptr;
    TEdit* TxtDeviceNumber = nullptr;
    TRadioButton* Rdo1to1 = nullptr;
    TRadioButton* Rdo1toN = nullptr;
    TButton* CmdOK = nullptr;
    TButton* CmdCancel = nullptr;
    TButton* CmdDefault = nullptr;
    TButton* CmdHelp = nullptr;

private:
    void CmdOKClick();
    void CmdDefaultClick();
    void CmdHelpClick();
    void CboComPortChange();
    // The port index of the selected "COMn" entry (0 when none is selected).
    int SelectedPort() const;
    // The highest device number the PLC on the port takes (the active ladder's, else the
    // default PLC's).
    int MaxDeviceNumber();
    // Whether the port monitors a PLC that is not the active program's (or monitors at all,
    // without a program): its line is read in the settings it has, which stay until monitoring ends.
    bool MonitorsAnotherPlc(int portIndex);
    // Whether the settings chosen differ from the port's (serial settings and network type).
    bool ChangesPortSettings(int portIndex);

    IOnlineFrame& frame_;
    bool closeAllowed_ = true;
};

// Creates, fills, runs and frees the dialog.
void RunCommParamSettings(TComponent* owner, IOnlineFrame& frame);
