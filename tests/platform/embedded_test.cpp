/*
 * Checks that both embedded tables hold a null-named entry at their count.
 */
#include "platform/embedded.h"

#include <gtest/gtest.h>

TEST(Embedded, TablesEndWithASentinel)
{
    EXPECT_EQ(varnolt_strings[varnolt_strings_count].name, nullptr);
    EXPECT_EQ(varnolt_images[varnolt_images_count].name, nullptr);
}
