// The tables in front of a Lumivex program: the label address table, which LJMP and LCAL jump
// through, and the check of all three (timers, counters, labels) when a code image comes in.
#include "families/tesrin/tesrin.h"

#include "elements/mnemonic.h"
#include "families/tesrin/tesrin_encoder.h"
#include "families/tesrin/tesrin_models.h"
#include "families/tesrin/tesrin_operand.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "plc/text_format.h"

#include <functional>

namespace {

constexpr int kLabelNumberByte = 7;
constexpr std::size_t kFirstEntry = 2;

// Calls `visit` with the label number and PLC address of every LABEL line of the converted
// program, in program order; stops when `visit` answers false. A rung commented out has no code
// in the program, whatever list it kept from before.
void ForEachLabel(CLadder& ladder, unsigned base, const std::function<bool(int, unsigned)>& visit)
{
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
        const CRung* rung = ladder.ItemAt(r);
        const CMnemonicList* list = rung && !rung->IsRungCommented() ? rung->GetMnemonicList() : nullptr;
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

// Label `label` of the table is at `address`; a number beyond the model's labels touches no entry.
void PutLabel(CByteArray& table, const TLumivexModel& model, int label, unsigned address)
{
    if (label < 0 || label >= model.labelPoints)
        return;
    const std::size_t at = kFirstEntry + 2 * static_cast<std::size_t>(label);
    if (table.size() < at + 2)
        table.resize(at + 2, 0);
    table[at] = static_cast<uint8_t>(address & 0xFF);
    table[at + 1] = static_cast<uint8_t>((address >> 8) & 0xFF);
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
        PutLabel(*table, model, label, address);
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

std::string CTesrin::CheckCodeTables(CMnemonicList& program, const CByteArray& image)
{
    enum : int { sTableDiffers = 24640, sTimerTable = 24641, sCounterTable = 24642, sLabelTable = 24643 };
    const TLumivexModel& model = LumivexModel(GetPLCExtensionType());
    const auto tableBytes = static_cast<std::size_t>(model.timerCounterBytes);
    const auto labelBytes = static_cast<std::size_t>(model.labelTableBytes);

    // What a conversion of this program writes: the timers and counters as their encoder records
    // them, every other entry 0; the label table from the addresses of the LABEL lines.
    CByteArray timers(tableBytes, 0), counters(tableBytes, 0), labels(labelBytes, 0);
    labels[0] = 2;
    CTesrinEncoder encoder(*this, &timers, &counters);
    int unknownRegister = 0;
    for (int i = 0; i < program.GetItemsInContainer(); ++i) {
        const CMnemonic& line = *program[static_cast<std::size_t>(i)];
        if (line.GetMnemonic() == "LABEL") {
            PutLabel(labels, model, line.GetMachineCode(kLabelNumberByte),
                     (model.programBase + static_cast<unsigned>(line.GetPosition().x)) & 0xFFFF);
            continue;
        }
        const CTesrinEncoder::TRecorded recorded = encoder.RecordTimerOrCounter(&program, i, nullptr);
        if (recorded == CTesrinEncoder::TRecorded::Nothing || i + 1 >= program.GetItemsInContainer())
            continue;
        // The preset is read from the table: a register the model does not have was never written.
        const std::string preset = program[static_cast<std::size_t>(i + 1)]->GetOperand();
        if (unknownRegister == 0 && CTesrinOperand(preset).GetOperandType() == OperandType::DataRegister &&
            !model.InRange(OperandType::DataRegister, static_cast<unsigned long>(ParseLeadingNumber(preset, 1))))
            unknownRegister = recorded == CTesrinEncoder::TRecorded::Timer ? sTimerTable : sCounterTable;
    }

    const struct {
        const CByteArray& expected;
        std::size_t offset;
        int name;
    } tables[] = {
        {timers, 0, sTimerTable},
        {counters, tableBytes, sCounterTable},
        {labels, 2 * tableBytes, sLabelTable},
    };
    if (unknownRegister != 0)
        return PlcFormat(LoadResString(sTableDiffers).c_str(), LoadResString(unknownRegister).c_str());
    for (const auto& table : tables) {
        const std::size_t bytes = table.expected.size();
        if (image.size() < table.offset + bytes ||
            !std::equal(table.expected.begin(), table.expected.end(), image.begin() + static_cast<long>(table.offset)))
            return PlcFormat(LoadResString(sTableDiffers).c_str(), LoadResString(table.name).c_str());
    }
    return std::string();
}
