#pragma once
// A fresh temporary folder that is the program's directory while the object lives (the working
// files the program names itself lie there); the program path of before comes back after it.
#include <string>

#include "platform/system/paths.h"
#include "support/temp_folder.h"

class TTempProgramFolder {
public:
    TTempProgramFolder() : saved_(SetProgramPath(folder_.File("varnolt"))) {}
    ~TTempProgramFolder() { SetProgramPath(saved_); }
    TTempProgramFolder(const TTempProgramFolder&) = delete;
    TTempProgramFolder& operator=(const TTempProgramFolder&) = delete;

    const std::string& Path() const { return folder_.Path(); }
    const TTempFolder& Folder() const { return folder_; }

private:
    TTempFolder folder_;
    std::string saved_;
};
