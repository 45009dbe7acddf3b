#pragma once
// The Function Area Settings dialogs of the Kvx models. The Tamsel, JorvanC and Pellic dialogs are
// the shared pages with each model's row, checks and model code; the JorvanA and JorvanB dialogs
// are the Tamsel one without its HSC page, the JorvanD dialog the JorvanC one, each replacing only
// the store to write its own model code.
#include "dialogs/config/kvx_function_area_dialog.h"

class TTamselFunctionAreaSettings : public TKvxFunctionAreaSettings {
public:
    TTamselFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc);
    const char* ClassName() const override { return "TTamselFunctionAreaSettings"; }

protected:
    TTamselFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc, const std::string& formName);
};

class TJorvanAFunctionAreaSettings : public TTamselFunctionAreaSettings {
public:
    TJorvanAFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc);
    const char* ClassName() const override { return "TJorvanAFunctionAreaSettings"; }

protected:
    TJorvanAFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc, const std::string& formName);
    void StoreSettings(CByteArray& bytes) override;
};

class DzJorvanBfunsettingsDlg : public TJorvanAFunctionAreaSettings {
public:
    DzJorvanBfunsettingsDlg(TComponent* owner, CLadder* ladder, CPlc* plc);
    const char* ClassName() const override { return "DzJorvanBfunsettingsDlg"; }

protected:
    void StoreSettings(CByteArray& bytes) override;
};

class TJorvanCFunctionAreaSettings : public TKvxFunctionAreaSettings {
public:
    TJorvanCFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc);
    const char* ClassName() const override { return "TJorvanCFunctionAreaSettings"; }

    int CheckDigitalSwitchNumberEdit();
    int CheckDigitalSwitchScanTimeEdit();
    int CheckDigitalSwitchInputEdit();
    int CheckDigitalSwitchOutputEdit();
    int CheckErrorOutputNumberEdit();
    int CheckModeSelectSwitchEdit();

protected:
    TJorvanCFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc, const std::string& formName);
};

class DzJorvanDfunsettingsDlg : public TJorvanCFunctionAreaSettings {
public:
    DzJorvanDfunsettingsDlg(TComponent* owner, CLadder* ladder, CPlc* plc);
    const char* ClassName() const override { return "DzJorvanDfunsettingsDlg"; }

protected:
    void StoreSettings(CByteArray& bytes) override;
};

class TPellicFunctionAreaSettings : public TKvxFunctionAreaSettings {
public:
    TPellicFunctionAreaSettings(TComponent* owner, CLadder* ladder, CPlc* plc);
    const char* ClassName() const override { return "TPellicFunctionAreaSettings"; }

    int CheckExternalDisplay();

protected:
    void StoreSettings(CByteArray& bytes) override;
};
