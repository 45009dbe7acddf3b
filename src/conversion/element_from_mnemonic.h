#pragma once
// Elements from instruction-list lines: the factory by mnemonic name, and the construction of one
// instruction's element with its operands, repeat flags, communication data, data type, address
// and part-protect mark from its line and the continuation lines after it.
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"

class CErrorList;
class CMnemonicList;
class CPlc;
class CRungElement;
class CSymbolTable;

// The coil type the factory makes for an instruction name (no suffix) and PLC; -1 when no class
// has that name or the class is not available.
int CoilTypeFromMnemonic(const std::string& name, CPlc* plc);
// A new element for the name, owned by the caller; null when no class has that name.
std::unique_ptr<CRungElement> newRungElementFromMnemonic(const std::string& name, TWinPoint position, CPlc* plc);

// Kvx function number (the F147 operand) to the coil type of its instruction class, -1 when no
// class has the number or the PLC's family has no function numbers (or there is no PLC).
int KvxCoilTypeFromFunctionNumber(const CPlc* plc, int functionNumber);
// Leading decimal digits of the text (0 when there are none).
int LeadingDecimal(const std::string& text);

// What building one instruction's element came to.
enum class TBuildOutcome {
    Built,        // element (or none for a structure instruction) and skip count set
    Stop,         // the conversion stops (a message may have been added)
    EndOfList,    // the conversion ends as at the end of the list
};

struct TBuildContext {
    const CMnemonicList* list = nullptr;
    CErrorList* errors = nullptr;
    CSymbolTable* symbols = nullptr;
    int partProtectAddress = -1;
    CPlc* plc = nullptr;
};

// Why a build stops, for the user (strings of the conversion's messages): a form that the lines
// after the name do not complete, and a function number that has no form.
inline constexpr int kWhyFormShort = 9948;
inline constexpr int kWhyNoFunction = 9949;

struct TBuiltElement {
    TBuildOutcome outcome = TBuildOutcome::Built;
    int why = 0;   // Stop and EndOfList: the string that says why
    std::unique_ptr<CRungElement> element;
    int skip = 0;
    bool partProtect = false;   // the element whose rung starts the protected part
};

// Builds the element of line index (name without suffix, structure code of the name).
TBuiltElement BuildElementFromMnemonicLine(const TBuildContext& context, int index, const std::string& name,
                                           int structureCode);

// The F147 form of a Kvx instruction: how many lines it occupies and its pair elements.
struct TFun147Form {
    TBuildOutcome outcome = TBuildOutcome::Built;
    int why = 0;   // Stop: the string that says why, of the function number
    int kvxCoilType = -1;
    int skip = 0;
    std::vector<std::unique_ptr<CRungElement>> pairs;
};
TFun147Form ReadFun147Form(const TBuildContext& context, int index, CRungElement* fun147);
