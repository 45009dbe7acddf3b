#pragma once
// The record of one PLC family: the models it makes, the files it reads, how its code image is
// laid out around the machine code, the popups and tools of its ladder window, and the seams its
// callers go through. Each family folder fills one (families/<folder>/<folder>_family.cpp) and
// the PLC factory lists them; a PLC answers with its own (CPlc::Family). Code outside a family
// asks the record, or the PLC, what the family can do, never which family it is.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "foundation/arrays.h"
#include "plc/code_image_probe.h"

class CLadder;
class CMnemonicList;
class CPlc;
class TFile;

// A model the family makes, under the display name the factory compares.
struct TFamilyModel {
    int nameId;            // string of the display name; 0: the literal below
    const char* literal;
    std::unique_ptr<CPlc> (*make)();   // a new PLC of the model
    int listed;            // its place in the PLC selection lists; -1: not listed
    bool configurable;     // the PLC selection's Configure opens its hardware settings
};

// The maker of a model from its family's constructor function.
template <class T, std::unique_ptr<T> (*New)()> std::unique_ptr<CPlc> MakeModel() { return New(); }

// How much a reader of ladder files claims a file: its marks account for every byte (Whole), it
// has the format's shape but is cut short (Cut: the reader says what is missing), or only a
// weak mark says it may be the format's (Likely).
enum class TFileClaim { NotMine, Likely, Cut, Whole };

// A format the family reads. A code image (a ".cod" file or an upload) is probed from its bytes;
// the ladder file of an older editor is probed on the open file, names the model it was made
// for and is read by the PLC of that model.
struct TImporter {
    const char* name;
    int kind;                                                // LADDERFILETYPE; 0 for a code image
    TCodeImageProbe (*probeImage)(const CByteArray& image);  // a code image: mine, whole, model
    TFileClaim (*probeFile)(TFile& file);                    // a ladder file: how sure
    std::string (*modelOfFile)(const std::string& path);     // a ladder file: its model's name
    int (*read)(CPlc& plc, const std::string& path, CLadder& ladder);   // 1 read, 0 refused
};

// The reader of an importer row that reads with the family's own PLC class: `Read` is a free
// function of that class, the path and the document, or a member function of the path and a
// pointer to the document; true or 1 when it read the file. A PLC of another class reads nothing.
template <class Plc, auto Read>
int ReadWithOwnPlc(CPlc& plc, const std::string& path, CLadder& ladder)
{
    auto* own = dynamic_cast<Plc*>(&plc);
    if (!own)
        return 0;
    if constexpr (requires { Read(*own, path, ladder); })
        return Read(*own, path, ladder) ? 1 : 0;
    else
        return (own->*Read)(path, &ladder) ? 1 : 0;
}

// What a family's code image holds besides the function area and the machine code. Every field
// may be null: the plain layout is the function area, then the code.
struct TCodeImageLayout {
    // Bytes of code tables in front of the function area.
    long (*tablesSize)(const CPlc& plc) = nullptr;
    // Writing an image: the tables, filled from the converted program, put in front.
    void (*writeTables)(CLadder& ladder, CByteArray& image) = nullptr;
    // The END the image carries when the program lacks one; empty when it is only counted. A
    // family whose image carries it writes it even for a program without code.
    std::span<const unsigned char> endCode{};
    // Where the code size goes when an expansion block follows the code; 0 when the family writes
    // none, -1 when this model cannot carry one.
    long (*expansionSizeAt)(const CPlc& plc) = nullptr;
    // Reading an image back into a new document whose PLC is `plc`: the model the image's layout
    // names (before any size is taken from the PLC), then the tables taken into the document.
    void (*readModel)(CPlc& plc, const CByteArray& image) = nullptr;
    void (*readTables)(CPlc& plc, const CByteArray& image, CLadder& ladder) = nullptr;
    // What the family keeps in the function area besides its settings, into the document; the
    // offset of the expansion block behind the code (0: none).
    long (*readFunctionArea)(CLadder& ladder) = nullptr;
    // Once the code is decoded: what is wrong with the tables that lie outside the image's check
    // values (empty when they are the program's own).
    std::string (*checkTables)(CPlc& plc, CMnemonicList& program, const CByteArray& image) = nullptr;
    // Whether the document's code file, the program last sent, carries comment blocks (a program
    // downloaded with comments is converted again before a download); null: it never does.
    bool (*codeFileHasComments)(CLadder& ladder) = nullptr;
};

