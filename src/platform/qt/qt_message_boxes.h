#pragma once
// The message service shown as real dialogs: plain boxes as QMessageBox, boxes with a picture
// as the program's picture message dialog (picture, heading, message, OK and Help).
#include "platform/system/message_box.h"

#include <functional>
#include <memory>
#include <string>

class QMessageBox;
class QWidget;

class TQtMessageBoxes : public IMessageBoxService {
public:
    // The window that owns a box: the backend maps a model form to its widget. Without a
    // resolver, or when it answers null, the active window owns the box.
    using OwnerResolver = std::function<QWidget*(const void* owner)>;
    // What the Help button of the picture dialog does (help file, context).
    using HelpHandler = std::function<void(const std::string& helpFile, int context)>;

    TQtMessageBoxes() = default;
    void SetOwnerResolver(OwnerResolver resolver) { resolveOwner_ = std::move(resolver); }
    void SetHelpHandler(HelpHandler handler) { help_ = std::move(handler); }

    int Show(const TMessageBoxRequest& request) override;
    // The box a request without a picture shows, before it is shown (tests lay every text out in
    // it).
    static std::unique_ptr<QMessageBox> MakePlainBox(const TMessageBoxRequest& request, QWidget* owner);

private:
    QWidget* OwnerWidget(const void* owner) const;
    int ShowPlain(const TMessageBoxRequest& request);
    int ShowPicture(const TMessageBoxRequest& request);

    OwnerResolver resolveOwner_;
    HelpHandler help_;
};

// Object names of the dialogs' parts, so tests and style sheets can find them.
inline constexpr const char* kPictureDialogName = "TMessageDialog";
