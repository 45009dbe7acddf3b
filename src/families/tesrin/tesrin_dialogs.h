#pragma once
// The dialogs a Lumivex PLC opens. The dialog layer implements ITesrinDialogs and installs it;
// until then (and in tests) the plain implementation opens nothing and answers 0.
#include <string>
#include <vector>

class CLadder;
class CPlc;
class CTesrin;
class TForm;
struct TPartWriteRequest;

class ITesrinDialogs {
public:
    virtual ~ITesrinDialogs() = default;
    // The function-area settings dialog on the ladder's block; its modal result (1 confirmed: the
    // dialog copied the edited block into the ladder).
    virtual int RunFunctionAreaSettings(TForm* owner, CLadder* ladder, CTesrin* plc) = 0;
    // The model (hardware) settings dialog; its modal result (1: the dialog set the model).
    virtual int RunHardwareSettings(TForm* owner, CLadder* ladder, CTesrin* plc) = 0;
    // "Program Download During Run" for the request the partial write worked out; its modal
    // result (the dialog has sent the change or said why not).
    virtual int RunProgramPartWrite(TForm* owner, CLadder* ladder, CTesrin* plc, const TPartWriteRequest& request) = 0;
    // The PLC's error codes (modal) and the protect password dialog (modal, with its caption);
    // unless a layer has its own, the Norvet-series dialogs open them, as for every PLC of the series.
    virtual void RunErrorCodes(TForm* owner, CTesrin* plc, std::vector<unsigned short>& errorWords);
    virtual void RunPassword(TForm* owner, CPlc* plc, const std::string& caption);
};

// Installs the dialog layer; null puts the plain implementation back.
void SetTesrinDialogs(ITesrinDialogs* dialogs);
ITesrinDialogs& GetTesrinDialogs();
