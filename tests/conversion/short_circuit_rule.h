#pragma once
// The short-circuit rule of the rung graph as the conversion states it, pair by pair: each
// element X against every later Y, until a Y whose list begins as X's but is of another length.
// The conversion's own check never looks at all pairs; the tests hold it against this.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/conversion_errors.h"
#include "elements/rung_element.h"
#include "ladder/error_list.h"

namespace short_circuit_rule {

inline std::string FirstOperand(const CRungElement* e) { return e->nOperands() > 0 ? e->GetOperand(0) : std::string(); }

// The rule pair by pair: X against each later Y until a Y whose list begins as X's but is of
// another length.
inline void PairByPair(const std::vector<const CRungElement*>& elements, const std::vector<std::vector<uint32_t>>& lists,
                CErrorList& errors, uint16_t rungIndex = 5)
{
    const std::size_t n = elements.size();
    for (std::size_t x = 0; x + 1 < n; ++x) {
        const auto& xs = lists[x];
        if (xs.empty())
            continue;
        const CRungElement* ex = elements[x];
        for (std::size_t y = x + 1; y < n; ++y) {
            const auto& ys = lists[y];
            if (ys.empty())
                continue;
            const CRungElement* ey = elements[y];
            if (xs.front() == ys.front()) {
                if (xs.size() != ys.size()) {
                    const bool rail = ex->GetCoilType() == 1036 || ex->GetCoilType() == 1037;
                    AddConversionError(&errors, rungIndex, rail ? ex->GetInPos(0) : ex->GetOutPos(),
                                       ceShortCircuitStartsAfter,
                                       ConversionText(ctShortCircuitStartsAfter, {FirstOperand(ex)}));
                    break;
                }
                if (xs != ys)
                    AddConversionError(&errors, rungIndex, ex->GetInPos(0), ceShortCircuitInAreaOf,
                                       ConversionText(ctShortCircuitInAreaOf, {FirstOperand(ey)}));
                continue;
            }
            if (std::any_of(ys.begin(), ys.end(),
                            [&](uint32_t s) { return std::find(xs.begin(), xs.end(), s) != xs.end(); }))
                AddConversionError(&errors, rungIndex, ey->GetInPos(0), ceShortCircuitByPasses,
                                   ConversionText(ctShortCircuitByPasses, {FirstOperand(ey)}));
        }
    }
}

} // namespace short_circuit_rule
