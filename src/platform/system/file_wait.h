#pragma once
// A wait for another running copy of the program (its save putting a pair of files in place)
// must not freeze the window the user works in: while it lasts, the wait window says what it
// waits for, the program goes on painting, and Cancel (or Esc) ends the wait at once. The waits
// of the files (TPairTurn::Take, WaitForWriter) call the installed window about twenty times a
// second; a command that waits opens a TFileWaitScope around them, which says what the user is
// waiting for and, when it ends, takes the window away and forgets a Cancel given to it.
#include <string>

struct TFileWaitState {
    // A save waits for its pair's turn: the folder the other copy puts the pair's files in.
    std::string folder;
    // An open waits for the save of the file it reads: that file (empty for a save's wait).
    std::string file;
};

// The window that shows such a wait and takes the user's Cancel (the program installs one).
class IFileWaitWindow {
public:
    virtual ~IFileWaitWindow() = default;
    // Called while a wait lasts, with the state of the innermost scope.
    virtual void Waiting(const TFileWaitState& state) = 0;
    // The command's wait is over: the window goes.
    virtual void Done() = 0;
};
void SetFileWaitWindow(IFileWaitWindow* window);

// The user ends the wait: every wait of the files answers at once as one that ran out, until the
// outermost scope ends. The command asks FileWaitCancelled to tell the two apart.
void CancelFileWait();
bool FileWaitCancelled();

// One wait of a command as the user meets it. Scopes nest; the innermost says what is waited for.
class TFileWaitScope {
public:
    explicit TFileWaitScope(TFileWaitState state);
    ~TFileWaitScope();
    TFileWaitScope(const TFileWaitScope&) = delete;
    TFileWaitScope& operator=(const TFileWaitScope&) = delete;

private:
    TFileWaitScope* outer_;
    TFileWaitState state_;
    friend bool FileWaitGoesOn();
};

// Called by a wait of the files between its looks: shows the wait where it lasts; false once the
// user cancelled it.
bool FileWaitGoesOn();
