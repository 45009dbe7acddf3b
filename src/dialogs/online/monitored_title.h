#pragma once
// The title of an online window that shows what monitoring reads from a PLC: the window's own
// title while its values are read, with a note that says they are not while monitoring does not
// read its PLC (monitoring ended, or moved to another port or PLC).
#include <string>

class TForm;

class TMonitoredTitle {
public:
    // Shows the window's state; true when it changed (the caller then empties the values it
    // shows, or has them written anew).
    bool Show(TForm& window, bool read);

private:
    bool shownRead_ = true;
    std::string own_;
};
