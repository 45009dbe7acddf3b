#pragma once
// The steps the user's actions of TUserInput are made of: the platform's own actions use them,
// and so do those the tests keep with them (tests/support/members/user_input_members.cpp).
#include <functional>

#include "platform/ui/ui_types.h"

class TComponent;
class TControl;
class TForm;
class TWinControl;

namespace user_input_steps {

// One user action: TUserInput::AfterAction runs when the outermost one ends.
class TActionScope {
public:
    TActionScope();
    ~TActionScope() noexcept(false);
    TActionScope(const TActionScope&) = delete;
    TActionScope& operator=(const TActionScope&) = delete;
};

// Enabled and shown, and so are all its parents.
bool Usable(const TControl& control);
// Moves the focus as a click into the control would; false when it did not arrive.
bool FocusByClick(TWinControl& control);
// The key that types the character, with the shift it needs.
TKeyCode KeyForChar(char c, TShiftState& shift);
// A key pressed and released on the form, as the focused control receives it.
void SendKey(TForm& form, TKeyCode key, TShiftState shift, char c);

}  // namespace user_input_steps
