/*
 * Answers model and file questions by walking one constant table of family records, so no family
 * is named in the search loops. Name lookups compare display text, and PLC creation builds on that
 * lookup. File and code image detection put the same question to the importers and keep the
 * strongest answer. Nothing is cached between calls.
 */
#include "families/plc_factory.h"

#include "families/kvx/kvx_family.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_family.h"
#include "families/sorbel/sorbel_family.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_family.h"
#include "families/tesrin/tesrin_models.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/file.h"
#include "plc/plc_family.h"

namespace {

// A new family is one row here and one folder.
constexpr const TFamily* kFamilies[] = {&kTesrinFamily, &kKvxFamily, &kSorbelFamily, &kNorvetFamily};

constexpr int kDravonName = 17;

} // namespace

std::span<const TFamily* const> Families() { return kFamilies; }

const TFamilyModel* FindModel(const std::string& modelName)
{
    // A literal name takes precedence over the string resource. Empty names are skipped, so a
    // model whose string is empty cannot match an empty request.
    for (const TFamily* family : kFamilies)
        for (const TFamilyModel& model : family->models) {
            const std::string name = model.literal ? std::string(model.literal) : LoadResString(model.nameId);
            if (!name.empty() && name == modelName)
                return &model;
        }
    return nullptr;
}

std::unique_ptr<CPlc> CreatePlcByName(const std::string& modelName)
{
    const TFamilyModel* model = FindModel(modelName);
    // The fallback hides a failed lookup; a caller that must detect an unknown name has to use
    // FindModel first.
    return model ? model->make() : NewJorvanC();
}

int GetPlcNameResourceId(int index)
{
    // The test for a negative index keeps -1 from matching a model whose listed value is also -1.
    for (const TFamily* family : kFamilies)
        for (const TFamilyModel& model : family->models)
            if (index >= 0 && model.listed == index)
                return model.nameId;
    return -1;
}

std::string LumivexSubModelName(unsigned char extensionType)
{
    return CTesrin::GetLumivexTypeName(extensionType);
}

int DetermineFileFormat(const std::string& name)
{
    TFile f(name, fmOpenRead);
    if (!f.IsOpen())
        return lftUnknown;
    if (CLadder::IsVarnoltFile(f))
        return lftVarnolt;
    int kind = lftUnknown;
    TFileClaim strongest = TFileClaim::NotMine;
    for (const TFamily* family : kFamilies)
        for (const TImporter& importer : family->importers) {
            if (!importer.probeFile)
                continue;
            const TFileClaim claim = importer.probeFile(f);
            // A probe may move the file position, so the file is rewound before the next importer
            // reads it.
            f.Seek(0);
            // The comparison is strict: a later equal claim changes nothing, and an answer of
            // NotMine leaves the kind at lftUnknown.
            if (claim > strongest) {
                strongest = claim;
                kind = importer.kind;
            }
        }
    return kind;
}

std::string GetPlcTypeFromFile(int kind, const std::string& name)
{
    const std::string& file = name;
    if (kind == lftVarnolt)
        return CLadder::PlcTypeOfVarnoltFile(file);
    for (const TFamily* family : kFamilies)
        if (const TImporter* importer = LadderFileImporter(*family, kind))
            return importer->modelOfFile(file);
    // Reached when no family has an importer for the kind; the text is the same string
    // CSorbel::GetPlcName returns.
    return LoadResString(kDravonName);
}

TCodeImageProbe IdentifyCodeImage(const CByteArray& image)
{
    TCodeImageProbe best;
    for (const TFamily* family : kFamilies)
        if (const TImporter* importer = CodeImageImporter(*family)) {
            TCodeImageProbe answer = importer->probeImage(image);
            // The answer is moved because it is not used again in this pass.
            if (answer.SaysMoreThan(best))
                best = std::move(answer);
        }
    return best;
}
