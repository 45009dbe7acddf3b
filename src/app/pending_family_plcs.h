#pragma once
// Stand-ins for the Lumivex and Dravon family classes while those families are being built
// elsewhere. They are Norvet-series PLCs (as the real classes will be) that name themselves, their
// popup menu and their function area as the family does; every other answer is the series'.
// The factory makes them through the two functions below, and IsPendingFamilyModel tells which
// model names are served by a stand-in.
#include <memory>
#include <string>

class CPlc;

std::unique_ptr<CPlc> NewLumivexPlc();
std::unique_ptr<CPlc> NewDravonPlc();

// True while the model of that display name is made by a stand-in.
bool IsPendingFamilyModel(const std::string& modelName);
