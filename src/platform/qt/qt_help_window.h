#pragma once
// The program's own help window: shows the help documents (HTML pages with their links and
// anchors) without a web browser. One window serves every Help request: it opens at the page and
// place asked for, keeps its Back and Forward history, and closes with its close box or Escape.
// Included only inside src/platform/qt/ and by the Qt tests.
#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

class TQtHelpWindow : public QWidget {
public:
    TQtHelpWindow();

    // Shows the document at the anchor (its top when empty), placed over `over` when it is new,
    // and brings it to the front. While a modal window is open the help window belongs to it, so
    // that it can be read and scrolled beside that window; it stays open when that one closes.
    void ShowDocument(const QString& path, const QString& anchor, QWidget* over);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place(QWidget* over);
    void FollowOwner(QWidget* owner);
    void ScrollToAsked();

    QTextBrowser* browser_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QPushButton* contents_ = nullptr;
    QPushButton* close_ = nullptr;
    QPointer<QWidget> owner_;   // the modal window it belongs to for now
    bool placed_ = false;
    QString keepAnchor_;       // the place asked for, kept at the top while the window settles
    bool userMoved_ = false;   // the user has scrolled since
};

// The help window of the Qt backend (made on first use), or null when none was ever shown.
TQtHelpWindow* QtHelpWindow(bool make);
// Closes and frees it (the backend's end, and Help's Quit closes it).
void CloseQtHelpWindow(bool free);

// Object names of the window and its parts, for tests and style sheets.
inline constexpr const char* kHelpWindowName = "THelpWindow";
