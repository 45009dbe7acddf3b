#include "doc_test_support.h"

#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "elements/element_registry.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "platform/system/message_box.h"
#include "support/scripted_message_boxes.h"

namespace doc_test {

namespace {

// The entry with kCoilTableEnd closes the table, so new rows go above it.
const CoilTableEntry kCoils[] = {
    {1, 1001, 1, 0, 0},    {2, 1002, 1, 0, 0},    {3, 1003, 2, 0, 0},    {4, 1004, 2, 0, 0},
    {5, 1011, 3, 0, 0},    {6, 1012, 3, 0, 0},    {7, 1013, 3, 0, 0},    {8, 1014, 4, 0, 0},
    {9, 1019, 6, 0, 0},    {10, 1022, 6, 0, 0},   {11, 1023, 7, 0, 0},   {12, 1132, 50, 0, 0},
    {13, 1030, 8, 0, 0},   {14, 1121, 9, 0, 0},   {kCoilTableEnd, 0, 0, 0, 0},
};

class TNumberOperand : public COperand {
public:
    explicit TNumberOperand(int number) : number_(number) {}
    int GetNumber() const override { return number_; }

private:
    int number_;
};

// Holds null until a TDocEnvironment is constructed and again after it is destroyed. MessageBoxes
// dereferences it unchecked, so calling that outside an environment's life is undefined.
std::unique_ptr<TScriptedMessageBoxes>& Boxes()
{
    static std::unique_ptr<TScriptedMessageBoxes> boxes;
    return boxes;
}

} // namespace

TScriptedMessageBoxes& MessageBoxes() { return *Boxes(); }

TDocPlc::TDocPlc() { UseCoilTable(kCoils); }

void TDocPlc::InitializeFunctionAreaSettings(CByteArray* area)
{
    area->resize(static_cast<std::size_t>(functionAreaSize));
    for (int i = 0; i < functionAreaSize; ++i)
        (*area)[static_cast<std::size_t>(i)] = static_cast<uint8_t>(0x40 + i);
}

// Low byte first: a size of 4000 (0x0FA0) is stored as 0xA0, 0x0F. Bits above the sixteenth are
// dropped.
void TDocPlc::SetCodeFileSize(CByteArray& code, long size)
{
    if (code.size() < 2)
        code.resize(2);
    code[0] = static_cast<uint8_t>(size & 0xFF);
    code[1] = static_cast<uint8_t>((size >> 8) & 0xFF);
}

// Stops at the shorter of size and the image, so a size beyond the image adds nothing. The sum is
// stored low byte first and modulo 65536: bytes 0xFF and 0x02 add up to 0x101 and give 0x01, 0x01.
void TDocPlc::SetCrccOrSumcheckCode(CByteArray& code, CByteArray& second, long size)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < code.size() && static_cast<long>(i) < size; ++i)
        sum += code[i];
    second = {static_cast<uint8_t>(sum & 0xFF), static_cast<uint8_t>((sum >> 8) & 0xFF)};
}

int TDocPlc::ConvertMnemonicToMachineCode(CMnemonicList* list, CSymbolTable*, CLadder*)
{
    if (throwOnMachineCode)
        throw std::runtime_error("machine code failed");
    for (std::size_t i = 0; i < list->size(); ++i) {
        CMnemonic* line = (*list)[i];
        bool end = line->GetMnemonic() == "END";
        line->SetNumberOfBytes(2);
        line->SetMachineCode(0, end ? 0xEE : static_cast<uint8_t>(i));
        line->SetMachineCode(1, 0x12);
    }
    return 1;
}

std::unique_ptr<COperand> TDocPlc::LookupAllocationNumber(const ITagLookup*, const std::string& operand)
{
    // atoi yields 0 for an operand that does not start with a number, so such labels all share
    // number 0.
    return std::make_unique<TNumberOperand>(std::atoi(operand.c_str()));
}

bool ConvertRungForTest(CRung& rung, CSymbolTable*, CLadder&)
{
    auto list = std::make_unique<CMnemonicList>();
    for (int k = 0; k < rung.GetItemsInContainer(); ++k) {
        const CRungElement* e = rung[k];
        int t = e->GetCoilType();
        // These types yield no instruction; 1016 is the filler FillRung lays and 1036 the left
        // rail. A rung holding nothing else still gets a list, an empty one.
        if ((t >= 1015 && t <= 1018) || (t >= 1035 && t <= 1037))
            continue;
        list->Add(std::make_unique<CMnemonic>(e->GetInPos(), e->GetCoilName(), e->nOperands() ? e->GetOperand(0) : ""));
    }
    rung.SetMnemonicList(std::move(list));
    return true;
}

