#pragma once
// The one rule every writer of a program's files follows (Save, Save As, Convert and the code file
// Download, Verify and Program Part Download convert into, the listings, the cover page): before it
// writes, it asks the program's document which file to write (CLadder::FileToWrite), and writes
// that file or nothing; once it has written one, it says so (CLadder::FileWritten). The window that shows the program answers: it names a program that has no
// folder of its own first, and asks the user before a file is written beside a file of the
// program's name that is no longer the one it read or wrote, or replaces another program's file.
#include <string>

class IProgramFileRule {
public:
    // The program's file of that extension (".LDR" for the ladder file and its symbol file) as it
    // is to be written now, or empty when nothing is to be written (the user said No, or did not
    // name the program).
    virtual std::string FileToWrite(const std::string& extension) = 0;
    // The writer has put a new file at that path (one FileToWrite named): the program's own from
    // now on, while it holds what was written.
    virtual void Written(const std::string& path) = 0;
    // A writer asked the user in its own words whether the file at that path may be replaced, and
    // the user said Yes: its next FileToWrite asks no more about that file (while it holds what it
    // held when the user was asked).
    virtual void ReplaceAgreed(const std::string& path) = 0;

protected:
    ~IProgramFileRule() = default;
};
