#pragma once
// CLadder: the ladder document: the ordered rungs of one program with the PLC object of its
// family, the tag table, the display parameters, the function-area bytes, the code tables the
// code-file writer fills and the part protection. It reads and writes the ladder and symbol
// files, drives the conversion of the whole program and writes the code file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/arrays.h"
#include "ladder/program_file_rule.h"
#include "platform/graphics/geometry.h"

class CComment;
class CCommentArray;
class CErrorList;
class CExData;
class CPlc;
class CRung;
class CRungElement;
class CRungParameters;
class CSymbolTable;
class TFile;

enum LADDERFILETYPE {
    lftUnknown = 0,
    lftVeld = 1,
    lftOstra100 = 2,
    lftOstra200 = 3,
    lftTamorSys = 4,
    lftVarnolt = 5,
};

class CLadder {
public:
    CLadder();
    // Tests and documents that keep their own display settings file.
    explicit CLadder(std::unique_ptr<CRungParameters> parameters);
    virtual ~CLadder();
    CLadder(const CLadder&) = delete;
    CLadder& operator=(const CLadder&) = delete;

    virtual bool CheckLadderForSelectedPLC() { return true; }
    virtual bool CheckRungDetails(CRung* rung);

    // ---- rungs ----
    int GetItemsInContainer() const { return static_cast<int>(rungs_.size()); }
    CRung* ItemAt(int index) const { return rungs_[static_cast<std::size_t>(index)].get(); }
    CRung* GetRung(unsigned short index) const;
    CRung* GetCurrentRung() const;
    unsigned short GetCurrentRungIndex() const { return currentRung_; }
    bool SetCurrentRung(unsigned short index);
    TWinPoint GetCurrentInPos() const { return cursor_; }
    void SetCurrentInPos(TWinPoint point);
    void AppendRung();
    void AppendRung(std::unique_ptr<CRung> rung);
    void InsertRungAt(unsigned short index, std::unique_ptr<CRung> rung);
    void DeleteRung(unsigned short index);
    std::unique_ptr<CRung> DetachRung(unsigned short index);
    // Several rungs at once, as the same number of InsertRungAt at index, index + 1, ... and
    // of DetachRung at index would leave the program (the count cut to the rungs there are),
    // in one move of the rungs after them: a paste or cut of thousands of rungs moves each
    // rung once.
    void InsertRungsAt(unsigned short index, std::vector<std::unique_ptr<CRung>> rungs);
    std::vector<std::unique_ptr<CRung>> DetachRungs(unsigned short index, int count);
    void Empty();
    void ReIndex();
    bool IsLadderEmpty() const;
    void CommentRung(unsigned short index, bool commented);
    void SplitRung(unsigned short index, int line);
    void JoinRung(unsigned short index);
    // Every rung's comment from the current rung on moves one rung up (the current rung's comment
    // is lost, the last rung's becomes empty) or down (the current rung's becomes empty, the last
    // rung's is lost); the rungs before the current one keep theirs.
    void ShiftCurrentRungCommentUp();
    void ShiftCurrentRungCommentDown();
    // Places an element that the caller has put at the cursor into the current rung: an output
    // goes next to the right rail, with lines filling the gap, and one that does not fit before a
    // fixed rail is wrapped onto a new line (GetWrapped tells). A refused element is deleted.
    bool AddRungElement(std::unique_ptr<CRungElement> element, bool markDirty);
    // Splits every rung wider than the right-rail column into segments, and joins them again.
    void AddContinuationLines();
    void RemoveContinuationLines();
    // Lays out a program read from a file as File Open shows it: at a free rail every rung
    // joined; at a fixed rail every rung joined and split again at the rail, except one already
    // laid out for that rail (saved at it), which is shown as saved.
    void LayOutReadRungs();
    // After an import: rungs that only continue the one before are joined to it.
    void FinalCleanup();
    void RelocateElements();
    void RecalculateRungSize();
    void RecalculateRungStartPixels();
    // The start pixel each rung would take from RecalculateRungStartPixels at the present character
    // size, without setting any (a protected rung keeps its own).
    std::vector<long> RungStartPixels() const;
    int FindRungAtClientPixel(TWinPoint point, long scroll) const;
    TWinPoint LogicalPosAtClientPixel(TWinPoint point, long scroll, bool clamp) const;
    TWinPoint LogicalPosAtClientPixel(TWinPoint point, long scroll, unsigned short rungIndex, bool clamp) const;
    void CreateMacroRungElement() {}

