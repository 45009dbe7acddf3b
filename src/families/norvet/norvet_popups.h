#pragma once
// The instruction submenus of the family's ladder-window popups (plc/plc_family.h).
#include "plc/plc_family.h"

inline constexpr int kNorvetPopupCount = 2;
extern const TFamilyPopup kNorvetPopups[kNorvetPopupCount];
