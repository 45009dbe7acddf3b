#pragma once
// The windows a Dravon controller opens. The dialog layer implements ISorbelDialogs and installs
// it; until then (and in tests) the plain implementation opens nothing and answers 0.
class CLadder;
class CPlc;
class TForm;

class ISorbelDialogs {
public:
    virtual ~ISorbelDialogs() = default;
    // The function-area settings dialog: created with the owner, given the ladder and the PLC,
    // loaded from the ladder's block, shown modally and destroyed. Answers the modal result (1 when
    // the user confirmed and the dialog copied the block back into the ladder).
    virtual int RunFunctionAreaSettings(TForm* owner, CLadder* ladder, CPlc* plc) = 0;
};

// Installs the dialog layer; null puts the plain implementation back.
void SetSorbelDialogs(ISorbelDialogs* dialogs);
ISorbelDialogs& GetSorbelDialogs();
