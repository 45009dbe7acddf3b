#pragma once
// What a test's stand-in PLC answers when it plays a PLC of one of the families: the answers the
// family's own PLC class gives, chosen by the stand-in's flags, its model byte and its name.
#include "plc/plc_features.h"

#include <string>

struct TFamilyFlags {
    bool norvetSeries = false;   // the Norvet series, the Lumivex and the Dravon
    bool kvx = false;
    bool tesrin = false;         // the Lumivex
    bool dravon = false;
    unsigned char extension = 0; // the Lumivex model byte
    std::string name;            // the model's display name
};

inline TPlcFeatures FeaturesOfFlags(const TFamilyFlags& flags)
{
    TPlcFeatures features;
    const bool commented = flags.tesrin || flags.dravon;
    const bool jorvanCD = flags.name == "Jorvan (QXC)" || flags.name == "Jorvan (QXD)";
    features.transferModes = flags.norvetSeries;
    features.selectsDevices = flags.kvx;
    features.loaderKeysInText = flags.kvx;
    features.modelsShareFunctionArea = flags.kvx;
    features.monitorWordsAligned = flags.kvx && !jorvanCD;
    features.uncheckedMonitorBlocks = flags.norvetSeries && !commented;
    features.decimalFirmwareVersion = flags.name == "Pellic";
    features.confirmsPresets = flags.tesrin;
    features.operandRunsChecked = flags.tesrin;
    features.dialUp = !flags.kvx && flags.name != "Norvet";
    features.sharedTimerCounterNumbers = flags.norvetSeries && !commented;
    features.userCommunication = flags.name == "Halvic";
    features.hexPassword = flags.name == "Norvet" || flags.name == "Halvic";
    features.forcedInputs = jorvanCD;
    features.partProtection = flags.dravon;
    features.codeInBytes = flags.tesrin;
    features.modelByExtensionType = flags.tesrin;
    features.instructionLimitsInDialogs = flags.tesrin;
    features.commentsInCode = commented;
    // The upload dialog once told the loaderless models by their names: a stand-in of those names
    // has no loader either.
    features.loader = !commented && flags.name != "Dravon" && flags.name != "Lumivex";
    features.keepOutputRelay = flags.dravon ? "M8011" : flags.tesrin ? "M8025" : nullptr;
    features.xyfsFirstOperandChecked = flags.norvetSeries;
    features.batchDataRegisters = flags.name != "Pellic";
    features.batchLinkWords = flags.dravon;
    features.batchHWords = flags.kvx && flags.name != "Pellic";
    features.batchCurrentValues = !flags.kvx;
    if (flags.tesrin) {
        features.xyfsPoints = 5;
        features.weekTableEntries = 20;
        features.indirectBitMoves = flags.extension == 20 || flags.extension == 22;
        features.pidLimit = flags.extension == 18 || flags.extension == 19 ? 8 : 14;
        features.expansionDataRegisters = flags.extension == 20 || flags.extension == 22;
        features.singleOutputLimit = flags.extension == 16 ? 512 : 3072;
    } else if (flags.dravon) {
        features.singleOutputLimit = 4096;
    } else if (flags.kvx) {
        features.singleOutputName = "SOT";
        features.singleOutputLimit = jorvanCD ? 256 : 96;
    }
    return features;
}
