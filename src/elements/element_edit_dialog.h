#pragma once
// The seam between the elements and their edit dialogs. The dialogs live in a higher layer and
// register a factory under their own name; an element's edit operation asks for the dialog by
// name, so the element classes never include a dialog.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The document and its tag table pass through here to the dialog, which knows them; the element
// and this seam never look inside.
class CLadder;
class CRungElement;
class CSymbolTable;
class TForm;

// What an element needs of its dialog: the ladder handed over after construction, then one modal
// run. Execute answers 1 when the user confirmed (the element and coil type hold the entered
// values) and 2 when the user cancelled (both left as they were).
class IElementEditDialog {
public:
    virtual ~IElementEditDialog() = default;
    virtual void SetLadder(CLadder* ladder) = 0;
    virtual int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType) = 0;
};

enum { edOk = 1, edCancel = 2 };

using TElementEditDialogFactory = std::function<std::unique_ptr<IElementEditDialog>(TForm* owner)>;

// Registers (or replaces, or with an empty factory removes) the dialog made under this name;
// answers the factory that was registered under it before (empty when none).
TElementEditDialogFactory RegisterElementEditDialog(const std::string& dialogName, TElementEditDialogFactory factory);
// The dialogs registered now, by name.
const std::map<std::string, TElementEditDialogFactory>& ElementEditDialogs();
bool IsElementEditDialogRegistered(const std::string& dialogName);
// A new dialog of that name for the owner, not run; null when no such dialog is registered.
std::unique_ptr<IElementEditDialog> MakeElementEditDialog(const std::string& dialogName, TForm* owner);

// While one lives, elements open no dialog: each request is recorded by name and answered as a
// cancel. Tells which dialog an element asks for without showing it.
class TElementEditDialogProbe {
public:
    TElementEditDialogProbe();
    ~TElementEditDialogProbe();
    TElementEditDialogProbe(const TElementEditDialogProbe&) = delete;
    TElementEditDialogProbe& operator=(const TElementEditDialogProbe&) = delete;
    const std::vector<std::string>& Requested() const { return requested_; }

private:
    friend bool RunElementEditDialog(const std::string&, TForm*, CSymbolTable*, CLadder*, CRungElement*, uint16_t&);
    TElementEditDialogProbe* previous_;
    std::vector<std::string> requested_;
};

// Makes the named dialog for the owner, hands it the ladder, runs it for the element and destroys
// it. True unless the dialog was cancelled; false as well when no such dialog is registered.
bool RunElementEditDialog(const std::string& dialogName, TForm* owner, CSymbolTable* symbols, CLadder* ladder,
                          CRungElement* element, uint16_t& coilType);
