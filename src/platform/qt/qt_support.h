#pragma once
// Helpers shared by the Qt backend's translation units: the application object, fonts with
// Windows names, colours and the embedded pictures. Included only inside src/platform/qt/.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <string>

class QWidget;
class TFont;

namespace qtbackend {

// Makes sure one QApplication exists (tests and the benchmark have no main of their own to make it).
void EnsureApplication();

// Text from the system's byte strings: the windows show them decoded as Windows-1252.
QString FromBytes(const std::string& text);
std::string ToBytes(const QString& text);

// Places in a text: the model counts the bytes with CR LF line breaks, a native memo its
// characters with LF alone (a line edit holds no breaks: there both are the same).
int NativeTextPos(const std::string& text, int pos);
int ModelTextPos(const std::string& text, int nativePos);

// A window's title bar text. An empty caption stays empty: the platform would otherwise show the
// program's name in its place.
QString WindowTitle(const std::string& caption);

// A colour given as the form model's BGR integer (0x00BBGGRR), system colours already resolved.
inline QColor ColorFromBgr(unsigned bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
inline unsigned BgrFromColor(const QColor& c)
{
    return unsigned(c.red()) | (unsigned(c.green()) << 8) | (unsigned(c.blue()) << 16);
}

// The installed family closest to a Windows font name ("MS Sans Serif" -> a sans family,
// "Courier New" -> a fixed family); names of installed families are kept as they are.
QString MapFontFamily(const std::string& windowsName);

struct FontRequest {
    std::string name;
    int size = 8;        // points; used when height is 0
    int height = 0;      // pixels: negative = character height, positive = cell height
    bool bold = false, italic = false, underline = false, strikeOut = false;
};

// A QFont with the pixel height kept: a negative height is the character (em) height, a
// positive one the whole cell height (ascent + descent), as the forms give them.
QFont MakeFont(const FontRequest& request, int pixelsPerInch = 96);

// A model's font as a QFont, its point size taken at that resolution.
QFont FontOf(const TFont& font, int pixelsPerInch = 96);
// A model's colour (a system colour resolved) as a QColor.
QColor ResolvedColor(int color);

// A modal window (a question, a dialog) about to be shown comes above every window of the program:
// while one that stays on top is shown (PLC Status, Direct Monitor), the window manager would
// stack the modal one under it, where it blocks every click unseen.
void KeepAboveStayingWindows(QWidget& modal);
// Whether a window of the program that stays on top is shown, other than `besides`.
bool StayingWindowShown(const QWidget* besides);

// A picture compiled into the program, by file name ("splash.png"); a null image when missing.
QImage EmbeddedImage(const std::string& fileName);

} // namespace qtbackend
