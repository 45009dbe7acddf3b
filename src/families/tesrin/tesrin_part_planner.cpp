// What the document's download during run needs of the Lumivex family: the layout of its code
// file, the status that carries the running program's check values, the instance numbering of
// changed rungs, the label check and the "Program Download During Run" dialog.
#include <fstream>
#include <iterator>

#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_dialogs.h"
#include "families/tesrin/tesrin_models.h"
#include "families/tesrin/tesrin_part_write.h"
#include "ladder/ladder.h"
#include "ladder/mnemonic.h"
#include "ladder/rung.h"
#include "platform/system/paths.h"

namespace {

constexpr int kSumTableBytes = 16;

// The highest SOTU or SOTD instance among the lines; -1 for none.
long HighestSotInstance(const CMnemonicList& list)
{
    long highest = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CMnemonic* line = list.At(i);
        if (line && (line->GetMnemonic() == "SOTU" || line->GetMnemonic() == "SOTD"))
            highest = std::max<long>(highest, line->GetMachineCode(1) | line->GetMachineCode(2) << 8);
    }
    return highest;
}

class TLumivexPartFamily : public IProgramPartFamily {
public:
    bool Serves(CPlc& plc) override { return dynamic_cast<CTesrin*>(&plc) != nullptr; }

    long CodeTablesSize(CPlc& plc) override
    {
        const TLumivexModel& model = LumivexModel(plc.GetPLCExtensionType());
        return 2L * model.timerCounterBytes + model.labelTableBytes;
    }

    bool ReadStatus(CPlc& plc, std::string& status) override
    {
        char text[kNorvetStatusTextSize] = {};
        if (static_cast<CTesrin&>(plc).ReadStatus(text) != 1)
            return false;
        status = text;
        return true;
    }

    void PrepareConversion(CPlc& plc, CLadder& ladder) override
    {
        auto& lumivex = static_cast<CTesrin&>(plc);
        long highest = -1;
        for (int r = 0; r < ladder.GetItemsInContainer(); ++r)
            if (const CMnemonicList* list = ladder.ItemAt(r)->GetMnemonicList())
                highest = std::max(highest, HighestSotInstance(*list));
        // The PLC runs the program of the code file, whatever the document holds now (after it
        // was opened again, for one).
        std::ifstream in(FindFileIgnoringCase(ladder.GetFilenameCode()), std::ios::binary);
        const CByteArray file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t start = static_cast<std::size_t>(CodeTablesSize(plc) + kSumTableBytes + plc.GetFunctionAreaSize());
        if (file.size() > start) {
            const CByteArray program(file.begin() + static_cast<long>(start), file.end());
            unsigned address = 0, position = 0;
            while (position < program.size()) {
                const unsigned before = position;
                std::unique_ptr<CMnemonicList> lines = lumivex.MachineCodeLineToMnemonicList(address, position, program, nullptr);
                if (!lines || position <= before)
                    break;
                highest = std::max(highest, HighestSotInstance(*lines));
            }
        }
        lumivex.ContinueSotInstancesFrom(static_cast<unsigned>(highest + 1));
    }

    bool LabelAddressesChanged(CPlc& plc, CLadder& ladder) override
    {
        return static_cast<CTesrin&>(plc).ChkLabelAddress(&ladder);
    }

    bool RunTransfer(CPlc& plc, CLadder& ladder, int kind, unsigned short areaStart, unsigned short areaSize,
                     unsigned short moveSource, unsigned short moveTarget, unsigned short moveLength, bool timers,
                     bool counters, bool labels) override
    {
        TPartWriteRequest request;
        request.mode = kind;
        request.offset = areaStart;
        request.size = areaSize;
        request.firstAddress = moveSource;
        request.secondAddress = moveTarget;
        request.length = moveLength;
        request.timerInformation = timers;
        request.counterInformation = counters;
        request.labelTable = labels;
        return GetTesrinDialogs().RunProgramPartWrite(nullptr, &ladder, &static_cast<CTesrin&>(plc), request) == 1;
    }
};

} // namespace

void InstallLumivexPartFamily()
{
    static TLumivexPartFamily family;
    SetProgramPartFamily(&family);
}
