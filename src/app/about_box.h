#pragma once
// The About box: product title, version and the maker's notice.
#include "platform/ui/form.h"

class TBitBtn;
class TImage;
class TLabel;
class TPanel;

class TAboutBox : public TForm {
public:
    explicit TAboutBox(TComponent* owner);
    const char* ClassName() const override { return "TAboutBox"; }

    TPanel* Panel1 = nullptr;
    TImage* ProgramIcon = nullptr;
    TLabel* ProductName = nullptr;
    TLabel* LblVersion = nullptr;
    TLabel* Copyright = nullptr;
    TLabel* Comments = nullptr;
    TBitBtn* BitBtn1 = nullptr;
};
