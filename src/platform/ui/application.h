#pragma once
// TApplication (`Application()`): title, help file, the main form, the message loop, hints,
// the cursor, the clipboard, help requests and viewer launches, beeps and the screen.
// Help requests and viewer launches are carried out by the backend.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/component.h"

class TForm;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;
    const char* ClassName() const override { return "TApplication"; }

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& t) { title_ = t; }
    const std::string& HelpFile() const { return helpFile_; }
    void SetHelpFile(const std::string& f);   // the tests' own
    TForm* MainForm() const { return mainForm_; }
    void SetMainForm(TForm* form);   // the tests' own

    // Makes a form owned by the application; the first one becomes the main form. OnCreate runs.
    template <class T, class... Args> T* CreateForm(Args&&... args) {
        T* form = new T(this, std::forward<Args>(args)...);
        FormCreated(form);
        return form;
    }
    // Shows the main form and runs the backend's loop (headless: returns at once).
    void Run();
    // Handles pending work (what other threads posted among it) and frees the released forms.
    void ProcessMessages();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Idle work: action updates of the visible forms, then OnIdle.
    void Idle();
    // Called when an action of the user (or a timer's tick) has been handled to its end.
    std::function<void()> OnIdle;

    // Forms (Screen.Forms): every live form, and the active one.
    const std::vector<TForm*>& Forms() const { return forms_; }
    TForm* ActiveForm() const { return activeForm_; }
    void SetActiveForm(TForm* form);
    void FormAdded(TForm* form);
    void FormRemoved(TForm* form);
    void FormHidden(TForm* form);  // the next visible form becomes active
    // The innermost running modal form.
    TForm* ModalForm() const { return modalForms_.empty() ? nullptr : modalForms_.back(); }
    void PushModal(TForm* form) { modalForms_.push_back(form); }
    void PopModal(TForm* form);
    void ScheduleRelease(TForm* form);
    // Frees the released forms (a form still in its modal loop waits for the loop to end).
    void ProcessReleases();

    // Hints.
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v) { showHint_ = v; }
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);  // fires OnHint when it changes
    TNotifyEvent OnHint;

    // Cursor: the screen cursor; BeginWaitCursor/EndWaitCursor nest (the hourglass stays until the last ends).
    TCursor Cursor() const;   // the tests' own
    void SetCursor(TCursor c);
    void BeginWaitCursor();
    void EndWaitCursor();

    void Beep();
    int ScreenWidth() const;    // the tests' own
    int ScreenHeight() const;   // the tests' own

    // Clipboard (text).
    void SetClipboardText(const std::string& text);
    std::string ClipboardText() const;

    // Help: with the application's help file (HelpContext), or a named one.
    void HelpContext(int context);   // the tests' own
    void HelpFileContext(const std::string& file, int context);
    // Help on an instruction: its context, and its own entry where the document has one.
    void HelpOnInstruction(const std::string& file, int context, const std::string& mnemonic);
    void HelpContents(const std::string& file);
    void HelpSearch(const std::string& file, const std::string& keyword);
    // How to use the help program itself.
    void HelpOnHelp(const std::string& file);
    // A text file shown in the user's viewer; false when none could be started.
    bool OpenTextViewer(const std::string& path);

private:
    friend class TApplicationProbe;

    void FormCreated(TForm* form);
    void Help(const THelpRequest& request);

    std::string title_, helpFile_, hint_;
    TForm* mainForm_ = nullptr;
    TForm* activeForm_ = nullptr;
    std::vector<TForm*> forms_, modalForms_, releases_, activation_;
    bool terminated_ = false, showHint_ = true;
    TCursor cursor_ = crDefault, savedCursor_ = crDefault;
    int waitDepth_ = 0;
};

TApplication* Application();

// Keeps the hourglass for its lifetime; nests.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
