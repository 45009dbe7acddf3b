#pragma once
// The dialogs a Kvx model opens: its function-area dialog and the Pellic's hardware dialog. The
// dialog layer implements IKvxDialogs and installs it; until then (and in tests) the plain
// implementation opens nothing and answers "not confirmed".
class CLadder;
class CPlc;
class TForm;

// Which model's function-area dialog.
enum class TKvxFunctionAreaDialog { Tamsel, JorvanA, JorvanB, JorvanC, JorvanD, Pellic };

class IKvxDialogs {
public:
    virtual ~IKvxDialogs() = default;
    // Each answers the dialog's modal result: 1 confirmed (the dialog stored what it edits).
    virtual int RunFunctionAreaSettings(TKvxFunctionAreaDialog which, TForm* owner, CLadder* ladder, CPlc* plc) = 0;
    virtual int RunPellicHardwareSettings(TForm* owner, CLadder* ladder, CPlc* plc) = 0;
};

// Installs the dialog layer; null puts the plain implementation back.
void SetKvxDialogs(IKvxDialogs* dialogs);
IKvxDialogs& GetKvxDialogs();
