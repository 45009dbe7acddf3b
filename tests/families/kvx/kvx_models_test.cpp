// The Kvx models: identities, instruction tables, operand classes, function-area defaults and
// items, the field checks of their dialogs, the Pellic's settings file and start relays.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_model_operands.h"
#include "families/kvx/kvx_models.h"
#include "platform/system/message_box.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/temp_folder.h"
#include "support/scripted_message_boxes.h"

namespace {

// Checks the model classes through tables of expected values, without a simulated PLC. kModels
// holds one row for each model, and the identity and instruction tests walk it, making a fresh
// object from each row's factory. The operand tests put the same texts through three operand
// classes, and the function-area tests set single bytes of a 118-byte block and compare the
// formatted items. A scripted subclass stands in for the line in the start relay test, and a form
// with one edit field and scripted message boxes serves the field checks.
struct TModel {
    const char* name;
    std::unique_ptr<CKvxSeriesPlc> (*make)();
    const char* help;
    int menu;
    // Expected in byte 16 of the function area, from which GetPlcType tells the models apart.
    int code;
    long maximum;
    // Whether the object must cast to CJorvanC. It is true for JorvanD as well, which derives from
    // that class.
    bool jorvanC;
    bool pellic;
    // How many names the walk from GetFirstCoilName to the empty name must give.
    int rows;
};

// The order of the rows matters: InstructionTablesFollowTheModel picks models by index, with 2 for
// QXB, 3 for QXC and 5 for Pellic. The lambdas capture nothing, which lets them convert to plain
// function pointers.
const TModel kModels[] = {
    {"Tamsel", []() -> std::unique_ptr<CKvxSeriesPlc> { return NewTamsel(); }, "JorvanA.hlp", 5136, 3, 8192, false, false, 77},
    {"Jorvan (QXA)", []() -> std::unique_ptr<CKvxSeriesPlc> { return NewJorvanA(); }, "JorvanA.hlp", 5136, 6, 8192, false, false, 77},
    {"Jorvan (QXB)", []() -> std::unique_ptr<CKvxSeriesPlc> { return NewJorvanB(); }, "JorvanA.hlp", 5137, 5, 8192, false, false, 83},
    {"Jorvan (QXC)", []() -> std::unique_ptr<CKvxSeriesPlc> { return NewJorvanC(); }, "JorvanC.hlp", 5138, 17, 8192, true, false, 140},
    {"Jorvan (QXD)", []() -> std::unique_ptr<CKvxSeriesPlc> { return NewJorvanD(); }, "JorvanC.hlp", 5138, 19, 16264, true, false, 140},
    {"Pellic", []() -> std::unique_ptr<CKvxSeriesPlc> { return NewPellic(); }, "pellic.hlp", 5132, 4, 2048, false, true, 19},
};

// The PLC object keeps the place in its table between calls, so the walk needs a non-const
// reference and must begin with GetFirstCoilName. An empty name marks the end.
int CountRows(CPlc& plc)
{
    int rows = 0;
    for (std::string name = plc.GetFirstCoilName(); !name.empty(); name = plc.GetNextCoilName())
        ++rows;
    return rows;
}

// The lists end with a 0 that is not counted. A null list counts as empty, so a model without a
// toolbar gives 0 too.
int ListLength(const int* list)
{
    int n = 0;
    while (list && list[n] != 0)
        ++n;
    return n;
}

TEST(KvxModels, IdentitiesOfTheSixModels)
{
    for (const TModel& m : kModels) {
        std::unique_ptr<CKvxSeriesPlc> plc = m.make();
        EXPECT_EQ(plc->GetPlcName(), m.name);
        EXPECT_EQ(plc->GetHelpFileName(), m.help) << m.name;
        EXPECT_EQ(plc->GetRightMouseMenuId(), m.menu) << m.name;
        EXPECT_EQ(plc->GetMaximumCodeFileSizeInByte(), m.maximum) << m.name;
        EXPECT_EQ(dynamic_cast<CJorvanC*>(plc.get()) != nullptr, m.jorvanC) << m.name;
        EXPECT_EQ(dynamic_cast<CPellic*>(plc.get()) != nullptr, m.pellic) << m.name;
        EXPECT_EQ(CountRows(*plc), m.rows) << m.name;
        EXPECT_EQ(ListLength(plc->GetBasicInstructionButtonList()), 18) << m.name;
        EXPECT_EQ(plc->GetMaxDeviceNumber(), 255) << m.name;
        // The block starts with the wrong size and filled with 0xEE, so a byte the method failed
        // to set would show up below.
        CByteArray area(200, 0xEE);
        plc->InitializeFunctionAreaSettings(&area);
        ASSERT_EQ(area.size(), 118u) << m.name;
        // Every model's block: zeros but for the capacity and the model.
        for (std::size_t i = 0; i < area.size(); ++i) {
            // Bytes 2 and 3 hold 0x07 and 0xFE, which is 2046 with the high byte first; byte 15
            // holds the mark 0x80 that GetPlcType needs before it trusts the model code in byte
            // 16.
            const int expected = i == 2 ? 0x07 : i == 3 ? 0xFE : i == 15 ? 0x80 : i == 16 ? m.code : 0;
            EXPECT_EQ(area[i], expected) << m.name << " byte " << i;
        }
        EXPECT_EQ(plc->GetPlcType(&area), m.name);
    }
    // The class tree.
    std::unique_ptr<CPlc> tamsel(NewTamsel()), jorvanB(NewJorvanB()), jorvanD(NewJorvanD());
    // Tamsel and JorvanB derive from CJorvanA, and JorvanD from CJorvanC, so an override in one of
    // those bases can change a derived model too.
    EXPECT_NE(dynamic_cast<CJorvanA*>(tamsel.get()), nullptr);
    EXPECT_NE(dynamic_cast<CJorvanA*>(jorvanB.get()), nullptr);
    EXPECT_NE(dynamic_cast<CJorvanC*>(jorvanD.get()), nullptr);
    // Toolbars of the advanced instructions.
    std::unique_ptr<CPlc> jorvanA(NewJorvanA()), jorvanC(NewJorvanC()), pellic(NewPellic());
    const int* a = jorvanA->GetAdvancedInstructionButtonList();
    EXPECT_EQ(ListLength(a), 30);
    EXPECT_EQ(a[0], 5684);
    EXPECT_EQ(a[29], 5622);
    const int* c = jorvanD->GetAdvancedInstructionButtonList();
    // Asserted, not just expected, because the lines below read up to index 63 and would run past
    // a shorter list.
    ASSERT_EQ(ListLength(c), 64);
    EXPECT_EQ(c[0], 5685);
    EXPECT_EQ(c[31], 5654);
    EXPECT_EQ(c[32], 5574);
    EXPECT_EQ(c[33], 5653);
    EXPECT_EQ(c[63], 5622);
    for (int i = 0; i < 64; ++i)
        EXPECT_NE(c[i], 5633);
    // Pellic has no advanced instructions to offer and answers null, so a caller must test the
    // pointer before it reads the list.
    EXPECT_EQ(pellic->GetAdvancedInstructionButtonList(), nullptr);
    const int* basic = pellic->GetBasicInstructionButtonList();
    EXPECT_EQ(basic[0], 5552);
    EXPECT_EQ(basic[17], 5526);
}

TEST(KvxModels, ThePlainClassNamesTheModelOfABlock)
{
    CKvxSeriesPlc plc;
    EXPECT_EQ(plc.GetPlcName(), "Kvx-Series PLC");
    EXPECT_EQ(plc.GetHelpFileName(), "");
    EXPECT_EQ(plc.GetPlcDetailString(), "");
    EXPECT_EQ(plc.GetRungCommentMaximumChars(), 48);
    EXPECT_EQ(plc.GetMnemonicToLadderProgramName(), "KESDRO.EXE");
    EXPECT_EQ(plc.GetMaximumCodeFileSizeInByte(), 8192);
    EXPECT_EQ(plc.FunctionAreaSettings(nullptr, nullptr), 1);
    EXPECT_NE(plc.PLCHardwareSettings(nullptr, nullptr), 1);
    // GetPlcType names a model only if byte 15 is 0x80 and byte 16 holds a known code; otherwise
    // it falls back to "Jorvan (QXC)". So 0x80 with 3 gives Tamsel, while 0x80 with 99 and 0x81
    // with 3 both give the fallback.
    CByteArray zero(118, 0);
    EXPECT_EQ(plc.GetPlcType(&zero), "Jorvan (QXC)");
    zero[15] = 0x80;
    zero[16] = 99;
    EXPECT_EQ(plc.GetPlcType(&zero), "Jorvan (QXC)");
    zero[16] = 3;
    EXPECT_EQ(plc.GetPlcType(&zero), "Tamsel");
    zero[15] = 0x81;
    EXPECT_EQ(plc.GetPlcType(&zero), "Jorvan (QXC)");
    // The 0xAA filling shows that storing the device number also clears bytes 110 and 111 and does
    // not rely on zeros being there.
    CByteArray area(118, 0xAA);
    plc.SetFunctionAreaDeviceNumber(&area, 7);
    EXPECT_EQ(area[110], 0);
    EXPECT_EQ(area[111], 0);
    EXPECT_EQ(area[112], 7);
    EXPECT_EQ(plc.GetFunctionAreaDeviceNumber(&area), 7);
    EXPECT_EQ(plc.GetFunctionAreaDeviceNumber(nullptr), 0);
    plc.SetFunctionAreaDeviceNumber(nullptr, 7);   // nothing to write into
    // A Kvx PLC keeps device numbers up to 255.
    plc.SetDeviceNumber(200);
    EXPECT_EQ(plc.GetDeviceNumber(), 200);
    plc.SetDeviceNumber(255);
    EXPECT_EQ(plc.GetDeviceNumber(), 255);
    EXPECT_EQ(plc.LookupAllocationNumber(nullptr, ""), nullptr);
}

TEST(KvxModels, GenericCoilCodes)
{
    CKvxSeriesPlc plc;
    // The index is the kind and the entry its coil code. The mapping cannot be reversed: kinds 22
    // and 23 both give 1007, 24 and 25 both give 1008, and 1049 answers for several kinds.
    const int table[32] = {1000, 1016, 1018, 1015, 1009, 1010, 1005, 1006, 1014, 1011, 1049, 1026, 1027, 1001, 1002, 1019,
                           1023, 1024, 1025, 1049, 1049, 1003, 1007, 1007, 1008, 1008, 1049, 1049, 1049, 1049, 1049, 1017};
    for (unsigned short kind = 0; kind < 32; ++kind)
        EXPECT_EQ(plc.GetGenericCoilCode(kind), table[kind]) << kind;
    // 32 is the first kind past the table and 0xFFFF the largest an unsigned short can hold; both
    // must get 1049 and not read beyond the end.
    EXPECT_EQ(plc.GetGenericCoilCode(32), 1049);
    EXPECT_EQ(plc.GetGenericCoilCode(0xFFFF), 1049);
}

TEST(KvxModels, InstructionTablesFollowTheModel)
{
    std::unique_ptr<CKvxSeriesPlc> models[6];
    for (int i = 0; i < 6; ++i)
        models[i] = kModels[i].make();
    // The index is the row in kModels, so the expected flags can be read from the same row.
    auto valid = [&](int i, unsigned coil) { return models[i]->IsValidInstructionCode(coil); };
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(valid(i, 1019)) << kModels[i].name;                 // TIM
        EXPECT_EQ(valid(i, 1030), !kModels[i].pellic) << kModels[i].name;   // F147
        // Only row 2, JorvanB, knows this code; JorvanA and Tamsel, its nearest relatives, must
        // refuse it.
        EXPECT_EQ(valid(i, 1262), i == 2) << kModels[i].name;              // CLKST
        EXPECT_EQ(valid(i, 1255), kModels[i].jorvanC) << kModels[i].name;  // KXNWR
    }
    // The order the models list their instructions in.
    CPlc& jorvanC = *models[3];
    std::vector<std::string> names;
    for (std::string n = jorvanC.GetFirstCoilName(); !n.empty(); n = jorvanC.GetNextCoilName())
        names.push_back(n);
    // Stops the test on a wrong count, since names[139] below would otherwise read past the end.
    ASSERT_EQ(names.size(), 140u);
    EXPECT_EQ(names[0], "A");
    // Rows 0 to 18 come before the first F instruction, which makes 19 rows, the same number as
    // Pellic has in total.
    EXPECT_EQ(names[18], "CC>=");
    EXPECT_EQ(names[19], "F147");
    EXPECT_EQ(names[21], "JNOP");
    EXPECT_EQ(names[139], "KXNBW");
    EXPECT_EQ(jorvanC.CoilIdFromCoilName("WGE"), 1161u);
    EXPECT_EQ(jorvanC.GetHelpId(1141u), 1016);   // JCMP
    CPlc& jorvanB = *models[2];
    std::string last;
    // Each pass overwrites the name, so the last one before the empty name remains.
    for (std::string n = jorvanB.GetFirstCoilName(); !n.empty(); n = jorvanB.GetNextCoilName())
        last = n;
    EXPECT_EQ(last, "UPRWP");
    // The rows of the basic instructions hold what their element classes report.
    for (int i : {0, 3, 5}) {
        CPlc& plc = *models[i];
        for (unsigned coil : {1001u, 1002u, 1003u, 1005u, 1006u, 1007u, 1008u, 1009u, 1010u, 1011u, 1014u, 1019u,
                              1023u, 1024u, 1025u, 1026u, 1027u, 1033u, 1034u}) {
            // The name, help id and description exist twice, in the model's table and in the
            // element class. A change to one of them has to be made in the other as well, or the
            // comparisons below fail.
            std::unique_ptr<CRungElement> e = MakeRungElement(static_cast<int>(coil), TWinPoint(0, 0));
            ASSERT_TRUE(e) << coil;
            EXPECT_EQ(plc.CoilNameFromCoilId(coil), e->GetCoilName()) << coil;
            EXPECT_EQ(plc.GetHelpId(coil), e->GetHelpId()) << coil;
            EXPECT_EQ(plc.GetCoilDescription(coil), e->GetCoilDescription()) << coil;
        }
    }
    CKvxSeriesPlc plain;
    // The plain class has no instruction table and refuses even 1016, which JorvanC accepts below.
    for (unsigned coil : {1000u, 1016u, 1001u, 1019u, 1030u, 1141u, 1255u})
        EXPECT_FALSE(plain.IsValidInstructionCode(coil)) << coil;
    EXPECT_TRUE(models[3]->IsValidInstructionCode(1016));   // a model's rungs hold lines
}

