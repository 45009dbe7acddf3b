#pragma once
// Colours as the window system stores them: 0x00BBGGRR. A value with the top bit set names a
// system colour (the low byte is its index), which the drawing device resolves to its palette.
#include <cstdint>

using TColor = std::int32_t;

constexpr TColor RGB(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = clSilver;
constexpr TColor clDkGray = clGray;
// Not a colour: "draw nothing" and "the control's default".
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colour indices (the low byte of a system colour).
enum TSystemColorIndex : int {
    sciScrollBar = 0, sciBackground, sciActiveCaption, sciInactiveCaption, sciMenu, sciWindow,
    sciWindowFrame, sciMenuText, sciWindowText, sciCaptionText, sciActiveBorder, sciInactiveBorder,
    sciAppWorkSpace, sciHighlight, sciHighlightText, sciBtnFace, sciBtnShadow, sciGrayText,
    sciBtnText, sciInactiveCaptionText, sciBtnHighlight, sci3DDkShadow, sci3DLight, sciInfoText,
    sciInfoBk, sciCount
};

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }
constexpr bool IsSystemColor(TColor c) { return c < 0; }
constexpr int SystemColorIndex(TColor c) { return c & 0xFF; }

constexpr TColor clScrollBar = SystemColor(sciScrollBar);
constexpr TColor clBackground = SystemColor(sciBackground);
constexpr TColor clActiveCaption = SystemColor(sciActiveCaption);
constexpr TColor clInactiveCaption = SystemColor(sciInactiveCaption);
constexpr TColor clMenu = SystemColor(sciMenu);
constexpr TColor clWindow = SystemColor(sciWindow);
constexpr TColor clWindowFrame = SystemColor(sciWindowFrame);
constexpr TColor clMenuText = SystemColor(sciMenuText);
constexpr TColor clWindowText = SystemColor(sciWindowText);
constexpr TColor clCaptionText = SystemColor(sciCaptionText);
constexpr TColor clActiveBorder = SystemColor(sciActiveBorder);
constexpr TColor clInactiveBorder = SystemColor(sciInactiveBorder);
constexpr TColor clAppWorkSpace = SystemColor(sciAppWorkSpace);
constexpr TColor clHighlight = SystemColor(sciHighlight);
constexpr TColor clHighlightText = SystemColor(sciHighlightText);
constexpr TColor clBtnFace = SystemColor(sciBtnFace);
constexpr TColor clBtnShadow = SystemColor(sciBtnShadow);
constexpr TColor clGrayText = SystemColor(sciGrayText);
constexpr TColor clBtnText = SystemColor(sciBtnText);
constexpr TColor clInactiveCaptionText = SystemColor(sciInactiveCaptionText);
constexpr TColor clBtnHighlight = SystemColor(sciBtnHighlight);
constexpr TColor cl3DDkShadow = SystemColor(sci3DDkShadow);
constexpr TColor cl3DLight = SystemColor(sci3DLight);
constexpr TColor clInfoText = SystemColor(sciInfoText);
constexpr TColor clInfoBk = SystemColor(sciInfoBk);

// The headless palette for system colours (a plain grey desktop); a device may use its own.
TColor DefaultSystemColor(int index);
// A colour with system colours resolved through the headless palette; other values unchanged.
inline TColor ColorToRGB(TColor c) { return IsSystemColor(c) ? DefaultSystemColor(SystemColorIndex(c)) : c; }
