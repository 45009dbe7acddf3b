#pragma once
// While a TPlaceOneByOne lives, the split into segments and AppendRung place every element one by
// one, last first, as they do where the elements do not merely append, and the line and column
// commands and AddRungElements insert element by element: the tests hold the one-pass placements
// to it.
#include "ladder/rung_element_list.h"

class TRungPlacementProbe {
public:
    static void CountOneByOne(int step) { CRungElementList::CountOneByOne(step); }
};

class TPlaceOneByOne {
public:
    TPlaceOneByOne() { TRungPlacementProbe::CountOneByOne(1); }
    ~TPlaceOneByOne() { TRungPlacementProbe::CountOneByOne(-1); }
    TPlaceOneByOne(const TPlaceOneByOne&) = delete;
    TPlaceOneByOne& operator=(const TPlaceOneByOne&) = delete;
};