// The model operand classes: (text, JorvanA, JorvanC, Pellic with its module 6), "" for valid.
TEST(KvxModelOperands, EachClassAcceptsItsModelsNumbers)
{
    const std::string not236 = "Allocation number '%s' is not valid for the selected PLC";
    // Works on a copy, so the text with its "%s" stays intact for the next call.
    auto notValid = [&](const std::string& text) {
        std::string m = not236;
        return m.replace(m.find("%s"), 2, text);
    };
    const std::string sym = "Symbolic structure is not correct";
    // The rows mostly sit on either side of a limit. I157 is 15 * 8 + 7 = 127, the last input
    // JorvanA takes, while JorvanC goes on to I317, which is 255. 4294967296 is 2 to the power of
    // 32, one more than a DWORD holds. The limits are not always a single top value: C47 is
    // refused by all three classes although JorvanC accepts C46 and C48, and JorvanC refuses D1000
    // but takes D3071.
    const struct {
        const char* text;
        std::string a, c, p;
    } cases[] = {
        {"", "Allocation number is not assigned", "Allocation number is not assigned", "Allocation number is not assigned"},
        {"#", sym, "Allocation number is not assigned", sym},
        {"+", sym, "", sym},
        {"(", sym, "", sym},
        {"123", "", "", ""},
        {"12A", "Integer operand is not all integers", "Integer operand is not all integers", "Integer operand is not all integers"},
        {"4294967296", "Integer operand is out of DWORD range", "Integer operand is out of DWORD range",
         "Integer operand is out of DWORD range"},
        {"#12", sym, "Integer operand is out of DWORD range", sym},
        {"X10", "Unknown allocation number type character 'X'", "Unknown allocation number type character 'X'",
         "Unknown allocation number type character 'X'"},
        {"I18", "Allocation number must be octal", "Allocation number must be octal", "Allocation number must be octal"},
        {"I157", "", "", notValid("I157")},
        {"I160", notValid("I160"), "", notValid("I160")},
        {"I317", notValid("I317"), "", notValid("I317")},
        {"I7", "", "", ""},
        {"I10", "", "", ""},
        {"Q17", "", "", ""},
        {"Q6", "", "", notValid("Q6")},
        {"Q320", notValid("Q320"), notValid("Q320"), notValid("Q320")},
        {"M297", "", "", ""},
        {"M300", "", "", ""},
        {"M637", "", "", notValid("M637")},
        {"M640", notValid("M640"), "", notValid("M640")},
        {"M1317", notValid("M1317"), "", notValid("M1317")},
        {"C46", "", "", ""},
        {"C47", notValid("C47"), notValid("C47"), notValid("C47")},
        {"C48", notValid("C48"), "", notValid("C48")},
        {"C102", notValid("C102"), "", notValid("C102")},
        {"T79", "", "", ""},
        {"T80", notValid("T80"), "", notValid("T80")},
        {"T255", notValid("T255"), "", notValid("T255")},
        {"R127", "", "", ""},
        {"R223", notValid("R223"), "", notValid("R223")},
        {"D399", "", "", notValid("D399")},
        {"D400", notValid("D400"), "", notValid("D400")},
        {"D999", notValid("D999"), "", notValid("D999")},
        {"D1000", notValid("D1000"), notValid("D1000"), notValid("D1000")},
        {"D3071", notValid("D3071"), "", notValid("D3071")},
        {"#D10", "", "", notValid("#D10")},
        // The number of an indirect operand is read after the letter: "#D500" is D500.
        {"#D500", notValid("#D500"), "", notValid("#D500")},
        {"H79", "", "", notValid("H79")},
        {"F69", notValid("F69"), notValid("F69"), notValid("F69")},
        {"F85", "", "", notValid("F85")},
    };
    for (const auto& c : cases) {
        CJorvanAOperand a(c.text);
        CJorvanCOperand jc(c.text);
        CPellicOperand p(c.text);
        // The message is read only for a refused operand, so "" in the table stands for
        // acceptance.
        EXPECT_EQ(a.IsValid() ? "" : a.GetErrorMessage(), c.a) << "JorvanA " << c.text;
        EXPECT_EQ(jc.IsValid() ? "" : jc.GetErrorMessage(), c.c) << "JorvanC " << c.text;
        EXPECT_EQ(p.IsValid() ? "" : p.GetErrorMessage(), c.p) << "Pellic " << c.text;
    }
}

