// The Lumivex family's record: its models, its code images with the timer, counter, label and
// sum-check tables in front of the function area and the expansion block behind the code.
#include "families/tesrin/tesrin_family.h"

#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_models.h"
#include "families/tesrin/tesrin_part_write.h"
#include "families/tesrin/tesrin_popups.h"
#include "ladder/ladder.h"

namespace {

constexpr long kSumCheckBytes = 16;
// Function-area bytes 85-86: where the expansion block behind the code begins (0: none).
constexpr std::size_t kExpansionOffsetAt = 85;

const TLumivexModel& ModelOf(const CPlc& plc) { return LumivexModel(plc.GetPLCExtensionType()); }

long TablesSize(const CPlc& plc) { return ModelOf(plc).imageHeader; }

// A table of the document into the image, `bytes` long (zeros where the document has none).
void AppendTable(CByteArray& image, const CByteArray* table, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        image.push_back(table && i < table->size() ? (*table)[i] : 0);
}

void WriteTables(CLadder& ladder, CByteArray& image)
{
    auto* plc = dynamic_cast<CTesrin*>(ladder.GetPlc());
    if (plc)
        plc->SetLabelAddressTable(&ladder);
    const TLumivexModel& model = LumivexModel(ladder.GetPlc()->GetPLCExtensionType());
    const auto tc = static_cast<std::size_t>(model.timerCounterBytes);
    AppendTable(image, ladder.GetTimInfomationData(), tc);
    AppendTable(image, ladder.GetCntInfomationData(), tc);
    AppendTable(image, ladder.GetLabelAddressTable(), static_cast<std::size_t>(model.labelTableBytes));
    AppendTable(image, ladder.GetSumCheck(), kSumCheckBytes);
}

// The END instruction's code.
constexpr unsigned char kEndCode[] = {0xEE, 0x12};

// The size of the code goes to image bytes 959-960, which the smallest model uses for code.
long ExpansionSizeAt(const CPlc& plc) { return plc.GetPLCExtensionType() == CTesrin::Lumivex10 ? -1 : 959; }

// The model of the layout the image was found whole in.
void ReadModel(CPlc& plc, const CByteArray& image)
{
    if (auto* lumivex = dynamic_cast<CTesrin*>(&plc))
        lumivex->AnalizePlcExtentionCode(image);
    else
        plc.SetPLCExtensionType(LumivexCodeImageModel(image));
}

void ReadTables(CPlc& plc, const CByteArray& image, CLadder& ladder)
{
    const TLumivexModel& model = ModelOf(plc);
    std::size_t at = 0;
    auto take = [&](CByteArray& to, std::size_t count) {
        to.assign(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + count));
        at += count;
    };
    const auto tc = static_cast<std::size_t>(model.timerCounterBytes);
    take(*ladder.GetTimInfomationData(), tc);
    take(*ladder.GetCntInfomationData(), tc);
    take(*ladder.GetLabelAddressTable(), static_cast<std::size_t>(model.labelTableBytes));
    take(*ladder.GetSumCheck(), kSumCheckBytes);
}

long ReadFunctionArea(CLadder& ladder)
{
    const CByteArray& area = *ladder.GetFunctionAreaSettingsData();
    if (area.size() <= kExpansionOffsetAt + 1 || !ModelOf(*ladder.GetPlc()).HasExpansionOffset())
        return 0;
    return area[kExpansionOffsetAt] + 256L * area[kExpansionOffsetAt + 1];
}

std::string CheckTables(CPlc& plc, CMnemonicList& program, const CByteArray& image)
{
    auto* lumivex = dynamic_cast<CTesrin*>(&plc);
    return lumivex ? lumivex->CheckCodeTables(program, image) : std::string();
}

// The family's name chooses the Lumivex-24; the other names are the models' own.
const TFamilyModel kTesrinModels[] = {
    {702, nullptr, MakeModel<CTesrin, NewTesrin>, 9, true},  {739, nullptr, MakeModel<CTesrin, NewTesrin>, -1, false},
    {740, nullptr, MakeModel<CTesrin, NewTesrin>, -1, false}, {743, nullptr, MakeModel<CTesrin, NewTesrin>, -1, false},
    {741, nullptr, MakeModel<CTesrin, NewTesrin>, -1, false}, {742, nullptr, MakeModel<CTesrin, NewTesrin>, -1, false},
    {744, nullptr, MakeModel<CTesrin, NewTesrin>, -1, false},
};

const TImporter kTesrinImporters[] = {
    {"Lumivex code file", 0, ProbeLumivexCodeImage, nullptr, nullptr, nullptr},
};

const TNamedCoilType kTesrinMnemonics[] = {
    {"IBMV", 1273}, {"IBMVN", 1274}, {"BCDLS", 1286}, {"PULS", 1268}, {"PWM", 1269},
    {"XYFS", 1134}, {"CVXTY", 1135}, {"CVYTX", 1136},
};

} // namespace

constinit const TFamily kTesrinFamily = {
    .name = "Lumivex",
    .models = kTesrinModels,
    .importers = kTesrinImporters,
    .codeImage =
        {
            .tablesSize = TablesSize,
            .writeTables = WriteTables,
            .endCode = kEndCode,
            .expansionSizeAt = ExpansionSizeAt,
            .readModel = ReadModel,
            .readTables = ReadTables,
            .readFunctionArea = ReadFunctionArea,
            .checkTables = CheckTables,
            .codeFileHasComments = CodeFileHasComments,
        },
    .partDownload = {LumivexWritesPartWhileRunning, LumivexProgramPartWrite},
    .popups = kTesrinPopups,
    .ownMnemonics = kTesrinMnemonics,
    .errorCodesDialog = "TesrinErrorCodesDlg",
    .passwordDialog = "DzpasswordDlg97",
};

const TFamily& CTesrin::Family() const { return kTesrinFamily; }
