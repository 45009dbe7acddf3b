/*
 * Looks things up in a family's record: the importer searches return a pointer to the first
 * matching row in table order, so the order of the rows decides between two that match.
 */
#include "plc/plc_family.h"

#include "plc/plc.h"

const TFamily& NoFamily()
{
    static constinit const TFamily none{};
    return none;
}

const TImporter* CodeImageImporter(const TFamily& family)
{
    for (const TImporter& importer : family.importers)
        if (importer.probeImage)
            return &importer;
    return nullptr;
}

const TImporter* LadderFileImporter(const TFamily& family, int kind)
{
    for (const TImporter& importer : family.importers)
        if (importer.probeFile && importer.kind == kind)
            return &importer;
    return nullptr;
}

bool OffersPartDownload(const CPlc& plc)
{
    const TPartDownload& part = plc.Family().partDownload;
    // Both pointers may be null, so they are tested before the model itself is asked.
    return part.offered && part.run && part.offered(plc);
}