TEST(KvxModelOperands, PellicInputsAndOutputsFollowTheExpansionModule)
{
    // Module 3 adds I10 to I13 and module 4 adds Q10 to Q12, so I14 and Q13 are the first numbers
    // refused. Module 0 still accepts I17. An unknown module such as 9 refuses I10 but keeps Q5,
    // which needs no expansion.
    const struct {
        int module;
        const char* text;
        bool valid;
    } cases[] = {
        {1, "I7", true},   {1, "I10", false}, {1, "Q10", false}, {3, "I13", true},  {3, "I14", false},
        {3, "Q10", false}, {4, "Q12", true},  {4, "Q13", false}, {4, "I10", false}, {6, "I17", true},
        {6, "Q17", true},  {6, "I20", false}, {2, "Q15", true},  {2, "Q16", false}, {0, "I17", true},
        {9, "I10", false}, {9, "Q5", true},
    };
    for (const auto& c : cases) {
        CPellicOperand o(c.text);
        EXPECT_EQ(o.CheckOperandForModel(static_cast<uint8_t>(c.module)), c.valid) << c.module << " " << c.text;
        // The check also stores its answer in the operand, so the flag and the return value must
        // agree.
        EXPECT_EQ(o.GetValidFlag() != 0, c.valid) << c.module << " " << c.text;
    }
    std::unique_ptr<CPellic> pellic(NewPellic());
    EXPECT_TRUE(pellic->IsAllocationNumberValid("Q17"));
    // The PLC object judges by the module set at the time: Q17 passes under the initial 6 and
    // fails once the module is 1.
    pellic->SetExpansionModule(1);
    EXPECT_FALSE(pellic->IsAllocationNumberValid("Q17"));
    std::string error;
    // The lookup hands back an operand even for a number the module does not have, and the caller
    // owns it. Validity is a separate question, put by the call below, which also fills in the
    // message.
    std::unique_ptr<COperand> q10(pellic->LookupAllocationNumber(nullptr, "Q10"));
    EXPECT_FALSE(pellic->IsAllocationNumberValid(q10.get(), error));
    EXPECT_EQ(error, "Allocation number 'Q10' is not valid for the selected PLC");
}

