/*
 * Turns one macro element into the instruction lines of a complete request and reply exchange with
 * another PLC. AppendMnemonic derives the addresses, frame items and byte counts from the
 * operands, and Emit has a temporary element write each instruction into the shared list, so the
 * order of the Emit calls is the order of the lines. The read/write setting shapes both frames,
 * and the starting type decides whether restart logic is added. Both settings follow the
 * instruction record in the file, in the same order for reading and writing.
 */
#include "elements/basic/comm_macro.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "elements/basic/advanced_basic_factory.h"
#include "elements/basic/older_instruction.h"
#include "elements/operand_prefix.h"
#include "foundation/exceptions.h"
#include "foundation/file_stream.h"
#include "foundation/resource_strings.h"
#include "plc/operand.h"

using namespace older_instruction;

namespace {

// Coil types passed to MakeGeneratedElement. 1001, 1007 and 1008 are those of CNormallyOpen, CSet
// and CReset, so they have to change together.
enum : uint16_t {
    kContact = 1001,
    kSetCoil = 1007,
    kResetCoil = 1008,
    kSotUp = 1012,
    kTransmit = 1090,
    kReceive = 1091,
};

// Files before this version have no settings words.
constexpr uint8_t kSettingsVersion = 5;

// Operand positions, in the order in which the constructor fills them.
enum TMacroOperand { opPort = 0, opRunInput, opOwnRegister, opWordCount, opObjectRegister, opDone, opStatus };

// The format must take a string and then a long. The 64 spare characters hold the fixed part and
// the number, and snprintf cuts anything longer instead of overrunning the buffer.
std::string Format(const char* format, const std::string& text, long number)
{
    std::vector<char> buffer(text.size() + 64);
    std::snprintf(buffer.data(), buffer.size(), format, text.c_str(), number);
    return buffer.data();
}

std::string FormatNumber(const char* format, long number)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, number);
    return buffer;
}

// The operand n addresses further, as the operand class counts.
std::string Moved(const std::string& text, int n)
{
    COperand operand(text);
    operand.SetText(operand.GetIncrementedText(n));
    return operand.GetText();
}

std::string NormalForm(const std::string& text)
{
    return COperand(text).GetFormattedText();
}

// Makes one generated element, gives it its operands and items, and lets it write its lines.
void Emit(CMnemonicList* list, int coilType, TWinPoint at, const std::vector<std::string>& operands,
          const std::string& text, const std::vector<std::string>& items = {})
{
    // The element lives only for this call; what remains of it is the lines it adds to the list.
    std::unique_ptr<CRungElement> element = MakeGeneratedElement(coilType, at);
    if (!element)
        return;
    for (std::size_t i = 0; i < operands.size(); ++i)
        element->SetOperand(static_cast<int>(i), operands[i]);
    if (!items.empty()) {
        // Items the new element may start with are cleared first, so the frame holds just the
        // given texts.
        element->DestroyCommunicationDataContents();
        for (std::size_t i = 0; i < items.size(); ++i)
            element->SetCommunicationData(static_cast<int>(i), items[i]);
    }
    element->AppendMnemonic(list, text);
}

} // namespace

CComMacro::CComMacro(TWinPoint position) : CAdvancedInstruction(position)
{
    const std::string& stars = FiveStars();
    // The port starts as 1; the other six operands start as star placeholders.
    SetInitialOperands(*this, {"1", stars, stars, stars, stars, stars, stars});
}

bool CComMacro::ReadStream(uint8_t version, TFile& file)
{
    if (!CAdvancedInstruction::ReadStream(version, file))
        return false;
    // An older file ends its record here, and the settings are left untouched.
    if (version < kSettingsVersion)
        return true;
    uint16_t readWrite = 0;
    uint16_t startingType = 0;
    // Both words are read before either is stored, so a short read changes neither setting.
    if (!ReadStreamShort(readWrite, file) || !ReadStreamShort(startingType, file))
        return false;
    SetMacroReadWrite(readWrite);
    SetMacroStartingType(startingType);
    return true;
}

bool CComMacro::WriteStream(TFile& file) const
{
    if (!CAdvancedInstruction::WriteStream(file))
        return false;
    return WriteStreamShort(static_cast<uint16_t>(GetMacroReadWrite()), file) &&
           WriteStreamShort(static_cast<uint16_t>(GetMacroStartingType()), file);
}

std::string CComMacro::GetOperandPrompt(int n) const
{
    switch (n) {
    case 0: return GetOperandPrefix(opSource1);
    case 1: return IsWriting() ? "WriteFrom" : "ReadTo";
    case 2: return "Rep";
    case 3: return IsWriting() ? "To" : "From";
    case 4: return GetOperandPrefix(opDest1);
    default: return GetOperandPrefix(opDest2);
    }
}