// A download during run: part of the program rewritten while the PLC runs it.
struct TPartDownload {
    // Whether the PLC's model offers it.
    bool (*offered)(const CPlc& plc) = nullptr;
    // Asks the PLC on the line whether it runs the program of the code file, then converts the
    // document's changed rungs, plans the write and sends it. `done` is told on the window thread
    // whether it was sent: false on a refusal (told in a box) or on conversion errors (in the rungs'
    // error lists); not at all when the document has gone before the PLC answered.
    void (*run)(CLadder& ladder, std::function<void(bool sent)> done) = nullptr;
};

// A node of the instruction part of a popup, in menu order: a node with a caption opens a submenu
// holding the deeper nodes after it; a node with a coil type is an item of that insert command.
struct TPopupNode {
    int depth;             // 0: directly under the popup's instruction part
    const char* caption;   // a submenu's caption; null for an insert item
    int coilType;          // the insert item's coil type; 0 for a submenu
    const char* name;      // the name of an item the PLC classes adjust, else null
};

// A right-click popup of the ladder window, opened for the PLCs whose GetRightMouseMenuId is its
// id. The window puts the family's submenus into the frame every popup shares (edit, help,
// clipboard, the line submenu, rows, columns and rungs).
struct TFamilyPopup {
    int menuId = 0;
    const char* name = "";   // the popup's name, which also heads its items' names
    std::span<const TPopupNode> sections[3] = {};
    bool partProtect = false;   // the frame ends with the part protection command
    // Insert commands whose items show only as far as the model has them: the first
    // modelItemsShown(plc) of them show, the others are hidden.
    std::span<const char* const> modelItems{};
    int (*modelItemsShown)(const CPlc& plc) = nullptr;
};

// What an instruction tool places: the coil type of a tool id.
struct TToolCoilType {
    int toolId;
    int coilType;
};

// An instruction the family codes with a coil type of its own, by its mnemonic.
struct TNamedCoilType {
    const char* mnemonic;
    int coilType;
};

struct TFamily {
    const char* name = "";   // the family as the user knows it
    std::span<const TFamilyModel> models{};
    std::span<const TImporter> importers{};
    TCodeImageLayout codeImage{};
    // The coil type of the instruction a function number (the operand of F147) calls; -1 for a
    // number without one. Null for a family without function numbers.
    int (*coilTypeOfFunctionNumber)(int number) = nullptr;
    // Where a ladder file of the oldest versions kept function-area byte i: its offset in the
    // stored block, -1 for a byte it did not keep. Null: byte i at 232 + i.
    long (*oldAreaOffset)(std::size_t i) = nullptr;
    // The download during run; both null for a family without it.
    TPartDownload partDownload{};
    // The ladder window's popups, and the tools that place an element of the family's own.
    std::span<const TFamilyPopup> popups{};
    std::span<const TToolCoilType> tools{};
    // The mnemonics it codes with coil types of its own where other families share one.
    std::span<const TNamedCoilType> ownMnemonics{};
    // The family's own forms of the error-code and the password dialog of the Norvet-series
    // windows, by class name; null: the plain ones.
    const char* errorCodesDialog = nullptr;
    const char* passwordDialog = nullptr;
};

// The record of a PLC of no family (a test's PLC): it makes nothing and reads nothing.
const TFamily& NoFamily();

// The family's importer of code images; null when it has none.
const TImporter* CodeImageImporter(const TFamily& family);
// The family's importer of ladder files of that kind; null when it has none.
const TImporter* LadderFileImporter(const TFamily& family, int kind);

// Whether the PLC's family writes part of the program while this PLC runs.
bool OffersPartDownload(const CPlc& plc);
