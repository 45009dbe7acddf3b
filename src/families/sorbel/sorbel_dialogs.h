#pragma once
// The windows a Dravon controller opens. The dialog layer implements ISorbelDialogs and installs
// it; until then (and in tests) the plain implementation opens no settings dialog and answers 0.
#include <string>
#include <vector>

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
    // The family's error-code dialog for the error words, and its password dialog. Unless the
    // dialog layer gives its own, they are the ones the Norvet-series dialogs open for this class.
    virtual void RunErrorCodes(TForm* owner, CPlc* plc, std::vector<unsigned short>& errorWords);
    virtual void RunPassword(TForm* owner, CPlc* plc, const std::string& protectStatus);
};

// Installs the dialog layer; null puts the plain implementation back.
void SetSorbelDialogs(ISorbelDialogs* dialogs);
ISorbelDialogs& GetSorbelDialogs();
