#include "platform/qt/qt_message_boxes.h"

#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_support.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>
#include <vector>

using namespace qtbackend;

namespace {

// A box that gives the keyboard back to the program's window before it leaves the screen, so that
// the keys typed right behind its answer reach that window (qt_x11_gone_window_input.cpp). Taken
// where the box is hidden: a message box answered by a button or a key closes without done().
template <class TBase>
class TKeyboardBackAfter : public TBase {
public:
    using TBase::TBase;
    void setVisible(bool visible) override
    {
        if (!visible && this->isVisible())
            GiveKeyboardBackBeforeClosing(this, QApplication::activeModalWidget() == this);
        TBase::setVisible(visible);
    }
};

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

// The buttons of each set in the order they stand, with the answer each gives.
std::vector<ButtonChoice> ButtonsFor(TMsgButtons buttons)
{
    switch (buttons) {
    case mbOK: return {{QMessageBox::Ok, mrOk}};
    case mbOKCancel: return {{QMessageBox::Ok, mrOk}, {QMessageBox::Cancel, mrCancel}};
    case mbYesNo: return {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}};
    case mbYesNoCancel:
        return {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}, {QMessageBox::Cancel, mrCancel}};
    case mbRetryCancel: return {{QMessageBox::Retry, mrRetry}, {QMessageBox::Cancel, mrCancel}};
    case mbAbortRetryIgnore:
        return {{QMessageBox::Abort, mrAbort}, {QMessageBox::Retry, mrRetry}, {QMessageBox::Ignore, mrIgnore}};
    }
    return {{QMessageBox::Ok, mrOk}};
}

QMessageBox::Icon IconFor(TMsgIcon icon)
{
    switch (icon) {
    case miError: return QMessageBox::Critical;
    case miWarning: return QMessageBox::Warning;
    case miQuestion: return QMessageBox::Question;
    case miInformation: return QMessageBox::Information;
    case miNone: break;
    }
    return QMessageBox::NoIcon;
}

// Escape and the close box give the answer of the box's Cancel, No or Abort button; a box with
// OK alone answers OK.
QMessageBox::StandardButton EscapeFor(TMsgButtons buttons)
{
    switch (buttons) {
    case mbOK: return QMessageBox::Ok;
    case mbYesNo: return QMessageBox::No;
    case mbAbortRetryIgnore: return QMessageBox::Abort;
    default: return QMessageBox::Cancel;
    }
}

// A button's access key (Alt+N, or N alone, for "&No") presses it at once, in the order the keys
// came: Qt animates such a press and lets it act only a tenth of a second later, which a Return
// typed right behind it overtakes (it presses the default button first, and the box answers Yes
// to the question the user said No to).
class TAccessKeysAtOnce : public QObject {
public:
    explicit TAccessKeysAtOnce(QMessageBox& box) : QObject(&box), box_(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &box_)
            return false;
        // Alt and the letter come as a shortcut of the button, which would press it only after its
        // animation: pressed at once.
        if (event->type() == QEvent::Shortcut) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched); button != nullptr && button->isEnabled()) {
                button->click();
                return true;
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers != Qt::NoModifier && modifiers != Qt::AltModifier)
            return false;
        for (QAbstractButton* button : box_.buttons()) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
            if (mnemonic.isEmpty() || !button->isEnabled() || !button->isVisible())
                continue;
            if (mnemonic[0].key() == key->key()) {
                button->click();
                return true;
            }
        }
        return false;
    }

private:
    QMessageBox& box_;
};

} // namespace

QWidget* TQtMessageBoxes::OwnerWidget(const void* owner) const
{
    QWidget* w = resolveOwner_ ? resolveOwner_(owner) : nullptr;
    if (w == nullptr)
        w = QApplication::activeWindow();
    return w;
}

int TQtMessageBoxes::Show(const TMessageBoxRequest& request)
{
    EnsureApplication();
    return request.bitmapId != 0 ? ShowPicture(request) : ShowPlain(request);
}