int CComMacro::GetOperandFieldType(int n) const { return n == 0 ? 2 : 1; }

std::string CComMacro::GetCoilName() const
{
    return std::string("CW") + (IsWriting() ? "WT" : "RD") + (IsLevelStarted() ? "(LEV)" : "(SOT)");
}

std::string CComMacro::GetCoilDescription() const { return LoadResString(sidCommMacroDescription); }
uint16_t CComMacro::GetCoilType() const { return 1261; }
int CComMacro::GetHelpId() const { return 802; }
bool CComMacro::IsStandAloneCoil() const { return true; }

int CComMacro::GetRawMonitorType(int n) const
{
    switch (n) {
    case opRunInput:
    case opOwnRegister:
    case opObjectRegister:
    case opDone:
    case opStatus: return 3;
    default: return 0;
    }
}

bool CComMacro::AppendMnemonic(CMnemonicList* list, const std::string& text) const
{
    const TWinPoint at = GetInPos(0);
    const int x = at.x;
    const int y = at.y;
    const bool writing = IsWriting();
    const bool level = IsLevelStarted();

    const std::string words = GetOperand(opWordCount);
    // An empty word count means one word.
    const long n = words.empty() ? 1 : LeadingDigits(words);
    const std::string port = GetOperand(opPort);
    const std::string runInput = GetOperand(opRunInput);
    const std::string done = GetOperand(opDone);
    const std::string status = GetOperand(opStatus);
    // The macro uses more addresses than its operands name: done is for the transmit, done+1 for
    // the receive and done+2 for the level restart, while the receive status lies two past the
    // transmit status.
    const std::string doneNext = Moved(done, 1);
    const std::string doneBusy = Moved(done, 2);
    const std::string statusReply = Moved(status, 2);
    const std::string ownRegister = NormalForm(GetOperand(opOwnRegister));
    const std::string objectRegister = NormalForm(GetOperand(opObjectRegister));
    // n registers, binary to ASCII, four digits each
    const std::string variable = Format("<%s A4 %02ld>", ownRegister, n);
    const std::string blockCheck = "[BCC XA2 01]";

    Emit(list, kContact, TWinPoint(x, y), {runInput}, "LOD");
    Emit(list, kSotUp, TWinPoint(x + 1, y), {}, text);
    // The restart bit joins after the pulse instruction, so it can start an exchange without a new
    // pulse from the run input.
    if (level)
        Emit(list, kContact, TWinPoint(x, y + 1), {doneBusy}, "OR");

    // The length field counts bytes in hexadecimal, two per word: 8 words give "10".
    std::vector<std::string> request = {"'05'", writing ? "\"FF0W\"" : "\"FF0R\"", "\"" + objectRegister + "\"",
                                        FormatNumber("\"%02lX\"", 2 * n)};
    if (writing)
        request.push_back(variable);
    // The block check follows the data it covers and precedes the closing byte, so a write's
    // variable has to be added before it.
    request.push_back(blockCheck);
    request.push_back("'0D'");
    // The byte count must match the items: 1 + 4 + 5 + 2 + 2 + 1 = 15 with a five-character
    // register. A write adds four digits per word, so 10 words give 55.
    Emit(list, kTransmit, TWinPoint(x + 2, y),
         {port, writing ? FormatNumber("%ld", 4 * n + 15) : "15", done, status}, text, request);

    std::vector<std::string> reply = {"'06'", "#SKIP 03#"};
    if (!writing)
        reply.push_back(variable);
    reply.push_back(blockCheck);
    reply.push_back("'0D'");
    // The reply is counted the same way: 1 + 3 skipped + 2 + 1 = 7, plus four digits per word on a
    // read, so 10 words give 47.
    Emit(list, kReceive, TWinPoint(x + 2, y + 1),
         {port, writing ? "7" : FormatNumber("%ld", 4 * n + 7), doneNext, statusReply}, text, reply);

    // A started exchange clears the restart bit. Once the receive is done and the run input is
    // still on, the last rung clears the receive's done bit and sets the restart bit again. That
    // set has to come after the reset, so that the bit survives until the next scan.
    if (level) {
        Emit(list, kResetCoil, TWinPoint(x, y + 1), {doneBusy}, "OR");
        Emit(list, kContact, TWinPoint(x, y + 3), {doneNext}, "LOD");
        Emit(list, kContact, TWinPoint(x + 1, y + 3), {runInput}, "AND");
        Emit(list, kResetCoil, TWinPoint(x + 2, y + 3), {doneNext}, "OR");
        Emit(list, kSetCoil, TWinPoint(x + 2, y + 4), {doneBusy}, "OR");
    }
    return true;
}

bool CComMacro::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TComMacro", owner, symbols, ladder, coilType);
}
