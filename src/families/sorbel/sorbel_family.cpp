// The Dravon family's record: its model, under both its names, and its code images, whose
// function area carries the part protection.
#include "families/sorbel/sorbel_family.h"

#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_code_file.h"
#include "families/sorbel/sorbel_popups.h"
#include "ladder/ladder.h"

namespace {

// Function-area bytes 620-623 hold the protection's id, 624-625 the protected address.
constexpr std::size_t kPartProtectAt = 620;

// The id and the address are put together low byte first, unlike the settings words of the same
// block: 78 56 34 12 from byte 620 on gives 0x12345678. A block that ends before byte 625 leaves
// the ladder's id and address as they were. The answer is 0 either way, so it does not tell the
// caller whether they were set.
long ReadFunctionArea(CLadder& ladder)
{
    const CByteArray& a = *ladder.GetFunctionAreaSettingsData();
    if (a.size() < kPartProtectAt + 6)
        return 0;
    const std::size_t at = kPartProtectAt;
    ladder.SetPartProtectID(static_cast<unsigned long>(a[at]) | (static_cast<unsigned long>(a[at + 1]) << 8) |
                            (static_cast<unsigned long>(a[at + 2]) << 16) |
                            (static_cast<unsigned long>(a[at + 3]) << 24));
    ladder.SetPartProtectAddress(static_cast<unsigned short>(a[at + 4] | (a[at + 5] << 8)));
    return 0;
}

const TNamedCoilType kSorbelMnemonics[] = {{"XYFS", 1134}, {"CVXTY", 1135}, {"CVYTX", 1136}};

const TFamilyModel kSorbelModels[] = {
    {17, nullptr, MakeModel<CSorbel, NewSorbel>, 3, false},
    {0, "Sorbel", MakeModel<CSorbel, NewSorbel>, -1, false},
};

const TImporter kSorbelImporters[] = {
    {"Dravon code file", 0, ProbeDravonCodeImage, nullptr, nullptr, nullptr},
};

} // namespace

// constinit makes the compiler reject an initializer that needs run-time code, so static objects
// in other source files can use the record during start-up whatever their order.
constinit const TFamily kSorbelFamily = {
    .name = "Dravon",
    .models = kSorbelModels,
    .importers = kSorbelImporters,
    .codeImage = {.readFunctionArea = ReadFunctionArea},
    .popups = kSorbelPopups,
    .ownMnemonics = kSorbelMnemonics,
    .errorCodesDialog = "DzsrberrorcodesDlg",
    .passwordDialog = "DzpasswordDlg97",
};

const TFamily& CSorbel::Family() const { return kSorbelFamily; }
