#pragma once
// Places an element of a coil type in a rung, with its operands, as a test's picture asks.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "ladder/rung.h"

inline void Put(CRung& rung, int coilType, TWinPoint at, std::vector<std::string> operands = {})
{
    std::unique_ptr<CRungElement> e = MakeRungElement(coilType, at);
    ASSERT_TRUE(e) << coilType;
    for (std::size_t i = 0; i < operands.size(); ++i)
        e->SetOperand(static_cast<int>(i), operands[i]);
    ASSERT_TRUE(rung.AddRungElement(std::move(e))) << coilType;
}
