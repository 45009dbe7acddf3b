#pragma once
// The one rule every writer of a program's files follows (Save, Save As, Convert and the code file
// Download, Verify and Program Part Download convert into, the listings, the cover page): before it
// writes, it asks the program's document which file to write (CLadder::FileToWrite), and writes
// that file or nothing. The window that shows the program answers: it names a program that has no
// folder of its own first, and asks the user before a file is written beside a ladder file that
// is no longer the one it read or wrote, or replaces another program's file.
#include <string>

class IProgramFileRule {
public:
    // The program's file of that extension (".LDR" for the ladder file and its symbol file) as it
    // is to be written now, or empty when nothing is to be written (the user said No, or did not
    // name the program).
    virtual std::string FileToWrite(const std::string& extension) = 0;

protected:
    ~IProgramFileRule() = default;
};
