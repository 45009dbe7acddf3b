// The instruction tool bars of every family in the real window at the program's own size: each
// bar pictured (toolbars/<Family>_<Bar>.png), every button's text readable in the window's font
// and every button in sight, each with its tool tip; the pointer over the ladder after each
// button; the Dravon MOV button clicked with the mouse, then a cell.
#include <algorithm>
#include <map>
#include <set>

#include "editor/palette_table.h"
#include "elements/element_edit_dialog.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "foundation/resource_strings.h"
#include "layout_check.h"
#include "plc/plc.h"
#include "platform/graphics/picture.h"
#include "platform/ui/ext_controls.h"
#include "qt_ladder_window_fixture.h"
#include "support/editor_views.h"
#include "support/element_dialog_scope.h"

#include <QDir>
#include <QImage>
#include <QToolButton>

namespace {

struct TToolBarPicture {
    const char* model;
    int lumivexType;  // the extension type set on a Lumivex PLC; 0 for the other families
    const char* picture;
};

const TToolBarPicture kToolBarPictures[] = {
    {"Norvet", 0, "Norvet"},        {"Halvic", 0, "Halvic"},        {"Dravon", 0, "Dravon"},
    {"Lumivex", 16, "Lumivex10"},   {"Lumivex", 20, "Lumivex40"},   {"Pellic", 0, "Pellic"},
    {"Tamsel", 0, "Tamsel"},        {"Jorvan (QXA)", 0, "JorvanA"}, {"Jorvan (QXB)", 0, "JorvanB"},
    {"Jorvan (QXC)", 0, "JorvanC"}, {"Jorvan (QXD)", 0, "JorvanD"},
};

// Answers the MOV dialog at once with its two operands, as a user would type them and press OK.
class TToolBarTypedMove : public IElementEditDialog {
public:
    void SetLadder(CLadder*) override {}
    int Execute(CSymbolTable*, CRungElement* element, uint16_t&) override
    {
        element->SetOperand(1, "D0010");
        element->SetOperand(2, "D0020");
        return edOk;
    }
};

class QtInstructionToolBars : public QtLadderWindowTest {
protected:
    // The main window at the size the program opens it with.
    void AtTheProgramsOwnSize()
    {
        frame->SetBounds(0, 0, 800, 560);
        Settle();
    }

    void UsePlc(const char* model, int lumivexType)
    {
        auto plc = CreatePlcByName(model);
        if (lumivexType != 0)
            plc->SetPLCExtensionType(static_cast<unsigned char>(lumivexType));
        window->SetPlc(std::move(plc));
        Settle();
    }

