/*
 * Holds the PLC factory and the models it makes to tables of expected answers. Most tests take a
 * row, make a fresh model through CreatePlcByName, set the Lumivex model byte where the row has
 * one, and compare the model's family, class, features or numbers with the row. The name lookups
 * are tested for their different answers to an unknown name: the factory falls back to Jorvan
 * (QXC), while FindModel returns null. The Kvx tests at the end use models without a port and
 * check failed transfers and the layout of the function area.
 */
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "families/plc_factory.h"
#include "families/tesrin/tesrin_models.h"
#include "families/kvx/kvx_family.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_family.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_family.h"
#include "foundation/exceptions.h"
#include "foundation/resource_strings.h"
#include "plc/plc_family.h"

namespace {

// True when the object is a T or derives from it, so it also passes for subclasses of T. A null
// pointer gives false, and a temporary from the factory lives until the whole check is done.
template <class T> bool Is(const std::unique_ptr<CPlc>& plc)
{
    return dynamic_cast<T*>(plc.get()) != nullptr;
}

// Compares by content only when both texts exist. If either is null the pointers are compared, so
// null matches null but not an empty text.
bool Same(const char* a, const char* b) { return a && b ? std::string(a) == b : a == b; }

// A model by its name; a Lumivex of the given model byte (0: as made).
std::unique_ptr<CPlc> MakeModel(const char* name, unsigned char model)
{
    std::unique_ptr<CPlc> plc = CreatePlcByName(name);
    // Zero means the byte is not set, so this helper cannot show how a model answers after an
    // explicit SetPLCExtensionType(0).
    if (model)
        plc->SetPLCExtensionType(model);
    return plc;
}

// Names must match exactly: "lumivex" in lower case, "Norvet " with a trailing space and the empty
// name all end as Jorvan (QXC).
TEST(PlcFactory, MakesEveryModelByItsNameAndJorvanCForAnyOther)
{
    // The three flags name the expected family. Norvet and Halvic have all three false, which
    // asserts that they belong to none of these families.
    struct Case {
        std::string name;
        std::string plcName;    // the model the object names itself
        bool kvx, tesrin, dravon;
    };
    // The name asked for and the name reported can differ: "Sorbel" reports Dravon, and the
    // Lumivex sub-model names all report plain Lumivex.
    const Case cases[] = {
        {"Pellic", "Pellic", true, false, false},
        {"Norvet", "Norvet", false, false, false},
        {"Halvic", "Halvic", false, false, false},
        {"Dravon", "Dravon", false, false, true},
        {"Sorbel", "Dravon", false, false, true},
        {"Tamsel", "Tamsel", true, false, false},
        {"Jorvan (QXA)", "Jorvan (QXA)", true, false, false},
        {"Jorvan (QXB)", "Jorvan (QXB)", true, false, false},
        {"Jorvan (QXC)", "Jorvan (QXC)", true, false, false},
        {"Jorvan (QXD)", "Jorvan (QXD)", true, false, false},
        {"Lumivex", "Lumivex", false, true, false},
        {"Lumivex-10", "Lumivex", false, true, false},
        {"Lumivex-20Ry", "Lumivex", false, true, false},
        {"Lumivex-40", "Lumivex", false, true, false},
        {"lumivex", "Jorvan (QXC)", true, false, false},
        {"Norvet ", "Jorvan (QXC)", true, false, false},
        {"", "Jorvan (QXC)", true, false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CPlc> plc = CreatePlcByName(c.name);
        // Stops the test on a null model, because the next checks dereference it.
        ASSERT_NE(plc, nullptr) << c.name;
        EXPECT_EQ(plc->GetPlcName(), c.plcName) << c.name;
        // Families are told apart by address, so Family() has to return the one shared object and
        // not a copy of it.
        EXPECT_EQ(&plc->Family() == &kKvxFamily, c.kvx) << c.name;
        EXPECT_EQ(&plc->Family() == &kTesrinFamily, c.tesrin) << c.name;
        EXPECT_EQ(&plc->Family() == &kSorbelFamily, c.dravon) << c.name;
    }
    // The table checks names and families only; these lines check the concrete class, which the
    // names cannot prove for Dravon and Sorbel or for the fallback.
    EXPECT_TRUE(Is<CNorvet>(CreatePlcByName("Norvet")));
    EXPECT_TRUE(Is<CHalvic>(CreatePlcByName("Halvic")));
    EXPECT_TRUE(Is<CJorvanC>(CreatePlcByName("lumivex")));
    EXPECT_TRUE(Is<CPellic>(CreatePlcByName("Pellic")));
    EXPECT_TRUE(Is<CSorbel>(CreatePlcByName("Sorbel")));
    EXPECT_TRUE(Is<CSorbel>(CreatePlcByName("Dravon")));
    EXPECT_TRUE(Is<CTesrin>(CreatePlcByName("Lumivex-16")));
    EXPECT_TRUE(Is<CJorvanA>(CreatePlcByName("Jorvan (QXA)")));
}

// What the dialogs ask of each model instead of its family: the batch dialogs' types, the XYFS and
// WKTBL tables, the indirect bit moves and the forms of the error-code and password dialogs.
TEST(PlcFactory, EveryModelAnswersWhatItsDialogsOffer)
{
    struct Case {
        const char* name;
        unsigned char model;          // the Lumivex model byte; 0: as made
        bool d, l, h, current;        // the batch dialogs
        int xyfsPoints;
        bool xyfsFirstChecked;
        int weekEntries;
        bool bitMoves;
        const char *errorCodes, *password;
    };
    // A Lumivex as made expects the same answers as a Lumivex-10; among the Lumivex rows only the
    // 40 and the 20Ry expect indirect bit moves.
    const Case cases[] = {
        {"Norvet", 0, true, false, false, true, 0, true, 50, false, nullptr, nullptr},
        {"Halvic", 0, true, false, false, true, 0, true, 50, false, nullptr, nullptr},
        {"Dravon", 0, true, true, false, true, 0, true, 50, false, "DzsrberrorcodesDlg", "DzpasswordDlg97"},
        {"Lumivex", 0, true, false, false, true, 5, true, 20, false, "TesrinErrorCodesDlg", "DzpasswordDlg97"},
        {"Lumivex", CTesrin::Lumivex10, true, false, false, true, 5, true, 20, false, "TesrinErrorCodesDlg",
         "DzpasswordDlg97"},
        {"Lumivex", CTesrin::Lumivex40, true, false, false, true, 5, true, 20, true, "TesrinErrorCodesDlg",
         "DzpasswordDlg97"},
        {"Lumivex", CTesrin::Lumivex20Ry, true, false, false, true, 5, true, 20, true, "TesrinErrorCodesDlg",
         "DzpasswordDlg97"},
        {"Tamsel", 0, true, false, true, false, 0, false, 50, false, nullptr, nullptr},
        {"Jorvan (QXC)", 0, true, false, true, false, 0, false, 50, false, nullptr, nullptr},
        {"Pellic", 0, false, false, false, false, 0, false, 50, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CPlc> plc = MakeModel(c.name, c.model);
        // Read after MakeModel has set the model byte, since the indirect bit moves depend on it.
        const TPlcFeatures f = plc->Features();
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.model));
        EXPECT_EQ(f.batchDataRegisters, c.d);
        EXPECT_EQ(f.batchLinkWords, c.l);
        EXPECT_EQ(f.batchHWords, c.h);
        EXPECT_EQ(f.batchCurrentValues, c.current);
        EXPECT_EQ(f.xyfsPoints, c.xyfsPoints);
        EXPECT_EQ(f.xyfsFirstOperandChecked, c.xyfsFirstChecked);
        EXPECT_EQ(f.weekTableEntries, c.weekEntries);
        EXPECT_EQ(f.indirectBitMoves, c.bitMoves);
        // The two dialog names come from the family, not from the features, so models that share a
        // family share them.
        EXPECT_TRUE(Same(plc->Family().errorCodesDialog, c.errorCodes));
        EXPECT_TRUE(Same(plc->Family().passwordDialog, c.password));
    }
}

// What the dialogs ask of each model where they once compared its name: the ports of the
// communication instructions, the compare and Type buttons, the password's form, the frame ends,
// the firmware version's form, the XYFS numbers and the counters an empty CDP and CUD start with.
TEST(PlcFactory, EveryModelAnswersWhatItsDialogsShow)
{
    struct Case {
        const char* name;
        unsigned char model;                                // the Lumivex model byte; 0: as made
        bool secondPort, macroSecondPort, cmp2, crLf;
        int modelByte;
        bool decimalVersion, d, l, textPassword;
        int passwordLength;
        bool ownWording;
        int xyfsHighest;
        bool tml, tmhTms, tc, dc, nrsDtcbDtdv;
        const char *cdp, *cud;
    };
    constexpr bool T = true, F = false;
    // The values are matched to the fields by position alone. A field added in the middle of Case
    // shifts all later values, and because bools and small numbers convert into each other such a
    // shift may still compile.
    const Case cases[] = {
        {"Norvet", 0, F, T, F, T, 0, F, T, T, F, 0, F, 9, F, T, F, F, T, "C000", "C001"},
        {"Halvic", 0, F, F, T, T, 1, F, T, T, F, 0, F, 9, F, T, F, F, T, "C000", "C001"},
        {"Dravon", 0, T, T, F, F, 1, T, T, T, T, 16, T, 9, T, T, T, T, T, nullptr, nullptr},
        {"Lumivex", CTesrin::Lumivex40, T, T, F, T, 1, F, T, T, T, 0, F, 9, T, T, F, T, F, nullptr, nullptr},
        {"Lumivex", CTesrin::Lumivex10, F, T, F, T, 1, F, T, T, T, 0, F, 9, T, T, F, T, F, nullptr, nullptr},
        {"Tamsel", 0, T, T, F, T, 1, F, T, T, F, 0, F, 29, F, F, F, F, T, nullptr, nullptr},
        {"Jorvan (QXA)", 0, T, T, F, T, 1, F, T, T, F, 0, F, 29, F, F, F, F, T, nullptr, nullptr},
        {"Jorvan (QXB)", 0, T, T, F, T, 1, F, T, T, F, 0, F, 29, F, F, F, F, T, nullptr, nullptr},
        {"Jorvan (QXC)", 0, T, T, F, T, 1, F, T, T, F, 0, F, 9, F, F, F, F, T, nullptr, nullptr},
        {"Jorvan (QXD)", 0, T, T, F, T, 1, F, T, T, F, 0, F, 9, F, F, F, F, T, nullptr, nullptr},
        {"Pellic", 0, T, T, F, T, 1, T, F, F, F, 0, F, 9, F, F, F, F, T, "C045", "C046"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.model));
        // The model is destroyed at the end of this statement and f is a copy. The counter names
        // in it are plain pointers, so their texts have to outlive the model.
        const TPlcFeatures f = MakeModel(c.name, c.model)->Features();
        EXPECT_EQ(f.secondPort, c.secondPort);
        EXPECT_EQ(f.macroSecondPort, c.macroSecondPort);
        EXPECT_EQ(f.doubleWordCompare, c.cmp2);
        EXPECT_EQ(f.crLfTerminator, c.crLf);
        EXPECT_EQ(f.functionAreaModelByte, c.modelByte);
        EXPECT_EQ(f.decimalFirmwareVersion, c.decimalVersion);
        EXPECT_EQ(f.dataRegisters, c.d);
        EXPECT_EQ(f.linkWords, c.l);
        EXPECT_EQ(f.textPassword, c.textPassword);
        EXPECT_EQ(f.passwordLength, c.passwordLength);
        EXPECT_EQ(f.ownProtectWording, c.ownWording);
        EXPECT_EQ(f.xyfsHighestNumber, c.xyfsHighest);
        EXPECT_EQ(f.tmlTimer, c.tml);
        EXPECT_EQ(f.tmhTmsTimers, c.tmhTms);
        EXPECT_EQ(f.timerCompares, c.tc);
        EXPECT_EQ(f.doubleWordTypeCompares, c.dc);
        EXPECT_EQ(f.nrsDtcbDtdv, c.nrsDtcbDtdv);
        // A null in the row means the model gives no counter at all; an empty text would fail
        // here.
        EXPECT_TRUE(Same(f.dualPulseCounter, c.cdp));
        EXPECT_TRUE(Same(f.upDownCounter, c.cud));
    }
}