    // ---- owned objects and flags ----
    CPlc* GetPlc() const { return plc_.get(); }
    void SetPlc(std::unique_ptr<CPlc> plc);
    CSymbolTable* GetSymbolTable() const { return symbols_; }
    // Replaces the pointer; the document frees the table it was built with, never the given one.
    void SetSymbolTable(CSymbolTable* symbols);
    CRungParameters* GetLadderParameters() const { return parameters_.get(); }
    CByteArray* GetFunctionAreaSettingsData() const { return functionArea_.get(); }
    // An empty pointer keeps the present settings.
    void SetFunctionAreaSettingsData(std::unique_ptr<CByteArray> bytes);
    void InitializeFunctionAreaSettings();
    CErrorList* GetErrorList() const { return errorList_.get(); }
    void SetErrorList(std::unique_ptr<CErrorList> list);
    bool IsDirty() const { return dirty_; }
    void SetDirty(bool dirty);
    bool NeedsRecompiling() const { return needsRecompiling_; }
    void SetNeedsRecompiling(bool on) { needsRecompiling_ = on; }
    bool CanEdit() const { return canEdit_; }
    void SetCanEdit(bool on) { canEdit_ = on; }
    unsigned short GetFudgeFactor() const { return fudgeFactor_; }
    void SetFudgeFactor(unsigned short value) { fudgeFactor_ = value; }
    LADDERFILETYPE GetOriginalFileFormat() const { return originalFormat_; }
    void SetOriginalFileFormat(LADDERFILETYPE kind) { originalFormat_ = kind; }
    LADDERFILETYPE GetCurrentFileFormat() const { return lftVarnolt; }
    TWinSize GetDocumentSize() const { return documentSize_; }
    void SetDocumentSize(TWinSize size);
    uint32_t GetReservedValue() const { return reserved_; }
    void SetReservedValue(uint32_t value) { reserved_ = value; }
    const std::string& GetLastCompiled() const { return lastCompiled_; }
    void SetLastCompiled(const std::string& text);   // the tests' own
    const std::string& GetLastTransferred() const { return lastTransferred_; }
    void SetLastTransferred(const std::string& text) { lastTransferred_ = text; }
    const std::string& GetLastModified() const { return lastModified_; }
    void SetLastModified(const std::string& text) { lastModified_ = text; }
    const std::string& GetTransferredFilename() const { return transferredFile_; }
    void SetTransferredFilename(const std::string& text) { transferredFile_ = text; }
    const std::string& GetTitlePageText() const;   // the tests' own
    bool GetWrapped() const { return wrapped_; }

    // ---- part protection ----
    int GetPartProtectRung() const;
    void SetPartProtectRung(int rung) { partProtectRung_ = rung; }
    unsigned long GetPartProtectID() const { return partProtectId_; }
    void SetPartProtectID(unsigned long id) { partProtectId_ = static_cast<uint32_t>(id); }
    unsigned short GetPartProtectAddress() const { return partProtectAddress_; }
    void SetPartProtectAddress(unsigned short address) { partProtectAddress_ = address; }

    // ---- file names ----
    const std::string& GetFilename() const { return fileName_; }
    void SetFilename(const std::string& name);
    // The document's own code file: where its conversion writes the code.
    std::string GetFilenameCode() const { return OwnFile(".COD"); }
    std::string GetFilenameLabel() const { return OwnFile(".LAB"); }
    std::string GetFilenameInit() const { return OwnFile(".INI"); }
    // The document's name with that extension, as a name (nothing is looked up).
    std::string GetFilenameWithExtension(const std::string& extension) const;
    // The document's own file of that extension: beside its ladder file under its exact stem,
    // spelled as a file already on the disk spells the extension (CompanionFile), never one of
    // the program's working files ("upload.cod", "Verify.cod", "upload.sym"), which the next
    // upload or verify replaces.
    std::string OwnFile(const std::string& extension) const { return OwnFileOf(fileName_, extension); }
    // The same for a document of that name.
    static std::string OwnFileOf(const std::string& name, const std::string& extension);
    // A document without a ladder file of its own yet (new, decoded from code, uploaded, imported,
    // read under another name) keeps that state until it is saved under a name (or renamed): what
    // it writes under its present name asks first, for a file of that name is another program's.
    void MarkWithoutOwnFile(bool without) { unsavedName_ = without ? fileName_ : std::string(); }
    bool HasOwnFile() const { return unsavedName_.empty() || fileName_ != unsavedName_; }
    // The file a writer of the program writes for that extension, asked before it does any work:
    // the window's answer (program_file_rule.h), which may name the program first or ask the
    // user; empty when nothing is to be written. A document no window shows writes its own file.
    std::string FileToWrite(const std::string& extension)
    {
        return fileRule_ ? fileRule_->FileToWrite(extension) : OwnFile(extension);
    }
    // A writer of the program put a new file at that path (one FileToWrite named).
    void FileWritten(const std::string& path)
    {
        if (fileRule_)
            fileRule_->Written(path);
    }
    // The user agreed, asked by a writer in its own words, that the file at that path is replaced.
    void ReplaceAgreed(const std::string& path)
    {
        if (fileRule_)
            fileRule_->ReplaceAgreed(path);
    }
    // The window that answers for the document's files (null: none).
    void SetFileRule(IProgramFileRule* rule) { fileRule_ = rule; }

