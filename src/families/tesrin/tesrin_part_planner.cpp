// What the document's download during run needs of the Lumivex family: the layout of its code
// file, the status that carries the running program's check values, the instance numbering of
// changed rungs, the label check and the "Program Download During Run" dialog.
#include <fstream>
#include <iterator>

#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_dialogs.h"
#include "families/tesrin/tesrin_encoder.h"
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

        // The tables the PLC runs by are the code file's. The document's timers and counters are
        // those of the rungs that stay as they are, and of the changed ones as they are converted:
        // a rung deleted or commented out since leaves nothing behind in them.
        const auto tables = static_cast<std::size_t>(CodeTablesSize(plc));
        previousTables_.assign(file.begin(), file.begin() + static_cast<long>(std::min(file.size(), tables)));
        const TLumivexModel& model = LumivexModel(plc.GetPLCExtensionType());
        for (CByteArray* table : {ladder.GetTimInfomationData(), ladder.GetCntInfomationData()})
            if (table)
                table->assign(std::max(table->size(), static_cast<std::size_t>(model.timerCounterBytes)), 0);
        CTesrinEncoder encoder(lumivex, &ladder);
        for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
            CRung* rung = ladder.ItemAt(r);
            CMnemonicList* list = rung->GetMnemonicList();
            if (!list || rung->HasChanged() || rung->IsRungCommented())
                continue;
            for (int i = 0; i < list->GetItemsInContainer(); ++i)
                encoder.RecordTimerOrCounter(list, i, ladder.GetSymbolTable());
        }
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
        // A table that is no longer what the PLC has goes too, also when no changed rung uses it.
        const TLumivexModel& model = LumivexModel(plc.GetPLCExtensionType());
        const auto tableBytes = static_cast<std::size_t>(model.timerCounterBytes);
        request.timerInformation = timers || Differs(ladder.GetTimInfomationData(), 0, tableBytes);
        request.counterInformation = counters || Differs(ladder.GetCntInfomationData(), tableBytes, tableBytes);
        request.labelTable = labels || Differs(ladder.GetLabelAddressTable(), 2 * tableBytes,
                                               static_cast<std::size_t>(model.labelTableBytes));
        return GetTesrinDialogs().RunProgramPartWrite(nullptr, &ladder, &static_cast<CTesrin&>(plc), request) == 1;
    }

private:
    // Whether `bytes` of the table differ from the code file's at `offset` before this write.
    bool Differs(const CByteArray* table, std::size_t offset, std::size_t bytes) const
    {
        if (!table || table->size() < bytes || previousTables_.size() < offset + bytes)
            return true;
        return !std::equal(table->begin(), table->begin() + static_cast<long>(bytes),
                           previousTables_.begin() + static_cast<long>(offset));
    }

    CByteArray previousTables_;
};

} // namespace

IProgramPartFamily* LumivexPartFamily()
{
    static TLumivexPartFamily family;
    return &family;
}
