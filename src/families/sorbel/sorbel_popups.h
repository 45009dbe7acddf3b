#pragma once
// The instruction submenus of the family's ladder-window popups (plc/plc_family.h).
#include "plc/plc_family.h"

inline constexpr int kSorbelPopupCount = 1;
extern const TFamilyPopup kSorbelPopups[kSorbelPopupCount];
