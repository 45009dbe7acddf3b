// The forced-point commands of the JorvanC models are not served on the line yet: each answers
// failure and finds nothing, so the force editor shows an empty list.
#include "families/kvx/kvx_models.h"

int CJorvanC::FindFirstForcedPoint(bool& found, std::string& point, int& state)
{
    return FindNextForcedPoint('I', 0, state, point, found, 2);
}

int CJorvanC::FindNextForcedPoint(char, int, int& state, std::string& point, bool& found, int)
{
    found = false;
    point.clear();
    state = 0;
    return -1;
}

int CJorvanC::ForcePoint(char, int, int) { return -1; }
int CJorvanC::ReleaseForcedPoint(char, int) { return -1; }
int CJorvanC::ReleaseAllForcedPoints() { return -1; }