// The set drops duplicates, so a size of ten together with -1 at index 10 proves ten different
// names at indexes 0 to 9.
TEST(PlcFactory, SelectionListHoldsTenNames)
{
    std::set<std::string> names;
    // The loop ends only at -1, so the list must keep that end mark and have no gap before it.
    for (int i = 0; GetPlcNameResourceId(i) != -1; ++i)
        names.insert(LoadResString(GetPlcNameResourceId(i)));
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(GetPlcNameResourceId(10), -1);
    EXPECT_EQ(GetPlcNameResourceId(255), -1);
    EXPECT_EQ(GetPlcNameResourceId(3), 17);
}

// The PLC selection's Configure opens the hardware settings of these models only; a name the
// factory does not know is no model.
TEST(PlcFactory, ModelsTheSelectionConfigures)
{
    const std::pair<const char*, bool> cases[] = {
        {"Pellic", true},        {"Norvet", true},        {"Halvic", true},        {"Lumivex", true},
        {"Dravon", false},       {"Tamsel", false},       {"Jorvan (QXA)", false}, {"Jorvan (QXB)", false},
        {"Jorvan (QXC)", false}, {"Jorvan (QXD)", false}, {"Lumivex-10", false},   {"Sorbel", false},
    };
    for (const auto& [name, configurable] : cases) {
        const TFamilyModel* model = FindModel(name);
        // An unknown name gives null, so the test must stop here before it reads the flag.
        ASSERT_NE(model, nullptr) << name;
        EXPECT_EQ(model->configurable, configurable) << name;
    }
    // The same names that the factory turns into Jorvan (QXC) are not found here, so a caller can
    // tell an unknown name from a real one.
    EXPECT_EQ(FindModel("lumivex"), nullptr);
    EXPECT_EQ(FindModel(""), nullptr);
}