// Keep one environment at a time: a second one replaces the first one's boxes, and whichever is
// destroyed first leaves the holder empty.
TDocEnvironment::TDocEnvironment()
{
    SetRungConverter(&ConvertRungForTest);
    Boxes() = std::make_unique<TScriptedMessageBoxes>();
}

TDocEnvironment::~TDocEnvironment()
{
    SetRungConverter(nullptr);
    Boxes().reset();
}

void FillRung(CLadder&, CRung& rung, const std::vector<TElementSpec>& elements)
{
    int railColumn = rung.GetLadderColumns();
    int column = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const TElementSpec& spec = elements[i];
        bool last = i + 1 == elements.size();
        std::unique_ptr<CRungElement> e = MakeRungElement(static_cast<uint16_t>(spec.coilType), TWinPoint(0, 0));
        if (!e)
            throw std::runtime_error("no element class for coil type " + std::to_string(spec.coilType));
        int width = e->Size().width;
        // An output in last place is pushed against the rail, other elements follow directly. With
        // the rail at column 8, a contact and a coil of width 1 land at columns 0 and 7, and the
        // loop below fills columns 1 to 6.
        int at = last && e->ShouldPlaceNextToRPR() ? railColumn - width : column;
        for (; column < at; ++column)
            rung.AddRungElement(MakeRungElement(1016, TWinPoint(column, 0)));
        e->SetInPos(TWinPoint(at, 0));
        for (std::size_t n = 0; n < spec.operands.size(); ++n)
            e->SetOperand(static_cast<int>(n), spec.operands[n]);
        if (!rung.AddRungElement(std::move(e)))
            throw std::runtime_error("element refused");
        column = at + width;
    }
}

// Takes ownership of the raw pointer, so it must come from new and the caller must not delete it.
std::unique_ptr<CLadder> MakeLadder(CPlc* plc, const std::vector<std::vector<TElementSpec>>& rungs)
{
    return MakeLadder(std::unique_ptr<CPlc>(plc), rungs);
}

std::unique_ptr<CLadder> MakeLadder(std::unique_ptr<CPlc> plc, const std::vector<std::vector<TElementSpec>>& rungs)
{
    auto params = std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini"));
    params->SetRprColumn(8);
    params->SetRprFixed(true);
    auto ladder = std::make_unique<CLadder>(std::move(params));
    ladder->SetPlc(std::move(plc));
    ladder->InitializeFunctionAreaSettings();
    for (std::size_t r = 0; r < rungs.size(); ++r) {
        // A new document already has its first rung, so three entries append two.
        if (r > 0)
            ladder->AppendRung();
        CRung* rung = ladder->GetRung(static_cast<unsigned short>(r));
        FillRung(*ladder, *rung, rungs[r]);
    }
    ladder->SetCurrentRung(0);
    ladder->RecalculateRungStartPixels();
    return ladder;
}

std::vector<TEntry> Entries(const CLadder& doc)
{
    std::vector<TEntry> out;
    for (int r = 0; r < doc.GetItemsInContainer(); ++r) {
        const CErrorList& list = *doc.ItemAt(r)->GetErrorList();
        for (std::size_t i = 0; i < list.Count(); ++i)
            out.push_back({list[i].GetRung(), list[i].GetColumn(), list[i].GetLine(), list[i].GetHelpContext(),
                           list[i].GetText(), list[i].IsError()});
    }
    return out;
}

std::string Describe(const std::vector<TEntry>& entries)
{
    std::string text;
    for (const TEntry& e : entries)
        text += "rung " + std::to_string(e.rung) + " (" + std::to_string(e.column) + "," + std::to_string(e.line) +
                ") " + (e.error ? "error " : "warning ") + e.text + "\n";
    return text;
}

::testing::AssertionResult SameBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual)
{
    // Ends as the length of the common prefix. If one file is a prefix of the other, the
    // difference is reported at the shorter length: 3 bytes against 5 fail at byte 3.
    std::size_t same = 0;
    while (same < expected.size() && same < actual.size() && expected[same] == actual[same])
        ++same;
    if (same == expected.size() && same == actual.size())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "first difference at byte " << same << " of " << expected.size()
                                         << " (the other has " << actual.size() << ")";
}

} // namespace doc_test
