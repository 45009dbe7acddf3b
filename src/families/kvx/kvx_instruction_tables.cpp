#include "families/kvx/kvx_instruction_tables.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "elements/kvx/kvx_descriptors.h"
#include "plc/instruction_catalogue.h"

namespace {

// The row of a coil type: the line's own instructions take their name, help context and
// description from the instruction classes' table, the basic ones from the shared catalogue. The
// line takes no data types.
CoilTableEntry Row(unsigned coilType)
{
    if (const TKvxDescriptor* instruction = FindKvxDescriptor(static_cast<int>(coilType)))
        return {static_cast<unsigned>(instruction->nameId), coilType, static_cast<unsigned>(instruction->helpId),
                static_cast<unsigned>(instruction->descriptionId), 0};
    const TCatalogueInstruction* row = FindCatalogueInstruction(coilType);
    if (!row)
        throw std::out_of_range("no Kvx-line instruction has coil type " + std::to_string(coilType));
    return {row->nameId, coilType, row->helpContext, row->descriptionId, 0};
}

// A model's table: the rows of the coil types in the order the model lists them, then the end row.
std::vector<CoilTableEntry> Table(std::initializer_list<std::initializer_list<unsigned>> parts)
{
    std::vector<CoilTableEntry> table;
    for (const auto& part : parts)
        for (unsigned coilType : part)
            table.push_back(Row(coilType));
    table.push_back({kCoilTableEnd, 0, 0, 0, 0});
    return table;
}

// The basic instructions every model has, in their order.
const std::initializer_list<unsigned> kBasic = {
    1001, 1002, 1003, 1007, 1008, 1011, 1005, 1006, 1009, 1010, 1014, 1024, 1025, 1019, 1023, 1033,
    1034, 1026, 1027,
};

const std::initializer_list<unsigned> kFunctionCalls = {1030, 1031};

// The JorvanA's own instructions (the Tamsel's too).
const std::initializer_list<unsigned> kJorvanA = {
    1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1150, 1151, 1152, 1153,
    1154, 1155, 1156, 1157, 1158, 1159, 1160, 1161, 1162, 1163, 1165, 1167, 1169, 1171, 1172, 1173,
    1174, 1175, 1176, 1177, 1178, 1179, 1183, 1184, 1190, 1191, 1192, 1193, 1197, 1198, 1199, 1200,
    1203, 1204, 1206, 1207, 1208, 1249, 1250, 1251,
};

// What the JorvanB adds: the clock instructions and UPRWP.
const std::initializer_list<unsigned> kJorvanB = {
    1262, 1263, 1264, 1265, 1266, 1215,
};

// The JorvanC's own instructions (the JorvanD's too).
const std::initializer_list<unsigned> kJorvanC = {
    1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1150, 1151, 1152, 1153,
    1154, 1155, 1156, 1157, 1158, 1159, 1160, 1161, 1162, 1163, 1164, 1165, 1166, 1167, 1168, 1169,
    1170, 1171, 1172, 1173, 1174, 1175, 1176, 1177, 1178, 1179, 1180, 1181, 1182, 1183, 1184, 1185,
    1259, 1186, 1187, 1188, 1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 1197, 1198, 1199, 1200,
    1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214, 1215, 1216,
    1217, 1218, 1219, 1220, 1221, 1222, 1223, 1224, 1225, 1226, 1227, 1228, 1229, 1230, 1231, 1232,
    1233, 1234, 1235, 1236, 1237, 1238, 1239, 1240, 1241, 1242, 1243, 1244, 1245, 1246, 1247, 1248,
    1249, 1250, 1251, 1255, 1256, 1257, 1258,
};

}  // namespace

const CoilTableEntry* PellicInstructions()
{
    static const std::vector<CoilTableEntry> table = Table({kBasic});
    return table.data();
}

const CoilTableEntry* JorvanAInstructions()
{
    static const std::vector<CoilTableEntry> table = Table({kBasic, kFunctionCalls, kJorvanA});
    return table.data();
}

const CoilTableEntry* JorvanBInstructions()
{
    static const std::vector<CoilTableEntry> table = Table({kBasic, kFunctionCalls, kJorvanA, kJorvanB});
    return table.data();
}

const CoilTableEntry* JorvanCInstructions()
{
    static const std::vector<CoilTableEntry> table = Table({kBasic, kFunctionCalls, kJorvanC});
    return table.data();
}
