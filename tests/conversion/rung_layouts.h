#pragma once
// A drawn rung laid out as the window lays it out, with the rail free or fixed, and what it
// converts to: the tests that hold one drawing to one code whatever the view share these.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "conversion/rung_to_mnemonics.h"
#include "elements/mnemonic.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/rail_layout.h"
#include "ladder/rung.h"
#include "support/random_rungs.h"
#include "support/temp_folder.h"

namespace rung_layouts {

// What a rung converted to: its list, one instruction a line ("MNEMONIC OPERAND"), or its errors
// without their places (a layout moves them).
struct TConverted {
    bool converted = false;
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    bool operator==(const TConverted&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TConverted& c)
{
    for (const std::string& line : c.lines)
        out << line << " / ";
    for (const std::string& error : c.errors)
        out << "error: " << error << " / ";
    return out;
}

inline TConverted Convert(CRung& rung)
{
    TConverted c;
    c.converted = ConvertLadderToMnemonics(rung, nullptr);
    if (const CMnemonicList* list = rung.GetMnemonicList()) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const CMnemonic& line = *(*list)[i];
            const std::string& m = line.GetMnemonic();
            c.lines.push_back(m + (!m.empty() && !line.GetOperand().empty() ? " " : "") + line.GetOperand());
        }
    }
    const CErrorList& errors = *rung.GetErrorList();
    for (std::size_t i = 0; i < errors.Count(); ++i)
        c.errors.push_back(errors[i].GetText());
    return c;
}

class TRungLayouts : public ::testing::Test {
public:
    TTempFolder folder;
    CRungParameters parameters{folder.File("Varnolt.ini")};

    std::unique_ptr<CRung> Lay(const random_rungs::TDrawnRung& drawn)
    {
        parameters.SetRprFixed(false);
        auto rung = std::make_unique<CRung>(&parameters, 0);
        random_rungs::LayDrawnRung(*rung, drawn);
        return rung;
    }

    // Laid out for the rail fixed at `column` as the window lays it out, then joined for the
    // conversion as the window joins it.
    std::unique_ptr<CRung> LayFixed(const random_rungs::TDrawnRung& drawn, int column)
    {
        std::unique_ptr<CRung> rung = Lay(drawn);
        parameters.SetRprFixed(true);
        parameters.SetRprColumn(column);
        TWinPoint cursor(0, 0);
        SplitRungAtRail(*rung, column, cursor);
        parameters.SetRprFixed(false);
        JoinRungSegments(*rung, column, cursor);
        return rung;
    }
};

inline random_rungs::TDrawnRung Rung(int rail, int lines, std::vector<random_rungs::TCell> cells)
{
    random_rungs::TDrawnRung rung;
    rung.cells = std::move(cells);
    std::sort(rung.cells.begin(), rung.cells.end());
    rung.rail = rail;
    rung.lines = lines;
    return rung;
}

} // namespace rung_layouts