TEST(KvxModelOperands, UpperSpecialRelays)
{
    for (const char* text : {"M314", "M317"}) {
        EXPECT_TRUE(CJorvanAOperand(text).IsHighSpecialInternalRelay()) << text;
        EXPECT_TRUE(CJorvanCOperand(text).IsHighSpecialInternalRelay()) << text;
        EXPECT_TRUE(CPellicOperand(text).IsHighSpecialInternalRelay()) << text;
    }
    // For Pellic the upper special relays are not one unbroken range: M200 and M297 belong to
    // them, M313 does not, and M314 does again.
    for (const char* text : {"M200", "M297"}) {
        EXPECT_FALSE(CJorvanAOperand(text).IsHighSpecialInternalRelay()) << text;
        EXPECT_FALSE(CJorvanCOperand(text).IsHighSpecialInternalRelay()) << text;
        EXPECT_TRUE(CPellicOperand(text).IsHighSpecialInternalRelay()) << text;
    }
    EXPECT_FALSE(CPellicOperand("M313").IsHighSpecialInternalRelay());
}

TEST(KvxModels, PellicModulesAndSettingsFile)
{
    std::unique_ptr<CPellic> pellic(NewPellic());
    EXPECT_EQ(pellic->GetExpansionModule(), 6);
    EXPECT_EQ(pellic->GetPlcDetailString(), "Serial I/O");
    // Indexed by module code. Codes 0 and 8 lie outside the named modules 1 to 7 and give
    // "Unknown".
    const char* names[] = {"Unknown", "None", "8-in 6-out", "4-in", "3-out", "2-in 2-out", "Serial I/O", "Analog Timer",
                           "Unknown"};
    for (int code = 0; code <= 8; ++code)
        EXPECT_EQ(pellic->GetExpansionModuleName(code), names[code]) << code;

    TTempFolder folder;
    auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the path is handed to ReadSettings.
        std::ofstream(folder.File(name)) << text;
        return folder.File(name);
    };
    // Moves the module away from its initial 6, so that the 6 read from the file below is a
    // visible change.
    pellic->SetExpansionModule(1);
    // The project's settings file, under the name the document gives (its own exact name).
    write("plant.ini", "[PLC Configuration]\nExpansion Module=Serial I/O\n[Preferences]\nCOM Port=COM3\n");
    pellic->ReadSettings(folder.File("plant.ini"));
    EXPECT_EQ(pellic->GetExpansionModule(), 6);
    // Ports count from zero, so COM3 is 2.
    EXPECT_EQ(pellic->GetComPort(), 2);
    // An unknown name leaves the module as it was, here 6 from the file before, whereas the port
    // goes back to its default because this file has no entry for it.
    pellic->ReadSettings(write("lower.ini", "[PLC Configuration]\nExpansion Module=serial i/o\n"));
    EXPECT_EQ(pellic->GetExpansionModule(), 6);   // a name in other case selects nothing
    EXPECT_EQ(pellic->GetComPort(), 0);            // the default COM1
    pellic->ReadSettings(write("four.ini", "[PLC Configuration]\nExpansion Module=4-in\n"));
    EXPECT_EQ(pellic->GetExpansionModule(), 3);
    // Unlike an unknown name, a missing file does change the module: it goes from 3 to 1.
    pellic->ReadSettings(folder.File("missing.ini"));
    EXPECT_EQ(pellic->GetExpansionModule(), 1);   // "None"

    CByteArray block(118, 0);
    pellic->SetPlcType(&block);
    EXPECT_EQ(block[16], 4);
    pellic->SetPlcType(nullptr);
    // The hardware settings are a single byte here, and parsing takes it as the module code. The
    // module was 1 before, so 3 can only come from this byte.
    pellic->GetHardwareSettingsData()->assign(1, 3);
    pellic->ParseHardwareSettingsData();
    EXPECT_EQ(pellic->GetExpansionModule(), 3);
}

