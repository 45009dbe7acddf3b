#include "plc/plc_family.h"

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
