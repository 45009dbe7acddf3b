/*
 * Overflows a signed int at run time, deliberately.
 */
#include "qt/monkey/monkey_plants.h"

#include <climits>
#include <cstdio>

void PlantSignedOverflow()
{
    // Volatile keeps the compiler from folding the sum.
    volatile int big = INT_MAX;
    const int over = big + 1;
    std::printf("%d\n", over);
}
