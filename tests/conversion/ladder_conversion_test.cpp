// A Norvet ladder converted through the document with the real rung conversion and encoder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "conversion/rung_to_mnemonics.h"
#include "elements/basic/element_factory.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_code_file.h"
#include "families/norvet/norvet_models.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "support/temp_folder.h"

namespace {

struct TPlaced {
    int coilType;
    std::vector<std::string> operands;
};

// Contacts from the left, the last element next to the right rail, lines between.
void FillRung(CRung& rung, const std::vector<TPlaced>& elements)
{
    const int railColumn = rung.GetLadderColumns();
    int column = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        std::unique_ptr<CRungElement> e = MakeRungElement(elements[i].coilType, TWinPoint(0, 0));
        ASSERT_TRUE(e);
        const int width = e->Size().width;
        const int at = i + 1 == elements.size() ? railColumn - width : column;
        for (; column < at; ++column)
            rung.AddRungElement(MakeRungElement(1016, TWinPoint(column, 0)));
        e->SetInPos(TWinPoint(at, 0));
        for (std::size_t n = 0; n < elements[i].operands.size(); ++n)
            e->SetOperand(static_cast<int>(n), elements[i].operands[n]);
        ASSERT_TRUE(rung.AddRungElement(std::move(e)));
        column = at + width;
    }
}

std::vector<int> CodeOf(const CRung& rung)
{
    std::vector<int> code;
    const CMnemonicList* list = rung.GetMnemonicList();
    for (std::size_t i = 0; list != nullptr && i < list->size(); ++i)
        for (int b = 0; b < (*list)[i]->GetNumberOfBytes(); ++b)
            code.push_back((*list)[i]->GetMachineCode(b));
    return code;
}

} // namespace

TEST(LadderConversion, NorvetRungsConvertAndEncodeThroughTheDocument)
{
    InstallRungConverter();
    auto parameters = std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini"));
    parameters->SetRprColumn(6);
    parameters->SetRprFixed(true);
    CLadder ladder(std::move(parameters));
    // The document writes its files beside the ladder file: a folder of the test's own.
    const TTempFolder folder;
    ladder.SetFilename(folder.File("plant.ldr"));
    ladder.SetPlc(NewNorvet());
    ladder.InitializeFunctionAreaSettings();
    FillRung(*ladder.GetRung(0), {{1001, {"I0000"}}, {1002, {"I0001"}}, {1003, {"Q0000"}}});
    ladder.AppendRung();
    FillRung(*ladder.GetRung(1), {{1001, {"I0002"}}, {1019, {"T000", "50"}}});
    ladder.AppendRung();
    FillRung(*ladder.GetRung(2), {{1014, {}}});

    ASSERT_TRUE(ladder.ConvertLadderToMnemonics(false)) << ladder.GetErrorCount();
    EXPECT_EQ(CodeOf(*ladder.GetRung(0)), (std::vector<int>{0x80, 0x00, 0x98, 0x01, 0xB1, 0x00}));
    EXPECT_EQ(CodeOf(*ladder.GetRung(1)), (std::vector<int>{0x80, 0x02, 0xF7, 0x20, 0x00, 0x32}));
    EXPECT_EQ(CodeOf(*ladder.GetRung(2)), (std::vector<int>{0xFF, 0xFF}));

    // The code file: the function area, the program, 0xFF up to the smallest image, the size
    // code in byte 3 and the check value over bytes 2 on in bytes 0 and 1.
    long size = 0;
    ASSERT_TRUE(ladder.CreateCodeFile(size, false));
    EXPECT_EQ(size, 508);
    const CByteArray written = TTempFolder::ReadBytes(folder.File("plant.COD"));

    CByteArray expected = *ladder.GetFunctionAreaSettingsData();
    ASSERT_EQ(expected.size(), 18u);
    for (unsigned short r = 0; r < 3; ++r)
        for (int byte : CodeOf(*ladder.GetRung(r)))
            expected.push_back(static_cast<uint8_t>(byte));
    expected.resize(508, 0xFF);
    expected[3] = 0;
    const unsigned short check = NorvetCalculateCRCC(2, 507, expected, CByteArray());
    expected[0] = static_cast<uint8_t>(check >> 8);
    expected[1] = static_cast<uint8_t>(check & 0xFF);
    EXPECT_EQ(written, expected);
    SetRungConverter(nullptr);
}

TEST(LadderConversion, ALineTheEncoderCannotTakeFailsTheWholeConversion)
{
    InstallRungConverter();
    // The rung's list holds a line no Norvet encoder knows: the document must fail, not leave an
    // empty step behind that would download as a success.
    SetRungConverter([](CRung& rung, CSymbolTable*, CLadder&) {
        auto list = std::make_unique<CMnemonicList>();
        list->Add(std::make_unique<CMnemonic>(TWinPoint(1, 0), "LOD", "I0000"));
        list->Add(std::make_unique<CMnemonic>(TWinPoint(2, 0), "FROB", "Q0000"));
        rung.SetMnemonicList(std::move(list));
        return true;
    });
    auto parameters = std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini"));
    CLadder ladder(std::move(parameters));
    const TTempFolder folder;
    ladder.SetFilename(folder.File("plant.ldr"));
    ladder.SetPlc(NewNorvet());
    ladder.InitializeFunctionAreaSettings();
    FillRung(*ladder.GetRung(0), {{1001, {"I0000"}}, {1003, {"Q0000"}}});

    EXPECT_FALSE(ladder.ConvertLadderToMnemonics(false));
    EXPECT_GT(ladder.GetErrorCount(), 0);
    const CErrorList* errors = ladder.GetRung(0)->GetErrorList();
    ASSERT_TRUE(errors != nullptr && errors->Count() > 0);
    EXPECT_NE((*errors)[0].GetText().find("FROB"), std::string::npos) << (*errors)[0].GetText();
    EXPECT_FALSE(std::filesystem::exists(folder.File("plant.COD")));
    SetRungConverter(nullptr);
    SetRungEncoder(nullptr);
}