// A Pellic whose relay byte and bit writes come from a script instead of the line.
class TScriptedPellic : public CPellic {
public:
    // Returned by each scripted read; -1 plays a failed one.
    int readResult = 1;
    uint8_t byte = 0;
    // Results for the coming writes, used up from the front. Once the list is empty, each write
    // succeeds with 1.
    std::vector<int> writeResults;
    // Reads and writes in the order of the calls, so a test can check their sequence as well as
    // their number.
    std::vector<std::string> writes;

    int ReadOperandByte(unsigned char& value, const COperand& operand) override
    {
        writes.push_back("read " + operand.GetText());
        // The byte is handed over even when readResult is a failure, so the code under test has to
        // go by the return value.
        value = byte;
        return readResult;
    }
    int WriteOneBitOperand(COperand operand, unsigned short on) override
    {
        writes.push_back(operand.GetText() + (on ? " on" : " off"));
        // Copied before the erase, which would leave a reference to the front element dangling.
        const int r = writeResults.empty() ? 1 : writeResults.front();
        if (!writeResults.empty())
            writeResults.erase(writeResults.begin());
        return r;
    }
};

TEST(KvxModels, PellicStartRelays)
{
    TScriptedPellic plc;
    bool status = false;
    // Only bit 0 of the byte decides the status: 0x01 reads as on, 0x02 as off.
    plc.byte = 0x01;
    EXPECT_EQ(plc.ReadStartControlRelayStatus(status), 1);
    EXPECT_TRUE(status);
    plc.byte = 0x02;
    plc.ReadStartControlRelayStatus(status);
    EXPECT_FALSE(status);
    plc.byte = 0x00;
    plc.readResult = -1;
    EXPECT_EQ(plc.ReadStartControlRelayStatus(status), -1);
    EXPECT_FALSE(status);
    plc.writes.clear();
    EXPECT_EQ(plc.SetStartControlRelay(), 1);
    EXPECT_EQ(plc.ResetStartControlRelay(), 1);
    // Each call makes two writes, M301 first and then M302. Both end with M302 off and differ only
    // in the state given to M301.
    EXPECT_EQ(plc.writes, (std::vector<std::string>{"M301 off", "M302 off", "M301 on", "M302 off"}));
    plc.writes.clear();
    plc.writeResults = {-1};
    EXPECT_EQ(plc.SetStartControlRelay(), -1);
    EXPECT_EQ(plc.writes, (std::vector<std::string>{"M301 off"}));   // stops at the first failure
    // A real CPellic with no line set up for it: the read fails and the failure reaches the caller
    // as -1.
    CPellic unserved;
    EXPECT_EQ(unserved.ReadStartControlRelayStatus(status), -1);
}

