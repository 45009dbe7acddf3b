#include "families/plc_factory.h"

#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_models.h"
#include "foundation/resource_strings.h"

namespace {

using TMaker = std::unique_ptr<CPlc> (*)();

template <class T, T* (*Make)()> std::unique_ptr<CPlc> Own()
{
    return std::unique_ptr<CPlc>(Make());
}

struct TFactoryRow {
    int nameId;          // 0: the literal below
    const char* literal;
    TMaker make;
};

// In the order the names are compared.
const TFactoryRow kFactoryRows[] = {
    {193, nullptr, Own<CPellic, NewPellic>},
    {195, nullptr, Own<CNorvet, NewNorvet>},
    {196, nullptr, Own<CHalvic, NewHalvic>},
    {17, nullptr, Own<CSorbel, NewSorbel>},
    {0, "Sorbel", Own<CSorbel, NewSorbel>},
    {201, nullptr, Own<CJorvanC, NewJorvanC>},
    {203, nullptr, Own<CJorvanD, NewJorvanD>},
    {205, nullptr, Own<CJorvanA, NewJorvanA>},
    {207, nullptr, Own<CJorvanB, NewJorvanB>},
    {199, nullptr, Own<CTamsel, NewTamsel>},
    {702, nullptr, Own<CTesrin, NewTesrin>},
    {739, nullptr, Own<CTesrin, NewTesrin>},
    {740, nullptr, Own<CTesrin, NewTesrin>},
    {743, nullptr, Own<CTesrin, NewTesrin>},
    {741, nullptr, Own<CTesrin, NewTesrin>},
    {742, nullptr, Own<CTesrin, NewTesrin>},
    {744, nullptr, Own<CTesrin, NewTesrin>},
};

const int kSelectionNames[] = {193, 195, 196, 17, 199, 201, 203, 205, 207, 702};

} // namespace

std::unique_ptr<CPlc> CreatePlcByName(const std::string& modelName)
{
    for (const TFactoryRow& row : kFactoryRows) {
        const std::string name = row.literal ? std::string(row.literal) : LoadResString(row.nameId);
        if (!name.empty() && name == modelName)
            return row.make();
    }
    return std::unique_ptr<CPlc>(NewJorvanC());
}

int GetPlcNameResourceId(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kSelectionNames)))
        return -1;
    return kSelectionNames[index];
}

std::string LumivexSubModelName(unsigned char extensionType)
{
    return LumivexModel(extensionType).Name();
}
