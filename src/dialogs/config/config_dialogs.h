#pragma once
#include <memory>

// Puts every PLC configuration dialog (the function-area settings of each family, the hardware
// settings) into its family's seam, in place of the plain ones that open nothing. Called once at
// start-up and by the tests' start; the status windows already in a seam stay served.
void InstallConfigDialogs();

// For a test's scope: the configuration dialogs installed (or, with installed false, the plain
// seams that show nothing and answer "not confirmed"); the seams as they were come back at the end.
class TConfigDialogsScope {
public:
    explicit TConfigDialogsScope(bool installed = true);
    ~TConfigDialogsScope();
    TConfigDialogsScope(const TConfigDialogsScope&) = delete;
    TConfigDialogsScope& operator=(const TConfigDialogsScope&) = delete;

private:
    struct TSaved;
    std::unique_ptr<TSaved> saved_;
};
