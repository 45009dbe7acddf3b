#pragma once
// Whether a window shown on the Qt backend can be read: every control's text fits the control in
// the font really used, no control lies outside its parent, no two controls overlap unless one
// holds the other, every tab of a page control shows and grid headings fit their columns.
#include <QWidget>

#include <string>
#include <vector>

class TWinControl;

// One thing that cannot be read: the control (its name on the form), what is wrong, and by how
// many pixels.
struct TLayoutFault {
    std::string control;
    std::string what;
    int pixels = 0;
};

// The faults of the window as it shows now (hidden controls and pages not shown are left out).
std::vector<TLayoutFault> CheckLayout(QWidget* window);

// The faults as test failures, each naming the picture (form and page), the control and the
// overflow in pixels.
void ExpectReadable(QWidget* window, const std::string& picture);

// Whether Tab visits the controls in reading order: from each control to the next, Tab never goes
// back up a column nor back left along a row of controls with the same parent (a control and
// the one it moves to are compared as the children of their nearest common parent that hold
// them; a row or column holds controls of like height or width). The wrap from the last control
// to the first is not a step back.
std::vector<TLayoutFault> CheckTabOrder(const std::vector<TWinControl*>& visits);

// The same for the order Tab takes through the form shown in the window, as test failures.
void ExpectTabOrder(QWidget* window, const std::string& picture);