    // ---- conversion errors ----
    bool HasConversionError() const;
    void ClearConversionErrors();
    void CountErrorsAndWarnings();
    unsigned short GetErrorCount() const { return errorCount_; }
    unsigned short GetWarningCount() const { return warningCount_; }

    // ---- a program rebuilt in part ----
    // What of a program read back (a code file, an upload) its rungs do not show, said for the
    // user; empty when they show all of it. A save, Convert or Download would leave it out.
    const std::string& GetUnshownPart() const { return unshownPart_; }
    void SetUnshownPart(std::string what) { unshownPart_ = std::move(what); }

    // ---- comments and expansion data ----
    CExData* GetExData() const { return exData_.get(); }
    void SetExData(std::unique_ptr<CExData> data);
    bool ExistExData() const;
    int GetExDataSize() const;
    CCommentArray* GetCommentArray() const;   // the tests' own
    // Created by the family driver on the first comment it finds in uploaded code.
    CCommentArray* GetOrCreateCommentArray();
    void ChkRungCommentByAddress(CRung* rung, unsigned& address);

    // ---- code tables and sizes ----
    CByteArray* GetTimInfomationData() const { return timerInfo_.get(); }
    CByteArray* GetCntInfomationData() const { return counterInfo_.get(); }
    CByteArray* GetLabelAddressTable() const { return labelTable_.get(); }
    CByteArray* GetSumCheck() const { return sumCheck_.get(); }
    void SetCodeFileSize(long words) { codeFileWords_ = static_cast<int32_t>(words); }
    long GetCodeFileSize() const { return codeFileWords_; }
    void SetCodeFileSizeInByte(long bytes);
    long GetCodeFileSizeInByte() const { return codeFileBytes_; }

    // ---- ladder and symbol files (ladder_file.cpp) ----
    // The program's own ladder file: its mark, and the model its header names.
    static bool IsVarnoltFile(TFile& file);
    static std::string PlcTypeOfVarnoltFile(const std::string& file);
    // Waits while another running copy puts the pair of that ladder file in place (where two names
    // cannot be exchanged at once, the ladder file's name is missing for that moment), as an open
    // does before it looks at the file. The wait shows itself; false when the user cancelled it.
    static bool WaitWhileThePairIsPutInPlace(const std::string& ladderFile);
    // False, with a message naming the file, when the file cannot be read whole; the document is
    // then as it was.
    bool ReadLadderFile(int kind, const std::string& name);
    // A reader's warning about what it read (a label file cut short; with `leavesPartOut`, a file
    // read only in part, whose rest a save would lose): told once the file read is kept, never
    // beside the message that refuses it.
    void NoteReadWarning(const std::string& text, bool leavesPartOut = false)
    {
        readWarning_ += (readWarning_.empty() ? "" : "\n\n") + text;
        readLeavesPartOut_ = readLeavesPartOut_ || leavesPartOut;
    }
    // False, with a message saying what was and was not written, when either file could not be
    // written: the two are replaced together or not at all, so the previous pair stays. With
    // `pairAsChecked` (OwnPairIdentity when the save was checked, or the user asked), the pair is
    // replaced only while it still is that one: a save of another window or running copy that came
    // in between stays, and the user hears so. Two saves of one pair never mix: another running
    // copy's save waits for this one's two renames (a wait the user sees and may cancel), or
    // (where the folder cannot be locked) the one whose ladder file the other replaced gives way,
    // and a save that cannot be sure the pair on the disk is its own says so. The box comes once
    // the save has let go of the folder and its files.
    bool WriteLadderFile(const std::string* pairAsChecked = nullptr);
    // Which files the ladder and symbol files of the document's name are now (each replaced or
    // written file is another).
    std::string OwnPairIdentity() const;
    // The symbol file whose tags belong to the ladder file read as `opened` (the document named
    // after it): the one of the document's name, unless another ladder file of that name lies
    // beside it, whose tags those are. Empty when there is none of its own.
    std::string OwnSymbolFile(const std::string& opened) const;
    // What the ladder and symbol files of the document's own name held as this document last read
    // or wrote them (their content stamps, "-" for none, as "<ladder> <symbols>"), whatever another
    // program has put there since; empty when the file last read was not the document's own
    // ladder file of this program's format.
    const std::string& OwnPairKnown() const { return pairKnown_; }
    static bool CheckFileSize(const std::string& name, long expectedSize);