    // Every button of the bar: on the window's screen, wholly within the bar and the visible
    // part of the ladder window, its tool tip the hint's first part.
    void ExpectButtonsReachable(TToolBar& bar, const std::string& where)
    {
        QWidget* barWidget = Widget(&bar);
        ASSERT_NE(barWidget, nullptr) << where;
        QWidget* client = Widget(window);
        ASSERT_NE(client, nullptr) << where;
        for (int i = 0; i < bar.ButtonCount(); ++i) {
            TToolButton* button = bar.Buttons(i);
            auto* tool = qobject_cast<QToolButton*>(Widget(button));
            ASSERT_NE(tool, nullptr) << where << " " << button->Name();
            EXPECT_TRUE(tool->isVisible()) << where << " " << button->Name();
            const QRect inClient(tool->mapTo(client, QPoint(0, 0)), tool->size());
            EXPECT_TRUE(client->rect().contains(inClient))
                << where << " " << button->Name() << " lies outside the ladder window by "
                << std::max(inClient.right() - client->rect().right(), inClient.bottom() - client->rect().bottom())
                << " px";
            const std::string hint = LoadResString(std::stoi(button->Name().substr(2)));
            EXPECT_EQ(tool->toolTip().toStdString(), hint.substr(0, hint.find('|'))) << where << " " << button->Name();
            EXPECT_TRUE(!tool->text().isEmpty() || !tool->icon().isNull()) << where << " " << button->Name();
        }
    }
};

TEST_F(QtInstructionToolBars, EveryFamilysBarsAreReadableAndInSightAtTheProgramsSize)
{
    AtTheProgramsOwnSize();
    const QString artifacts = qEnvironmentVariable("VARNOLT_ARTIFACTS");
    for (const TToolBarPicture& family : kToolBarPictures) {
        UsePlc(family.model, family.lumivexType);
        const std::string where = family.picture;
        // The whole window is checked and kept: the text of each button, the bars and the ladder.
        SaveScreenshot(Window(frame), where + "_window", "toolbars");
        for (TToolBar* bar : {window->AdvancedInstruction, window->BasicInstruction}) {
            if (!bar->Visible())
                continue;
            ExpectButtonsReachable(*bar, where + " " + bar->Name());
            if (!artifacts.isEmpty()) {
                const QString name = QString::fromStdString(where + "_" + (bar == window->BasicInstruction ? "Basic" : "Advanced"));
                ASSERT_TRUE(QDir(artifacts).mkpath(QStringLiteral("toolbars")));
                EXPECT_TRUE(Grab(Widget(bar)).save(artifacts + QStringLiteral("/toolbars/") + name + QStringLiteral(".png")));
            }
        }
        // The ladder starts below the bars, however many rows they took.
        QWidget* bars = Widget(window->SpeedBar);
        QWidget* ladder = Widget(window->SbxLadder);
        ASSERT_NE(bars, nullptr);
        ASSERT_NE(ladder, nullptr);
        EXPECT_LE(bars->geometry().bottom(), ladder->geometry().top()) << where;
    }
}

// The picture of a palette button, as the program's resources hold it.
QImage ButtonGlyph(int buttonId)
{
    TPicture picture;
    QImage image;
    if (picture.LoadFromResource(10000 + buttonId))
        image.loadFromData(reinterpret_cast<const uchar*>(picture.Data().data()), int(picture.Data().size()), "PNG");
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Each button of every family's bars clicked as the user clicks it: the pointer over the ladder
// then shows the picture of a button that chooses the same tool (a tool chosen by a word, such as
// MOV, shows its button's picture all the same), and the arrow shows the arrow.
TEST_F(QtInstructionToolBars, ThePointerOverTheLadderShowsThePictureOfTheToolChosen)
{
    AtTheProgramsOwnSize();
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_NE(image, nullptr);
    // The pictures of the buttons that choose each tool.
    std::map<int, std::vector<QImage>> glyphs;
    for (const TPaletteButton& button : PaletteButtons())
        if (button.toolId != 0)
            if (QImage glyph = ButtonGlyph(button.buttonId); !glyph.isNull())
                glyphs[button.toolId].push_back(glyph);
    std::set<int> seen;
    for (const TToolBarPicture& family : kToolBarPictures) {
        UsePlc(family.model, family.lumivexType);
        for (TToolBar* bar : {window->AdvancedInstruction, window->BasicInstruction}) {
            if (!bar->Visible())
                continue;
            for (int i = 0; i < bar->ButtonCount(); ++i) {
                TToolButton* button = bar->Buttons(i);
                const int buttonId = std::stoi(button->Name().substr(2));
                const int tool = PaletteToolId(buttonId);
                if (!seen.insert(buttonId).second)
                    continue;
                SCOPED_TRACE(std::string(family.picture) + " " + button->Name());
                auto* widget = qobject_cast<QToolButton*>(Widget(button));
                ASSERT_NE(widget, nullptr);
                ClickWidget(widget);
                ASSERT_TRUE(WaitFor([&] { return ChosenTool(*window) == tool; }));
                if (tool == 0) {
                    EXPECT_TRUE(WaitFor([&] { return image->cursor().shape() == Qt::ArrowCursor; }));
                    continue;
                }
                ASSERT_TRUE(WaitFor([&] { return image->cursor().shape() == Qt::BitmapCursor; }))
                    << "the pointer is a standard shape (" << image->cursor().shape() << ")";
                const QImage shown = image->cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
                const std::vector<QImage>& mine = glyphs[tool];
                EXPECT_NE(std::find(mine.begin(), mine.end(), shown), mine.end())
                    << "the pointer shows no picture of a button of tool " << tool;
            }
        }
    }
    EXPECT_GT(seen.size(), 100u);
}

TEST_F(QtInstructionToolBars, TheDravonMoveButtonClickedThenACellPlacesAMove)
{
    TScopedElementEditDialog move("TNvtEdit03", [](TForm*) { return std::make_unique<TToolBarTypedMove>(); });
    AtTheProgramsOwnSize();
    UsePlc("Dravon", 0);
    CLadder& ladder = *window->GetLadder();
    ladder.GetRung(0)->SetLadderColumns(8);
    ladder.RecalculateRungStartPixels();
    window->InvalidateLadder();
    Settle();

    auto* button = window->Find<TToolButton>("tb5579");
    ASSERT_NE(button, nullptr);
    auto* tool = qobject_cast<QToolButton*>(Widget(button));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->text(), QStringLiteral("MOV"));
    EXPECT_EQ(tool->toolTip(), QStringLiteral("Move"));
    ClickWidget(tool);
    ASSERT_TRUE(WaitFor([&] { return ChosenTool(*window) == 1016; }));

    QWidget* image = Widget(window->ImgLadder);
    ASSERT_NE(image, nullptr);
    ClickWidget(image, CellPoint(TWinPoint(1, 0)));
    ASSERT_TRUE(WaitFor([&] { return ladder.GetRung(0)->HasInstruction(1052); }));
    const CRungElement* placed = nullptr;
    for (int i = 0; i < ladder.GetRung(0)->GetItemsInContainer(); ++i)
        if ((*ladder.GetRung(0))[i]->GetCoilType() == 1052)
            placed = (*ladder.GetRung(0))[i];
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetOperand(1), "D0010");
    EXPECT_EQ(placed->GetOperand(2), "D0020");
    EXPECT_EQ(ChosenTool(*window), 0);
    ladder.SetDirty(false);
}

} // namespace
