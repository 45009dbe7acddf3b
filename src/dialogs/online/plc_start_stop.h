#pragma once
// Start and Stop of the PLC status windows and of the download dialog. The try goes to the line
// (CPlc::Start, CPlc::Stop); a PLC that answers but does not change state, and one that stays
// silent, get a box with Retry or Cancel once the try is back, so the user decides whether to try
// again instead of the click passing without a word. Each Retry is a try of its own on the line.
#include <functional>

class CPlc;
class TForm;

// `done` (when given) gets the result of the last try, once no box is left to answer, while
// `owner` is still there.
void StartOrStopPlc(CPlc& plc, TForm* owner, bool start, std::function<void(int result)> done = {});