// The known bytes are 16 to 20 and 22. Byte 21 lies between two known ones and still gets the
// default name.
TEST(PlcFactory, LumivexSubModelNames)
{
    // A byte that names no model is named as the family's class names it (Lumivex-24), so the PLC
    // selection never offers an unknown model as a Lumivex-40.
    const std::pair<int, const char*> cases[] = {{16, "Lumivex-10"}, {17, "Lumivex-16"}, {18, "Lumivex-20Tr"},
                                                 {19, "Lumivex-24"},  {22, "Lumivex-20Ry"}, {20, "Lumivex-40"},
                                                 {0, "Lumivex-24"},   {21, "Lumivex-24"},   {255, "Lumivex-24"}};
    for (const auto& [type, name] : cases)
        EXPECT_EQ(LumivexSubModelName(static_cast<unsigned char>(type)), name) << type;
    // Runs over all 256 byte values to keep the free function and the class in step. The counter
    // is an int because an unsigned char would wrap from 255 to 0 and the loop would not end.
    for (int type = 0; type < 256; ++type)
        EXPECT_EQ(LumivexSubModelName(static_cast<unsigned char>(type)),
                  LumivexModel(static_cast<unsigned char>(type)).Name())
            << type;
}

// The Kvx-line models check operands and convert, but their link is not served yet: it never
// reports an answer it did not get.
TEST(PlcFactory, KvxModelsWithoutAPortAnswerNoOnlineCommand)
{
    for (const char* name : {"Pellic", "Tamsel", "Jorvan (QXA)", "Jorvan (QXB)", "Jorvan (QXC)", "Jorvan (QXD)"}) {
        std::unique_ptr<CPlc> plc = CreatePlcByName(name);
        EXPECT_EQ(plc->IsRunning(), -1) << name;
        // Only the result of the read is checked; what a failed read leaves in this variable is
        // not asserted.
        unsigned long value = 7;
        EXPECT_EQ(plc->ReadOperand(1, COperand("D0"), value), -1) << name;
        // Without a port the download fails as every transfer failure does: by its exception.
        EXPECT_THROW(plc->ProgramDownload(0, 0, CByteArray(8192, 0xFF), nullptr), CommunicationErrorException) << name;
    }
}

