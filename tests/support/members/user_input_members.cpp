// The actions of TUserInput that only the tests take: a click in the middle of a control, a double
// click, typing, retyping a field, moving the focus, choosing a grid cell and a press on a ladder
// window's title bar. Each is made of the
// platform's own steps, as the actions the program's windows take are.
#include <string>

#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/user_input.h"
#include "platform/ui/user_input_steps.h"

using namespace user_input_steps;

namespace {

TWinControl& CheckedFocus(TWinControl& control) {
    if (!FocusByClick(control))
        throw TScriptError("The focus could not be moved to '" + control.Name() + "'");
    return control;
}

}  // namespace

void TUserInput::Click(TControl& control) { ClickAt(control, control.Width() / 2, control.Height() / 2); }

void TUserInput::DoubleClick(TControl& control, int x, int y) {
    TActionScope scope;
    if (x < 0 || y < 0) {
        x = control.Width() / 2;
        y = control.Height() / 2;
    }
    ClickAt(control, x, y);
    if (!Usable(control)) return;
    if (!control.WantsDoubleClicks()) {
        ClickAt(control, x, y);
        return;
    }
    control.DblClick();
    control.MouseDown(mbLeft, ssLeft | ssDouble, x, y);
    control.MouseUp(mbLeft, 0, x, y);
}

void TUserInput::Type(TWinControl& control, const std::string& text) {
    TActionScope scope;
    CheckedFocus(control);
    if (auto* edit = dynamic_cast<TCustomEdit*>(&control)) edit->SetSelStart(int(edit->Text().size()));
    TForm* form = control.ParentForm();
    if (!form) throw TScriptError("'" + control.Name() + "' is not on a form");
    for (char c : text) {
        TShiftState shift = 0;
        TKeyCode key = KeyForChar(c, shift);
        SendKey(*form, key, shift, c == '\n' ? '\r' : c);
    }
}

void TUserInput::Retype(TWinControl& control, const std::string& text) {
    TActionScope scope;
    CheckedFocus(control);
    auto* edit = dynamic_cast<TCustomEdit*>(&control);
    TForm* form = control.ParentForm();
    if (!edit || !form) throw TScriptError("'" + control.Name() + "' is not an edit field on a form");
    edit->SelectAll();
    if (text.empty()) {
        SendKey(*form, VK_DELETE, 0, 0);
        return;
    }
    for (char c : text) {
        TShiftState shift = 0;
        TKeyCode key = KeyForChar(c, shift);
        SendKey(*form, key, shift, c == '\n' ? '\r' : c);
    }
}

void TUserInput::Focus(TWinControl& control) {
    TActionScope scope;
    CheckedFocus(control);
}

void TUserInput::PressTitleBar(TForm& form) {
    // The area of the frame takes the press itself (it makes the window the active one); headless
    // the model's frame stands in for it.
    const auto area = [f = &form] {
        if (f->Visible()) f->BringToFront();
    };
    TActionScope scope;
    area();
}

void TUserInput::SelectCell(TStringGrid& grid, int col, int row) {
    TActionScope scope;
    if (!Usable(grid) || !FocusByClick(grid)) return;
    TUiRect r = grid.CellRect(col, row);
    if (r.Width() > 0 && r.Height() > 0) {
        int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        grid.MouseDown(mbLeft, ssLeft, x, y);
        grid.Click();
        grid.MouseUp(mbLeft, 0, x, y);
    } else if (grid.FocusCell(col, row, true)) {
        grid.Click();
    }
}
