#include "platform/qt/qt_support.h"

#include "platform/embedded.h"
#include "platform/graphics/color.h"
#include "platform/graphics/drawing_tools.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

namespace qtbackend {

void EnsureApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    // QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "varnolt";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; Qt's codec list may lack it, so the
// table is our own.
namespace {
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
}

int NativeTextPos(const std::string& text, int pos)
{
    int native = 0;
    const int end = std::clamp(pos, 0, int(text.size()));
    for (int i = 0; i < end; ++i) {
        if (text[size_t(i)] == '\r' && i + 1 < int(text.size()) && text[size_t(i) + 1] == '\n')
            continue;   // CR LF shows as one LF
        ++native;
    }
    return native;
}

int ModelTextPos(const std::string& text, int nativePos)
{
    int native = 0;
    for (int i = 0; i < int(text.size()); ++i) {
        if (native >= nativePos)
            return i;
        if (text[size_t(i)] == '\r' && i + 1 < int(text.size()) && text[size_t(i) + 1] == '\n')
            ++i;
        ++native;
    }
    return int(text.size());
}

QString FromBytes(const std::string& text)
{
    // A few texts of the program carry characters no Windows-1252 byte can show (half-width
    // katakana): they are kept as UTF-8, told apart by being valid UTF-8 holding half-width
    // katakana. Any other character beyond U+07FF is not enough: a user's text such as "é’’"
    // (E9 92 92) is valid UTF-8 too, and would be shown as a character nobody typed.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        const QString utf8 = QString::fromUtf8(text.data(), qsizetype(text.size()));
        if (!utf8.contains(QChar::ReplacementCharacter) &&
            std::any_of(utf8.begin(), utf8.end(), [](QChar ch) { return ch.unicode() >= 0xFF61 && ch.unicode() <= 0xFF9F; }))
            return utf8;
    }
    QString out;
    out.reserve(qsizetype(text.size()));
    for (unsigned char c : text) {
        if (c >= 0x80 && c < 0xA0)
            out.append(QChar(kCp1252High[c - 0x80]));
        else
            out.append(QChar(char16_t(c)));
    }
    return out;
}

std::string ToBytes(const QString& text)
{
    std::string out;
    out.reserve(std::size_t(text.size()));
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out.push_back(char(u));
            continue;
        }
        const auto it = std::find(kCp1252High.begin(), kCp1252High.end(), u);
        out.push_back(it != kCp1252High.end() && u != 0xFFFD ? char(0x80 + (it - kCp1252High.begin())) : '?');
    }
    return out;
}

QString WindowTitle(const std::string& caption)
{
    return caption.empty() ? QStringLiteral(" ") : FromBytes(caption);
}

bool StayingWindowShown(const QWidget* besides)
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != besides && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