    // ---- conversion (conversion_driver.cpp) ----
    bool ConvertLadderToMnemonics(bool withComments);
    // True when the last whole-program conversion converted but could not write its code file
    // (it has said why).
    bool CodeFileNotWritten() const { return codeNotWritten_; }
    bool ConvertCurrentRungToMnemonics();
    void IsDuplicateOperand(CRung* rung, int rungIndex);
    bool HasDuplexLabel();
    bool CheckInstructionNumber(CRungElement* element, int coilType, const std::string& operand, int limit,
                                std::string& message, bool fromDialog);
    void AssignMachineCode(bool withComments);
    void RemoveMnemonics();
    static bool CheckDiskStatus(const std::string& path);

    // ---- the code the document holds (code_file.cpp) ----
    // What the PLC is to get of this document while it needs no conversion: the code image it
    // was made from (an upload, a decoded code file) or the code its own conversion last wrote,
    // with the file that held it then. Download and Verify send and compare these bytes, never a
    // file found by the document's name.
    struct TCode {
        std::string path;        // the file that held the bytes; empty when none did
        CByteArray bytes;        // empty: the document holds no code
        bool written = false;    // written by the document's own conversion
    };
    const TCode& Code() const { return code_; }
    // The image the document was made from, and the file it came from (empty for none).
    void SetCodeRead(const std::string& path, CByteArray image);
    // True when the file of Code() still holds exactly its bytes.
    bool CodeFileHoldsCode() const;

    // ---- code file (code_file.cpp) ----
    // False when nothing or not all was written (size then as it was, the previous file kept).
    bool CreateCodeFile(long& size, bool withComments);
    // Builds the image without writing it: main image, second image, total size.
    bool BuildCodeImage(CByteArray& main, CByteArray& second, long& size, bool withComments);
    // The ".CMP" report `reportFile` of the code the document holds (Code(), which its window
    // converts first when the program changed) against a program uploaded from the PLC, through
    // the PLC's comparison: 1 when they match; 0 when they differ, the document holds no code or
    // the report could not be written.
    int CodeCompare(const std::string& reportFile, const std::string& uploadedFile, const CByteArray& uploaded);

    // ---- download during run (code_file.cpp) ----
    // The download during run of the PLC's family (its record's): once the PLC has said on the
    // line that it runs the program of the code file, the changed rungs converted, the code file
    // rebuilt and the change sent. `done` is told, on the window thread, whether it was sent (false
    // at once when the family has none); it is not told when the document has gone meanwhile.
    void ProgramPartWrite(std::function<void(bool sent)> done);
    // Work handed to another thread that comes back to the document asks this first: it has
    // expired once the document is freed.
    std::weak_ptr<const void> Alive() const { return alive_; }
    // Whether the code file (the program last sent) carries comment blocks, as the PLC's family
    // lays it out; false for a family whose code files carry none.
    bool IsDownloadedWithComment();
    // One changed rung into its instruction list with the checks of a whole-program conversion;
    // false with the reason in the rung's error list.
    bool ConvertChangedRung(CRung& rung, unsigned index);
    // One rung's instruction list into machine code; false with the reason in its error list.
    bool EncodeRung(CRung& rung);

