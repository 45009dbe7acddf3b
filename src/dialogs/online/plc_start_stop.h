#pragma once
// Start and Stop of the PLC status windows. CPlc::Start and CPlc::Stop offer Retry or Cancel when
// the PLC answers but does not change state; a PLC that stays silent gets the same box here, so
// the user decides whether to try again instead of the click passing without a word.
class CPlc;
class TForm;

// The result of the last CPlc::Start (start) or CPlc::Stop.
int StartOrStopPlc(CPlc& plc, TForm* owner, bool start);
