#include "app/message_form.h"

#include <algorithm>

#include "app/mdi_frame.h"
#include "foundation/resource_strings.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/application.h"
#include "platform/ui/backend.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"

namespace {

// The designed area of the message, and the room the box keeps below it for its buttons.
constexpr int kMessageLeft = 88, kMessageTop = 32, kMessageWidth = 273, kMessageHeight = 81;
constexpr int kBoxWidth = 372, kBoxHeight = 163;

// A label shows "&" as the mark of an access key: the message's own are doubled to show as typed.
std::string Verbatim(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

// The caller's form when it is a live one (the pointer is only compared, never followed before
// it is found), else the main window.
TComponent* DialogOwner(const void* owner)
{
    if (owner)
        for (TForm* form : Application()->Forms())
            if (static_cast<const void*>(form) == owner)
                return form;
    return MainFrame();
}

} // namespace

TMessageDialog::TMessageDialog(TComponent* owner) : TForm(owner)
{
    SetName("MessageDialog");
    SetBorderStyle(bsDialog);
    // Over the window whose result it tells (a transfer dialog), wherever that lies: a fixed
    // place on the screen is far from it in a maximised main window.
    SetPosition(poOwnerFormCenter);
    SetBounds(192, 107, 380, 190);
    SetClientSize(kBoxWidth, kBoxHeight);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    ImgBitmap = CreateControl<TImage>(this, "ImgBitmap", 8, 8, 65, 65);
    ImgBitmap->SetAutoSize(true);
    LblProgramName = CreateControl<TLabel>(this, "LblProgramName", 88, 8, 273, 16);
    LblMessage = CreateControl<TLabel>(this, "LblMessage", kMessageLeft, kMessageTop, kMessageWidth, kMessageHeight);
    LblMessage->SetAutoSize(false);
    // A long message breaks into lines within the area instead of running off its right edge.
    LblMessage->SetWordWrap(true);
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 74, 128, 105, 25);
    CmdOK->SetKind(bkOK);
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 194, 128, 105, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    CmdOK->SetTabOrder(0);
}

void TMessageDialog::SetMessage(unsigned short bitmapId, const std::string& helpFile, int captionId, int headingId,
                                const std::string& text, int helpContext)
{
    SetMessageTexts(bitmapId, helpFile, LoadResString(captionId), LoadResString(headingId), text, helpContext);
}

void TMessageDialog::SetMessageTexts(unsigned short bitmapId, const std::string& helpFile, const std::string& caption,
                                   const std::string& heading, const std::string& text, int helpContext)
{
    helpFile_ = helpFile;
    text_ = text;
    helpContext_ = helpContext;
    SetCaption(caption);
    LblProgramName->SetCaption(Verbatim(heading));
    LblMessage->SetCaption(Verbatim(text));
    ImgBitmap->SetPictureId(bitmapId);
    FitMessage();
}

// The message breaks into lines at its words (and a file name at its slashes) within its area; the
// box grows down until all of it shows above the buttons: a failure the user is to act on is read
// to its end.
void TMessageDialog::FitMessage()
{
    const TSize need = UiBackend().WrappedTextExtent(LblMessage->EffectiveFont(), text_, kMessageWidth);
    const int taller = std::max(0, need.cy - kMessageHeight);
    LblMessage->SetBounds(kMessageLeft, kMessageTop, kMessageWidth, kMessageHeight + taller);
    CmdOK->SetBounds(CmdOK->Left(), 128 + taller, CmdOK->Width(), CmdOK->Height());
    CmdHelp->SetBounds(CmdHelp->Left(), 128 + taller, CmdHelp->Width(), CmdHelp->Height());
    SetClientSize(kBoxWidth, kBoxHeight + taller);
}

void TMessageDialog::CmdHelpClick()
{
    Application()->HelpFileContext(helpFile_, helpContext_);
}

TPictureMessageService::TPictureMessageService() : previous_(&GetMessageBoxService())
{
    SetMessageBoxService(this);
}

TPictureMessageService::~TPictureMessageService()
{
    if (&GetMessageBoxService() == this)
        SetMessageBoxService(previous_);
}

int TPictureMessageService::Show(const TMessageBoxRequest& request)
{
    if (request.bitmapId == 0)
        return previous_->Show(request);
    _InvokeMessageDlg(const_cast<void*>(request.owner), static_cast<unsigned short>(request.bitmapId),
                      request.helpFile.c_str(), request.captionId, request.headingId, request.text.c_str(),
                      request.helpContext);
    return mrOk;
}

void _InvokeMessageDlg(void* owner, unsigned short bitmapId, const char* helpFile, int captionId, int headingId,
                       const char* text, int helpContext)
{
    // Made for this one showing and freed after it, whoever asked.
    auto form = MakeOwned<TMessageDialog>(DialogOwner(owner));
    form->SetMessage(bitmapId, helpFile ? helpFile : "", captionId, headingId, text ? text : "", helpContext);
    form->ShowModal();
}