// Menu numbers differ between models of the line, but the function area has 118 bytes in each of
// them.
TEST(KvxLine, ModelsNameTheirMenusAndFillTheFunctionArea)
{
    const std::pair<const char*, int> menus[] = {{"Pellic", 5132},       {"Tamsel", 5136},
                                                 {"Jorvan (QXA)", 5136}, {"Jorvan (QXB)", 5137},
                                                 {"Jorvan (QXC)", 5138}, {"Jorvan (QXD)", 5138}};
    for (const auto& [name, menu] : menus) {
        std::unique_ptr<CPlc> plc = CreatePlcByName(name);
        EXPECT_EQ(plc->GetRightMouseMenuId(), menu) << name;
        EXPECT_EQ(plc->GetFunctionAreaSize(), 118) << name;
    }
    CKvxSeriesPlc temporary;   // names the model of a code image
    // This is the same menu number as Pellic's, so the menu does not tell the two apart and the
    // class of the factory's Pellic is checked separately.
    EXPECT_EQ(temporary.GetRightMouseMenuId(), 5132);
    EXPECT_TRUE(Is<CPellic>(CreatePlcByName("Pellic")));
    EXPECT_TRUE(Is<CJorvanC>(CreatePlcByName("Jorvan (QXC)")));

    // Starts longer than the 118 bytes and filled with a non-zero value, so that leftovers of the
    // old contents would show in the size or in byte 0.
    CByteArray area(252, 0xAB);
    std::unique_ptr<CPlc> plc = CreatePlcByName("Tamsel");
    plc->InitializeFunctionAreaSettings(&area);
    // Must stop on a wrong size, because byte 16 is read by index below.
    ASSERT_EQ(area.size(), 118u);   // the line's block, nothing of the document's before
    EXPECT_EQ(area[0], 0);
    EXPECT_EQ(area[16], 3);
    plc->SetFunctionAreaDeviceNumber(&area, 9);
    EXPECT_EQ(plc->GetFunctionAreaDeviceNumber(&area), 9);
    // An area without bytes must answer device number 0 instead of being read past its end.
    CByteArray empty;
    EXPECT_EQ(plc->GetFunctionAreaDeviceNumber(&empty), 0);
}

} // namespace