void KeepAboveStayingWindows(QWidget& modal)
{
    // Only while one is shown: a box kept above every window of the desktop would stay above the
    // user's other programs too.
    if (modal.isVisible() || !StayingWindowShown(&modal))
        return;
    // The windows that stay on top belong to the program as a whole, not to one of its windows,
    // and the window manager keeps them above every window of the program, a box that belongs to
    // one of those included. The box belongs to the program as they do, over its owner.
    if (QWidget* owner = modal.parentWidget()) {
        const QRect over = owner->window()->frameGeometry();
        modal.setParent(nullptr, modal.windowFlags() | Qt::WindowStaysOnTopHint);
        modal.adjustSize();
        modal.move(over.center() - QPoint(modal.width() / 2, modal.height() / 2));
    } else {
        modal.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
}

namespace {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

enum class FontKind { Sans, Serif, Fixed };

struct WindowsFontName {
    const char* name;
    FontKind kind;
};

// The Windows names the forms use, by the kind of face that stands in for them.
constexpr WindowsFontName kWindowsFonts[] = {
    {"ms sans serif", FontKind::Sans}, {"microsoft sans serif", FontKind::Sans},
    {"arial", FontKind::Sans},         {"tahoma", FontKind::Sans},
    {"verdana", FontKind::Sans},       {"segoe ui", FontKind::Sans},
    {"system", FontKind::Sans},        {"ms shell dlg", FontKind::Sans},
    {"ms shell dlg 2", FontKind::Sans}, {"small fonts", FontKind::Sans},
    {"ms serif", FontKind::Serif},     {"times new roman", FontKind::Serif},
    {"courier new", FontKind::Fixed},  {"courier", FontKind::Fixed},
    {"fixedsys", FontKind::Fixed},     {"terminal", FontKind::Fixed},
    {"lucida console", FontKind::Fixed}, {"consolas", FontKind::Fixed},
    {"ms gothic", FontKind::Fixed},
    // The same in Shift-JIS, as the names are compared: ASCII letters within it in lower case.
    {"\x82\x6c\x82\x72\x20\x83\x73\x83\x76\x83\x62\x83\x6e", FontKind::Fixed},
};

QString FirstInstalled(std::initializer_list<const char*> candidates, const QString& fallback)
{
    const QStringList installed = QFontDatabase::families();
    for (const char* c : candidates) {
        if (installed.contains(QString::fromLatin1(c), Qt::CaseInsensitive))
            return QString::fromLatin1(c);
    }
    return fallback;
}

QString FamilyFor(FontKind kind)
{
    static QString sans, serif, fixed;
    QString& slot = kind == FontKind::Sans ? sans : kind == FontKind::Serif ? serif : fixed;
    if (!slot.isEmpty())
        return slot;
    switch (kind) {
    case FontKind::Sans:
        slot = FirstInstalled({"Liberation Sans", "Arimo", "DejaVu Sans", "Noto Sans", "FreeSans"},
                              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        break;
    case FontKind::Serif:
        slot = FirstInstalled({"Liberation Serif", "Tinos", "DejaVu Serif", "Noto Serif", "FreeSerif"},
                              FamilyFor(FontKind::Sans));
        break;
    case FontKind::Fixed:
        // The ladder's boxes are laid out for a fixed face whose characters are half as wide as
        // it is high ("TIM T000" fits a timer's box at 12 points); IPAGothic keeps those metrics.
        // Courier-wide faces (0.6 em) run past the box and serve only when it is missing.
        slot = FirstInstalled({"IPAGothic", "TakaoGothic", "Liberation Mono", "Cousine", "DejaVu Sans Mono",
                               "Noto Sans Mono", "FreeMono"},
                              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        break;
    }
    return slot;
}

} // namespace

QString MapFontFamily(const std::string& windowsName)
{
    EnsureApplication();
    const std::string key = Lower(windowsName);
    for (const auto& f : kWindowsFonts) {
        if (key == f.name)
            return FamilyFor(f.kind);
    }
    const QString asked = FromBytes(windowsName);
    if (!asked.isEmpty() && QFontDatabase::families().contains(asked, Qt::CaseInsensitive))
        return asked;
    // An unknown name: a fixed face if the name says so, else the sans face.
    if (key.find("mono") != std::string::npos || key.find("courier") != std::string::npos)
        return FamilyFor(FontKind::Fixed);
    return FamilyFor(FontKind::Sans);
}

QFont MakeFont(const FontRequest& request, int pixelsPerInch)
{
    QFont font(MapFontFamily(request.name));
    font.setBold(request.bold);
    font.setItalic(request.italic);
    font.setUnderline(request.underline);
    font.setStrikeOut(request.strikeOut);
    font.setStyleStrategy(QFont::PreferAntialias);
    if (request.height < 0) {
        font.setPixelSize(-request.height);
    } else if (request.height > 0) {
        // A cell height: scale the em so that ascent + descent comes out at the height asked.
        font.setPixelSize(request.height);
        const int cell = QFontMetrics(font).height();
        if (cell > request.height) {
            const int em = std::max(1, int(std::lround(double(request.height) * request.height / cell)));
            font.setPixelSize(em);
        }
    } else {
        const int size = request.size > 0 ? request.size : 8;
        font.setPixelSize(std::max(1, int(std::lround(size * pixelsPerInch / 72.0))));
    }
    return font;
}

QFont FontOf(const TFont& font, int pixelsPerInch)
{
    FontRequest r;
    r.name = font.Name();
    r.height = font.Height();
    r.size = font.Size();
    r.bold = font.Style().Contains(fsBold);
    r.italic = font.Style().Contains(fsItalic);
    r.underline = font.Style().Contains(fsUnderline);
    r.strikeOut = font.Style().Contains(fsStrikeOut);
    return MakeFont(r, pixelsPerInch);
}

QColor ResolvedColor(int color)
{
    return ColorFromBgr(unsigned(ColorToRGB(color)) & 0xFFFFFFu);
}

QImage EmbeddedImage(const std::string& fileName)
{
    for (std::size_t i = 0; i < varnolt_images_count; ++i) {
        const auto& file = varnolt_images[i];
        const char* base = std::strrchr(file.name, '/');
        base = base != nullptr ? base + 1 : file.name;
        if (fileName == base || fileName == file.name) {
            QImage image;
            image.loadFromData(file.data, int(file.size), "PNG");
            return image;
        }
    }
    return {};
}

} // namespace qtbackend
