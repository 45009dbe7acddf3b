#pragma once
// The Qt backend under the offscreen platform, installed once for the whole test program, and
// helpers that act as the user on native widgets (real Qt events, not calls into the model).
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class QtTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    // Runs the event loop until pred holds or a generous limit passes; true when it held.
    static bool WaitFor(const std::function<bool()>& pred, int limitMs = 30000);
    static void Settle();
    // The user's actions on a widget: a click at a point (centre by default), typed text, a key.
    static void ClickWidget(QWidget* w, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton);
    static void PressWidget(QWidget* w, QPoint at, QEvent::Type type, Qt::MouseButton button,
                            Qt::MouseButtons buttons);
    // The time a key the tests send is stamped with.
    static quint64 KeyStamp();
    static void TypeInto(QWidget* w, const std::string& text);
    static void KeyInto(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // The image a widget shows now.
    static QImage Grab(QWidget* w);
    // Keeps the window's picture for a person to look at, as <artifacts>/<folder>/<name>.png (no
    // folder: the artifacts folder itself); nothing when the run names no artifacts folder.
    static void SaveScreenshot(QWidget* window, const std::string& name, const std::string& folder = std::string());
    // The same for every page of a window with pages, each chosen as the user does by a click on
    // its tab and kept as <name>_<page>; a window without pages is kept as <name>.
    static void SaveEveryPage(QWidget* window, const std::string& name, const std::string& folder = std::string());

protected:
    void TearDown() override;

    TQtBackend& Backend() { return *TQtBackend::Instance(); }
    QWidget* Widget(const TComponent* c) { return Backend().WidgetOf(c); }
    QWidget* Window(const TForm* f) { return Backend().WindowOf(f); }

    std::vector<std::string> events;
    TNotifyEvent Log(const std::string& what)
    {
        return [this, what](TComponent*) { events.push_back(what); };
    }
};
