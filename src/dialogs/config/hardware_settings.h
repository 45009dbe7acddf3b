#pragma once
// The hardware settings that PLC Selection's "Configure" opens: the CPU base unit and expansion
// unit of a Norvet or Halvic, the I/O points of a Lumivex, the expansion module of a Pellic. They
// change the PLC object (and the hardware bytes it keeps in the document), not the function area.
#include <array>

#include "platform/ui/form.h"

class CLadder;
class CPlc;
class CTesrin;
class TBitBtn;
class TRadioButton;
class TRadioGroup;

class THardwareSettingsForm : public TForm {
public:
    static constexpr int kHelpContext = 110;
    THardwareSettingsForm(TComponent* owner, CPlc* plc, int width, int height);
    const char* ClassName() const override { return "THardwareSettingsForm"; }
    TBitBtn *CmdOK = nullptr, *CmdCancel = nullptr, *CmdHelp = nullptr;

protected:
    virtual void CmdOKClick() = 0;
    CPlc* plc_;
};

class TNvtHardwareSettings : public THardwareSettingsForm {
public:
    TNvtHardwareSettings(TComponent* owner, CLadder* ladder, CPlc* plc);
    const char* ClassName() const override { return "TNvtHardwareSettings"; }
    // 0 without showing anything for a PLC of another kind; else the modal result.
    int Execute();

    TRadioGroup *RgpNvtMaster = nullptr, *RgpNvtExtension = nullptr;

protected:
    void CmdOKClick() override;

private:
    bool LoadSettings();
    CLadder* ladder_;
    bool halvic_ = false;
};

class TTesrinHardwareSettings : public THardwareSettingsForm {
public:
    TTesrinHardwareSettings(TComponent* owner, CTesrin* plc);
    const char* ClassName() const override { return "TTesrinHardwareSettings"; }
    void LoadSettings();

    TRadioButton *Chk10PtType = nullptr, *Chk16PtType = nullptr, *Chk20PtType = nullptr, *Chk20PtTypeRy = nullptr,
                 *Chk24PtType = nullptr, *Chk40PtType = nullptr;

protected:
    void CmdOKClick() override;
};

class TPlkHardwareSettings : public THardwareSettingsForm {
public:
    TPlkHardwareSettings(TComponent* owner, CPlc* plc);
    const char* ClassName() const override { return "TPlkHardwareSettings"; }
    void LoadSettings();

    TRadioButton *RdoExtensionNone = nullptr, *RdoExtensionUnit = nullptr, *RdoExtensionSerial = nullptr,
                 *RdoExpansion4 = nullptr, *RdoExpansion3 = nullptr, *RdoExpansion2 = nullptr,
                 *RdoAnalogTimer = nullptr;

protected:
    void CmdOKClick() override;
};

// The openers the families' seams call; each answers the modal result (1 OK).
int RunNvtHardwareSettings(TForm* owner, CLadder* ladder, CPlc* plc);
int RunTesrinHardwareSettings(TForm* owner, CTesrin* plc);
// The Pellic dialog edits the PLC object it was asked for (a new one in PLC Selection included).
int RunPlkHardwareSettings(TForm* owner, CPlc* plc);
