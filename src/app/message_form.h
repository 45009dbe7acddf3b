#pragma once
// The picture message dialog: a picture of a PLC and an antenna with a mark, a heading, a message
// of several lines, OK and Help. It only informs; callers reach it through the message service
// (TPictureMessageService), which opens it through the exported _InvokeMessageDlg.
#include <string>

#include "platform/system/message_box.h"
#include "platform/ui/form.h"

class TBitBtn;
class TImage;
class TLabel;

class TMessageDialog : public TForm {
public:
    explicit TMessageDialog(TComponent* owner);
    const char* ClassName() const override { return "TMessageDialog"; }

    // Caption and heading by their string numbers, the message text as it stands.
    void SetMessage(unsigned short bitmapId, const std::string& helpFile, int captionId, int headingId,
                    const std::string& text, int helpContext);
    void SetMessageTexts(unsigned short bitmapId, const std::string& helpFile, const std::string& caption,
                         const std::string& heading, const std::string& text, int helpContext);
    void CmdHelpClick();

    const std::string& MessageText() const { return text_; }
    const std::string& MessageHelpFile() const { return helpFile_; }
    int MessageHelpContext() const { return helpContext_; }

    TImage* ImgBitmap = nullptr;
    TLabel* LblProgramName = nullptr;
    TLabel* LblMessage = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    void FitMessage();

    int helpContext_ = 0;
    std::string text_, helpFile_;
};

// Shows the picture message dialog owned by owner (a form, or null for the main window) and frees
// it when it closes. Exported under this name for modules that show the program's messages.
extern "C" __attribute__((visibility("default"), used)) void
_InvokeMessageDlg(void* owner, unsigned short bitmapId, const char* helpFile, int captionId, int headingId,
                  const char* text, int helpContext);

// The message service of the program: boxes with a picture show in TMessageDialog, every other box
// goes to the service that was installed before. Installs itself while it lives.
class TPictureMessageService : public IMessageBoxService {
public:
    TPictureMessageService();
    ~TPictureMessageService() override;
    TPictureMessageService(const TPictureMessageService&) = delete;
    TPictureMessageService& operator=(const TPictureMessageService&) = delete;

    int Show(const TMessageBoxRequest& request) override;

private:
    IMessageBoxService* previous_;
};
