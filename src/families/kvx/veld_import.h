#pragma once
// What the VELD and Tamor readers share: the import state of one file, the rung starts, the
// conversion of a ladder line's nine cells and of a comment, and the document kept whole when a
// file is refused.
#include <memory>
#include <string>
#include <vector>

#include "families/kvx/veld_format.h"
#include "foundation/arrays.h"

class CLadder;
class CRung;
class CSymbolTable;

namespace veld {

class TImport {
public:
    TImport(CKvxSeriesPlc& plc, CLadder& ladder, bool tamor);
    ~TImport();
    TImport(const TImport&) = delete;
    TImport& operator=(const TImport&) = delete;

    // Before each record: a new rung when the key changed, unless a multi-line instruction joins it.
    void BeforeRecord(int key);
    // A comment text, appended with CR LF.
    void Comment(const std::string& text);
    // One ladder line; the answer is the key of the next record.
    int Line(TCell* cells);
    // The last rung gets its comment and ladder lines.
    void CloseRung();
    // The file was read whole: the previous rungs are let go.
    void Keep() { keep_ = true; }
    int Previous() const { return previous_; }
    int Key() const { return key_; }
    void SetKey(int key) { key_ = key; }

private:
    CKvxSeriesPlc& plc_;
    CLadder& ladder_;
    bool tamor_;
    bool keep_ = false;
    CRung* rung_ = nullptr;
    int line_ = 0;
    int join_ = 0;
    int commentLines_ = 0;
    int previous_ = -1;
    int key_ = 0;
    std::vector<std::unique_ptr<CRung>> before_;
    CByteArray area_;
    struct TQuiet;
    std::unique_ptr<TQuiet> quiet_;
};

// The readers; a damaged file raises VeldFileError and leaves the document as it was.
bool ReadVeldLadderFile(CKvxSeriesPlc& plc, const std::string& fileName, CLadder& ladder);
bool ReadTamorSystemFile(CKvxSeriesPlc& plc, const std::string& fileName, CLadder& ladder);

} // namespace veld