    // ---- search and listings (ladder_search.cpp) ----
    bool FindString(const std::string& text, unsigned flags, CSymbolTable* symbols, int& rung,
                    TWinPoint& position, unsigned& operand) const;
    // Renames the tag in every operand; the handler then hears of it (the window's undo records
    // hold operands too).
    void SearchAndReplaceTagName(const std::string& oldName, const std::string& newName);
    void SetTagRenameHandler(std::function<void(const std::string&, const std::string&)> handler)
    {
        tagRenamed_ = std::move(handler);
    }
    void SetUsedInformationToSymbolTable(CSymbolTable* symbols) const;
    // The allocation number of a tag name or operand text through the document's symbol table.
    std::string FindAllocationNumber(const std::string& text) const;
    std::string CrossReferenceText(CSymbolTable* symbols) const;
    bool CrossReferenceListing(const std::string& fileName, CSymbolTable* symbols) const;

private:
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
    // The files of WriteLadderFile written and put in place; false with the text of the box to show
    // in `failure` (empty: none).
    bool WritePairInPlace(const std::string& ldrName, const std::string& symName, const std::string* pairAsChecked,
                          std::string& failure);
    // The start pixel of the rung after `rung`, which starts at `pixel`.
    static long NextRungStartPixel(long pixel, const CRung& rung, double separator);
    // A rung whose contacts and outputs alone pass what any PLC holds gets the capacity error at
    // once and is not converted; answers whether it was so refused.
    bool RefuseBeyondEveryCapacity(CRung& rung, unsigned index);
    friend class TLadderFileReader;
    bool ReadVarnoltFile(const std::string& name);
    // One reading of the ladder file and its symbol file. With `mayRetry`, a pair that is not one
    // save's (another running copy may be saving it this moment) is not taken: `retry` is set once
    // a save in progress has been waited for, and nothing is kept.
    bool ReadVarnoltPair(const std::string& name, bool mayRetry, bool& retry);
    // Why an imported file that gave no rung, no element and no comment is refused (empty when
    // it holds nothing beyond its header, or when something was kept).
    std::string NothingKept(int kind, const std::string& name) const;
    struct TProgramIndex;
    const TProgramIndex& ProgramIndex();
    void StorePartProtectIntoFunctionArea(bool withRung);
    void RungCommentsMoved();

    // Rungs 0 .. numbered_ - 1 carry their place as their index, rung numbered_ - 1 being
    // lastNumbered_: numbering after an append or a change at the end starts there. Changes to
    // the list elsewhere move the mark down; a list replaced whole fails the check on the last.
    void RungsMovedFrom(std::size_t position);
    std::size_t numbered_ = 0;
    const CRung* lastNumbered_ = nullptr;

    std::vector<std::unique_ptr<CRung>> rungs_;
    std::string fileName_;
    uint32_t reserved_ = 0;
    unsigned short currentRung_ = 0;
    TWinPoint cursor_{0, 0};
    std::unique_ptr<CRungParameters> parameters_;
    std::unique_ptr<CPlc> plc_;
    std::unique_ptr<CByteArray> functionArea_;
    std::unique_ptr<CSymbolTable> ownSymbols_;
    CSymbolTable* symbols_ = nullptr;
    TWinSize documentSize_{0, 10};
    unsigned short fudgeFactor_ = 1;
    bool dirty_ = false;
    bool needsRecompiling_ = false;
    bool canEdit_ = true;
    LADDERFILETYPE originalFormat_ = lftUnknown;
    unsigned short errorCount_ = 0;
    unsigned short warningCount_ = 0;
    std::string lastCompiled_, lastTransferred_, lastModified_, transferredFile_, titlePage_;
    std::string unsavedName_;
    IProgramFileRule* fileRule_ = nullptr;
    int32_t codeFileWords_ = 0;
    int32_t partProtectRung_ = 0xFFFF;
    uint32_t partProtectId_ = 0xFFFFFFFF;
    uint16_t partProtectAddress_ = 0xFFFF;
    std::unique_ptr<CErrorList> errorList_;
    bool wrapped_ = false;
    std::unique_ptr<CByteArray> timerInfo_, counterInfo_, labelTable_, sumCheck_;
    std::unique_ptr<CExData> exData_;
    std::function<void(const std::string&, const std::string&)> tagRenamed_;
    int32_t codeFileBytes_ = 0;
    std::unique_ptr<CCommentArray> comments_;
    TCode code_;
    bool codeNotWritten_ = false;
    std::unique_ptr<TProgramIndex> programIndex_;   // lives through one whole-program conversion
    std::string unshownPart_;
    std::string readWarning_;
    bool readLeavesPartOut_ = false;
    std::string pairKnown_;
};

// The rung-to-instruction-list conversion the whole-program driver runs on each changed rung:
// true when the rung converted; it leaves the list in the rung and its errors in the rung's list.
using TRungConverter = std::function<bool(CRung& rung, CSymbolTable* symbols, CLadder& ladder)>;
void SetRungConverter(TRungConverter converter);

// The encoding of one rung's instruction list into machine code: false when a line could not be
// encoded, with the error left in the rung's list (the conversion then fails). Without one, the
// PLC encodes and a failure is reported against the rung in general terms.
using TRungEncoder = std::function<bool(CRung& rung, CPlc& plc, CSymbolTable* symbols, CLadder& ladder)>;
void SetRungEncoder(TRungEncoder encoder);

