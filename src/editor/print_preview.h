#pragma once
// TPrintPreview: the printed pages of a ladder window scaled down to the screen, one page or two
// side by side, with paging and printing. Each page is drawn by the window's own page renderer
// on a paint box, with a fixed canvas scale while it draws.
#include <string>

#include "platform/graphics/graphics_types.h"
#include "platform/ui/form.h"

class TAction;
class TActionList;
class TCanvas;
class TLabel;
class TMDIChild;
class TPaintBox;
class TToolBar;
class TToolButton;

class TPrintPreview : public TForm {
public:
    static constexpr int kHelpContext = 90;

    explicit TPrintPreview(TComponent* owner);
    ~TPrintPreview() override;
    const char* ClassName() const override { return "TPrintPreview"; }

    void SetPageCount(int count) { pageCount_ = count; }
    // Shows the window's pages modally; returns when the preview closes.
    void Execute(TMDIChild& window);

    // Where the two pages lie on the preview, and the size of a printer pixel there.
    struct TLayout {
        TRect page1, page2;
        double factor = 1.0;
    };
    // The page rectangles for a client height and a printer page size.
    static TLayout ComputeLayout(int clientHeight, int pageWidth, int pageHeight);
    static int RoundHalfUp(double value);

    void PreviewPrevExecute();
    void PreviewNextExecute();
    void PreviewSingleExecute();
    void PreviewDoubleExecute();
    void PreviewPrintExecute();
    void PreviewHelpExecute();
    void PreviewCloseExecute() { Close(); }
    void ImgPage1Paint();
    void ImgPage2Paint();
    void FormPaint();
    void FormKeyDown(TKeyCode& key, TShiftState shift);

    TToolBar* ToolBar1 = nullptr;
    TToolButton* ToolButton1 = nullptr;
    TToolButton* ToolButton2 = nullptr;
    TToolButton* ToolButton4 = nullptr;
    TToolButton* ToolButton5 = nullptr;
    TToolButton* ToolButton7 = nullptr;
    TToolButton* ToolButton9 = nullptr;
    TToolButton* ToolButton10 = nullptr;
    TLabel* LblPage = nullptr;
    TPaintBox* ImgPage1 = nullptr;
    TPaintBox* ImgPage2 = nullptr;
    TActionList* ActionList1 = nullptr;
    TAction* PreviewPrev = nullptr;
    TAction* PreviewNext = nullptr;
    TAction* PreviewSingle = nullptr;
    TAction* PreviewDouble = nullptr;
    TAction* PreviewPrint = nullptr;
    TAction* PreviewHelp = nullptr;
    TAction* PreviewClose = nullptr;

private:
    void Prepare();
    void DrawPage(TPaintBox& box, int page);
    void UpdateControls();
    void ScaleOffsets();

    TMDIChild* window_ = nullptr;
    int pageCount_ = 0;
    int current_ = 0;
    bool twoPages_ = false;
    bool printing_ = false;
    double canvasScale_ = 1.0;
    TLayout layout_;
};
