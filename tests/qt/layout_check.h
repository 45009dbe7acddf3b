#pragma once
// Whether a window shown on the Qt backend can be read: every control's text fits the control in
// the font really used, no control lies outside its parent, no two controls overlap unless one
// holds the other, every tab of a page control shows and grid headings fit their columns.
#include <QWidget>

#include <string>
#include <vector>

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