TEST(KvxFunctionArea, ItemsOfTheCommonBytes)
{
    std::unique_ptr<CKvxSeriesPlc> jorvanC(NewJorvanC());
    std::unique_ptr<CKvxSeriesPlc> jorvanA(NewJorvanA());
    std::unique_ptr<CKvxSeriesPlc> pellic(NewPellic());
    CByteArray area(118, 0);
    std::string text;
    // Bit 7 marks the input as assigned and the low bits hold its address: 0x8F is 0x80 plus 15,
    // and 15 is 1 * 8 + 7, so I17. Without the mark, 0x0F gives 0 and an empty text.
    area[4] = 0x8F;
    EXPECT_EQ(jorvanC->FormatStopInputNumber(&area, text), 1);
    EXPECT_EQ(text, "I0017");
    area[4] = 0x0F;
    EXPECT_EQ(jorvanC->FormatStopInputNumber(&area, text), 0);
    EXPECT_EQ(text, "");
    // The byte holds the counter number plus one, so 44 means C043. A return of 2 goes with a
    // numbered counter. The byte just above the last number gives 1, which is 45 for JorvanA and
    // Pellic but 103 for JorvanC, and anything beyond that gives 0.
    const struct {
        int value;
        int kvx, jorvanA, pellic;
        const char* text;
    } counterKeep[] = {{0, 0, 0, 0, ""}, {44, 2, 2, 2, "C043"}, {45, 2, 1, 1, "C044"}, {46, 2, 0, 0, "C045"},
                       {103, 1, 0, 0, ""}, {104, 0, 0, 0, ""}};
    for (const auto& k : counterKeep) {
        area[8] = static_cast<uint8_t>(k.value);
        EXPECT_EQ(jorvanC->FormatKeepCounterNumber(&area, text), k.kvx) << k.value;
        EXPECT_EQ(jorvanA->FormatKeepCounterNumber(&area, text), k.jorvanA) << k.value;
        // The text belongs to JorvanA's call, the latest one to write it, and is compared only
        // where that call reports a number. In this table that is the row for 44.
        if (k.jorvanA == 2) {
            EXPECT_EQ(text, k.text);
        }
        EXPECT_EQ(pellic->FormatKeepCounterNumber(&area, text), k.pellic) << k.value;
    }
    // The same byte means different things to the two models: 128 is one past JorvanA's last
    // number and gives 1, while JorvanC still reads it as R127 and reaches its own 1 at 224.
    area[7] = 128;
    EXPECT_EQ(jorvanA->FormatKeepShiftRegisterNumber(&area, text), 1);
    EXPECT_EQ(jorvanC->FormatKeepShiftRegisterNumber(&area, text), 2);
    EXPECT_EQ(text, "R127");
    area[7] = 224;
    EXPECT_EQ(jorvanC->FormatKeepShiftRegisterNumber(&area, text), 1);
    area[6] = 0xF1;
    EXPECT_EQ(jorvanC->FormatKeepInternalRelayNumber(&area, text), 0);
    // 10 less one is address 9, which is 1 * 8 + 1 and so M11, padded to four digits.
    area[6] = 10;
    EXPECT_EQ(jorvanC->FormatKeepInternalRelayNumber(&area, text), 2);
    EXPECT_EQ(text, "M0011");
    area[28] = 25;
    EXPECT_EQ(jorvanA->FormatHsc1InputNumber(&area, text), 1);
    EXPECT_EQ(text, "I0020");
    area[28] = 0;
    EXPECT_EQ(jorvanA->FormatHsc1InputNumber(&area, text), 0);
    EXPECT_EQ(text, "UNUSED");
    // The text rounds the byte up to a multiple of eight, so 9 gives "16", 121 gives "128" and 8
    // stays "8", while the return value is the byte itself.
    for (const auto& [b, t] : std::vector<std::pair<int, std::string>>{{0, "0"}, {9, "16"}, {121, "128"}, {8, "8"}}) {
        area[52] = static_cast<uint8_t>(b);
        EXPECT_EQ(jorvanA->FormatMaximumIONumber(&area, text), b);
        EXPECT_EQ(text, t);
    }
    // The two bytes form one number, high byte first. 0x01F5 is 501 and gives 0; 0x01F4 is 500 and
    // gives 1.
    area[114] = 0x01;
    area[115] = 0xF5;
    EXPECT_EQ(jorvanC->FormatAutomaticStart(&area), 0);
    area[115] = 0xF4;
    EXPECT_EQ(jorvanC->FormatAutomaticStart(&area), 1);
    area[40] = 1;
    area[42] = 0x00;
    area[43] = 0xD2;   // Q10
    EXPECT_EQ(jorvanC->FormatErrorOutputSetting(&area, text), 1);
    EXPECT_EQ(text, "Q0010");
    // The number has to name an output. An input in these bytes is not shown as such; the text
    // becomes Q0000.
    area[43] = 0x05;   // I5: not an output
    jorvanC->FormatErrorOutputSetting(&area, text);
    EXPECT_EQ(text, "Q0000");
    area[44] = 1;
    area[45] = 120;
    area[46] = 15;
    EXPECT_EQ(jorvanC->FormatCommunicationMode(&area, text), 1);
    EXPECT_EQ(text, "9600,Even,7,1");
    // Items read a short block as zeros.
    CByteArray tiny(3, 0);
    EXPECT_EQ(jorvanC->FormatNetworkDeviceNumber(&tiny, text), 0);
    EXPECT_EQ(text, "000");
}