std::unique_ptr<QMessageBox> TQtMessageBoxes::MakePlainBox(const TMessageBoxRequest& request, QWidget* owner)
{
    std::unique_ptr<QMessageBox> box = std::make_unique<TKeyboardBackAfter<QMessageBox>>(owner);
    box->setWindowTitle(WindowTitle(request.caption));
    box->setText(FromBytes(request.text));
    box->setTextFormat(Qt::PlainText);
    box->setIcon(IconFor(request.icon));
    const auto choices = ButtonsFor(request.buttons);
    for (const auto& c : choices)
        box->addButton(c.button);
    box->setDefaultButton(choices.front().button);
    box->setEscapeButton(EscapeFor(request.buttons));
    return box;
}

int TQtMessageBoxes::ShowPlain(const TMessageBoxRequest& request)
{
    const std::unique_ptr<QMessageBox> made = MakePlainBox(request, OwnerWidget(request.owner));
    QMessageBox& box = *made;
    const auto choices = ButtonsFor(request.buttons);
    KeepAboveStayingWindows(box);
    // The filter sees the keys of the box's own widgets first (the application's, for as long as
    // the box is up).
    auto* accessKeys = new TAccessKeysAtOnce(box);
    qApp->installEventFilter(accessKeys);
    // The first button pressed is the answer: a key typed right behind it (Return) that reaches
    // the box before its loop has ended presses another, which answers nothing.
    QAbstractButton* answer = nullptr;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&answer](QAbstractButton* button) {
        if (answer == nullptr)
            answer = button;
    });
    box.exec();
    qApp->removeEventFilter(accessKeys);
    const QMessageBox::StandardButton pressed = box.standardButton(answer != nullptr ? answer : box.clickedButton());
    for (const auto& c : choices) {
        if (c.button == pressed)
            return c.result;
    }
    return CautiousAnswer(request.buttons);
}

int TQtMessageBoxes::ShowPicture(const TMessageBoxRequest& request)
{
    // The picture message dialog keeps its designed layout: 372 by 163, picture at (8, 8),
    // heading at (88, 8), the message in a 273 pixels wide area of 81 lines' height. A message
    // that needs more wraps at its words and the box grows down to show it whole: a failure the
    // user is to act on must be read to its end.
    TKeyboardBackAfter<QDialog> dialog(OwnerWidget(request.owner));
    dialog.setObjectName(QString::fromLatin1(kPictureDialogName));
    dialog.setWindowTitle(WindowTitle(request.caption));
    dialog.setFont(MakeFont({"MS Sans Serif", 8, -11}));

    auto* picture = new QLabel(&dialog);
    picture->setObjectName(QStringLiteral("ImgBitmap"));
    const QImage image = PictureById(request.bitmapId);
    picture->setPixmap(QPixmap::fromImage(image));
    picture->setGeometry(8, 8, image.isNull() ? 65 : image.width(), image.isNull() ? 65 : image.height());

    auto* heading = new QLabel(FromBytes(request.heading), &dialog);
    heading->setObjectName(QStringLiteral("LblProgramName"));
    heading->setTextFormat(Qt::PlainText);
    heading->move(88, 8);
    heading->adjustSize();

    auto* message = new QLabel(FromBytes(request.text), &dialog);
    message->setObjectName(QStringLiteral("LblMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->setWordWrap(true);
    const int needed = message->fontMetrics()
                           .boundingRect(QRect(0, 0, 273, 100000), int(Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop),
                                         message->text())
                           .height();
    const int extra = std::max(0, needed - 81);
    message->setGeometry(88, 32, 273, 81 + extra);
    dialog.setFixedSize(372, 163 + extra);

    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setGeometry(74, 128 + extra, 105, 25);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    auto* help = new QPushButton(QStringLiteral("&Help"), &dialog);
    help->setObjectName(QStringLiteral("CmdHelp"));
    help->setGeometry(194, 128 + extra, 105, 25);
    help->setAutoDefault(false);
    const HelpHandler onHelp = help_;
    const std::string helpFile = request.helpFile;
    const int context = request.helpContext;
    QObject::connect(help, &QPushButton::clicked, &dialog, [onHelp, helpFile, context] {
        if (onHelp)
            onHelp(helpFile, context);
    });

    ok->setFocus();
    KeepAboveStayingWindows(dialog);
    dialog.exec();
    // The picture dialog only informs: whatever closed it, the answer is OK.
    return mrOk;
}
