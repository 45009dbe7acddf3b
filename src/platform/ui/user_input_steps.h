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

// While TUserInput::THold holds the input: keeps the user's action on `target` for later (it runs
// only while the target is still there) and says so. A pointer that only moves (`move`) is held
// only behind other input, and takes the place of a move held just before for the same target.
bool HoldInput(TComponent& target, std::function<void()> action, bool move = false);
// The same for a key that came to `form`: it is kept as the key it is, and goes, when it runs, to
// the window that has the keyboard then (TUserInput::KeyboardForm).
bool HoldKey(TForm& form, std::function<void(TForm& keyboard)> action);
// Drops what is held (a headless run going back to a clean state).
void ForgetHeldInput();

// Enabled and shown, and so are all its parents.
bool Usable(const TControl& control);
// Moves the focus as a click into the control would; false when it did not arrive.
bool FocusByClick(TWinControl& control);
// The key that types the character, with the shift it needs.
TKeyCode KeyForChar(char c, TShiftState& shift);
// A key pressed and released on the form, as the focused control receives it.
void SendKey(TForm& form, TKeyCode key, TShiftState shift, char c);

}  // namespace user_input_steps