struct KvxFieldChecks : ::testing::Test {
    TForm form{nullptr};
    TEdit* edit = nullptr;
    TScriptedMessageBoxes boxes;

    void SetUp() override
    {
        edit = new TEdit(&form);
        edit->SetParent(&form);
    }

    // The user types the text and leaves the field; the check answers, the box (if any) is kept.
    std::string Run(int (*check)(TWinControl*, TEdit*), const std::string& text, int expected)
    {
        TUserInput::Retype(*edit, text);
        // Cleared after the typing and before the check, so the count below covers this check
        // alone.
        boxes.ClearLog();
        // A check that passes uses no answer, so one is added only when none is left; otherwise
        // answers would pile up from call to call.
        if (boxes.PendingAnswers() == 0)
            boxes.Answer(mrOk);
        EXPECT_EQ(check(&form, edit), expected) << text;
        // An empty result means that no box was shown, which the tests use as the sign of
        // acceptance.
        if (boxes.Count() == 0)
            return "";
        const TMessageBoxRequest box = boxes.Last();
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.icon, miError);
        EXPECT_EQ(box.owner, &form);
        return box.text;
    }
};

TEST_F(KvxFieldChecks, FieldChecksRefuseWithTheLinesMessages)
{
    // A bare number gets the field's own letter and is padded: "12" becomes I0012.
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckStopInputEdit, "12", 0), "");
    EXPECT_EQ(edit->Text(), "I0012");
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckStopInputEdit, "q5", -1), "Stop input must be an input");
    // The text was well formed, so it was rewritten before the kind of operand was refused. I18
    // below fails as an operand and stays as typed.
    EXPECT_EQ(edit->Text(), "Q0005");
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckResetInputEdit, "M3", -1), "Reset input must be an input");
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckStopInputEdit, "I18", -1), "Allocation number must be octal");
    EXPECT_EQ(edit->Text(), "I18");
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckStopInputEdit, "", 0), "");
    // Counter keep above 44: refused before the text is reformatted (JorvanA family only).
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckCounterKeepEdit, "45", -1),
              "Allocation number 'C45' is not valid for the selected PLC");
    EXPECT_EQ(edit->Text(), "45");
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckCounterKeepEdit, "44", 0), "");
    EXPECT_EQ(edit->Text(), "C044");
    // The variant whose name ends in C applies JorvanC's wider limits, so C80 passes here although
    // the plain check already refuses 45.
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckCounterKeepEditC, "C80", 0), "");
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckCounterKeepEditC, "T5", -1), "Counter keep designation must be a counter");
    // Relay keep above 297: reformatted first, then refused.
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckInternalRelayKeepEdit, "m300", -1),
              "Allocation number 'M300' is not valid for the selected PLC");
    EXPECT_EQ(edit->Text(), "M0300");
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckInternalRelayKeepEditC, "I5", -1),
              "Allocation number 'I5' is not valid for the selected PLC");
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckShiftRegisterKeepEdit, "D5", -1),
              "Shift register designation must be a shift register");
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckShiftRegisterKeepEditC, "200", 0), "");
    // Four characters in all: shift registers and counters are padded to three digits, relays and
    // inputs to four.
    EXPECT_EQ(edit->Text(), "R200");
    // The same 200 that the C variant has just accepted is too high for this check.
    EXPECT_EQ(Run(&CKvxSeriesPlc::CheckShiftRegisterKeepEdit, "200", -1),
              "Allocation number 'R200' is not valid for the selected PLC");
    // Both ends of the range pass, and so do an empty field and a number with a leading blank.
    for (const char* device : {"255", "0", "", " 12"})
        EXPECT_EQ(Run(&CKvxSeriesPlc::CheckDeviceNumberEdit, device, 0), "") << device;
    // The nearest values outside the range on either side.
    for (const char* device : {"256", "-1"})
        EXPECT_EQ(Run(&CKvxSeriesPlc::CheckDeviceNumberEditC, device, -1), "Device number must be between 0 and 255")
            << device;
    EXPECT_EQ(edit->Text(), "-1");   // the device checks never change the field
}

} // namespace
