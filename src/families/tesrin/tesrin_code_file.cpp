// The label address table of a Lumivex program, which LJMP and LCAL jump through.
#include "families/tesrin/tesrin.h"

#include "families/tesrin/tesrin_models.h"
#include "ladder/ladder.h"
#include "ladder/mnemonic.h"
#include "ladder/rung.h"

#include <functional>

namespace {

constexpr int kLabelNumberByte = 7;
constexpr std::size_t kFirstEntry = 2;

// Calls `visit` with the label number and PLC address of every LABEL line of the converted
// program, in program order; stops when `visit` answers false.
void ForEachLabel(CLadder& ladder, unsigned base, const std::function<bool(int, unsigned)>& visit)
{
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
        const CRung* rung = ladder.ItemAt(r);
        const CMnemonicList* list = rung ? rung->GetMnemonicList() : nullptr;
        if (!list)
            continue;
        unsigned address = rung->GetStartAddressByte();
        for (int i = 0; i < list->GetItemsInContainer(); ++i) {
            const CMnemonic& line = *(*list)[static_cast<std::size_t>(i)];
            if (line.GetMnemonic() == "LABEL" && !visit(line.GetMachineCode(kLabelNumberByte), (base + address) & 0xFFFF))
                return;
            address += line.GetNumberOfBytes();
        }
    }
}

} // namespace

void CTesrin::SetLabelAddressTable(CLadder* ladder)
{
    CByteArray* table = ladder ? ladder->GetLabelAddressTable() : nullptr;
    if (!table)
        return;
    const TLumivexModel& model = LumivexModel(GetPLCExtensionType());
    if (table->size() < static_cast<std::size_t>(model.labelTableBytes))
        table->resize(static_cast<std::size_t>(model.labelTableBytes), 0);
    (*table)[0] = 2;
    std::fill(table->begin() + kFirstEntry, table->end(), 0);
    ForEachLabel(*ladder, model.programBase, [&](int label, unsigned address) {
        // A label number beyond the model's labels touches no entry.
        if (label < model.labelPoints) {
            (*table)[kFirstEntry + 2 * static_cast<std::size_t>(label)] = static_cast<uint8_t>(address & 0xFF);
            (*table)[kFirstEntry + 2 * static_cast<std::size_t>(label) + 1] = static_cast<uint8_t>(address >> 8);
        }
        return true;
    });
}

bool CTesrin::ChkLabelAddress(CLadder* ladder)
{
    const CByteArray* table = ladder ? ladder->GetLabelAddressTable() : nullptr;
    if (!table)
        return false;
    const TLumivexModel& model = LumivexModel(GetPLCExtensionType());
    bool moved = false;
    ForEachLabel(*ladder, model.programBase, [&](int label, unsigned address) {
        const std::size_t at = kFirstEntry + 2 * static_cast<std::size_t>(label);
        const unsigned recorded = at + 1 < table->size() ? (*table)[at] | ((*table)[at + 1] << 8) : 0;
        moved = label < model.labelPoints && recorded != address;
        return !moved;
    });
    return moved;
}
