/*
 * Expands a printf-like format with a list of arguments that each carry their own kind, so the
 * kind, not the conversion letter, decides how an argument may be read. FormatTextArgs walks the
 * format once, gathers each field into a TField and takes the next argument in order. Numbers
 * become text in Digits, get their precision and zero fill in the conversion's own branch, and
 * then go through Pad, which adds sign or prefix and blanks.
 */
#include "foundation/format.h"

// For -1 the result is 0xFFFFFFFF, so %x shows eight digits and not sixteen.
std::uint64_t TFormatArg::Unsigned() const
{
    if (kind_ == kUnsigned)
        return unsigned_;
    // A negative value prints as the 32-bit unsigned number it is stored as, when it fits.
    if (signed_ < 0 && signed_ >= INT32_MIN)
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(signed_));
    // A value below INT32_MIN ends up here too and prints as its 64-bit two's complement.
    return static_cast<std::uint64_t>(signed_);
}

namespace {

// One parsed conversion. hasPrecision is kept apart from precision because an explicit precision
// of 0 differs from none: "%.0s" prints no text, "%s" all of it.
struct TField {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    std::size_t width = 0;
    bool hasPrecision = false;
    std::size_t precision = 0;
};

// Digits come out lowest first and are put in front: 26 in base 16 gives A, then 1, so "1A". The
// loop runs before it tests, so 0 gives "0" and not an empty text.
std::string Digits(std::uint64_t v, unsigned base, bool upper)
{
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), set[v % base]);
        v /= base;
    } while (v);
    return s;
}

// Appends prefix and body, filled with blanks to the width (on the right with '-').
void Pad(std::string& out, const std::string& body, const TField& field, const std::string& prefix = std::string())
{
    std::size_t len = prefix.size() + body.size();
    // A body longer than the width is never cut; the test also keeps the unsigned difference from
    // wrapping.
    std::size_t fill = len < field.width ? field.width - len : 0;
    if (!field.left)
        out.append(fill, ' ');
    out.append(prefix);
    out.append(body);
    if (field.left)
        out.append(fill, ' ');
}

constexpr std::size_t kMaxWidth = 4096;   // a width beyond this is not a real message

// Capping at every step keeps n from overflowing while all digits are still consumed: 99999 stops
// at 4096. Without digits the answer is 0, so "%.d" means precision 0.
std::size_t ReadNumber(std::string_view f, std::size_t& i)
{
    std::size_t n = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        n = n * 10 + static_cast<std::size_t>(f[i] - '0');
        if (n > kMaxWidth)
            n = kMaxWidth;
        ++i;
    }
    return n;
}

} // namespace

std::string FormatTextArgs(std::string_view f, const std::vector<TFormatArg>& args)
{
    std::string out;
    out.reserve(f.size() + 16);
    std::size_t next = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            out.push_back(f[i]);
            continue;
        }
        // Kept so that a field that turns out not to be a conversion can be copied out from its
        // '%'.
        std::size_t start = i++;
        TField field;
        // Flags may come in any order and repeat. A leading 0 is taken here, so "%-08d" leaves 8
        // for the width.
        for (; i < f.size(); ++i) {
            char c = f[i];
            if (c == '-') field.left = true;
            else if (c == '0') field.zero = true;
            else if (c == '+') field.plus = true;
            else if (c == ' ') field.space = true;
            else if (c == '#') field.alt = true;
            else break;
        }
        field.width = ReadNumber(f, i);
        if (i < f.size() && f[i] == '.') {
            ++i;
            field.hasPrecision = true;
            field.precision = ReadNumber(f, i);
        }
        // Length modifiers are skipped, since the arguments know their own size.
        while (i < f.size() && (f[i] == 'h' || f[i] == 'l' || f[i] == 'z' || f[i] == 'L'))
            ++i;
        if (i >= f.size()) {
            out.append(f.substr(start));
            break;
        }
        char conv = f[i];
        if (conv == '%') {
            out.push_back('%');
            continue;
        }
        if (std::string_view("diuxXocs").find(conv) == std::string_view::npos) {
            out.append(f.substr(start, i - start + 1));   // not a conversion: shown as written
            continue;
        }
        // Without an argument left the conversion prints nothing, and the rest of the format still
        // goes out.
        if (next >= args.size())
            continue;
        const TFormatArg& arg = args[next++];
        switch (conv) {
        case 's': {
            std::string text;
            if (arg.Kind() == TFormatArg::kText)
                text = arg.Text();
            else if (arg.Kind() == TFormatArg::kChar)
                text = std::string(1, static_cast<char>(arg.Signed()));
            else if (arg.Kind() == TFormatArg::kUnsigned)
                text = std::to_string(arg.Unsigned());
            else
                text = std::to_string(arg.Signed());
            // For text the precision is a maximum, counted in bytes: "%.3s" of "abcdef" gives
            // "abc".
            if (field.hasPrecision && text.size() > field.precision)
                text.resize(field.precision);
            field.zero = false;
            Pad(out, text, field);
            break;
        }
        case 'c': {
            char c = arg.Kind() == TFormatArg::kText ? (arg.Text().empty() ? '\0' : arg.Text()[0])
                                                    : static_cast<char>(arg.Signed());
            field.zero = false;
            Pad(out, std::string(1, c), field);
            break;
        }
        case 'd':
        case 'i': {
            if (arg.Kind() == TFormatArg::kText) {
                Pad(out, arg.Text(), field);
                break;
            }
            std::int64_t v = arg.Signed();
            // Negated as unsigned, because the lowest 64-bit number has no positive counterpart.
            std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            std::string body = Digits(mag, 10, false);
            if (field.hasPrecision && body.size() < field.precision)
                body.insert(0, field.precision - body.size(), '0');
            std::string sign = v < 0 ? "-" : field.plus ? "+" : field.space ? " " : "";
            // Zeros belong between sign and digits, so they go into the body: "%06d" of -42 has 2
            // + 1 characters, gets 3 zeros and prints "-00042". As in printf, '-' or a precision
            // turns this off.
            if (field.zero && !field.left && !field.hasPrecision && body.size() + sign.size() < field.width)
                body.insert(0, field.width - body.size() - sign.size(), '0');
            Pad(out, body, field, sign);
            break;
        }
        default: {   // u x X o
            if (arg.Kind() == TFormatArg::kText) {
                Pad(out, arg.Text(), field);
                break;
            }
            unsigned base = conv == 'u' ? 10 : conv == 'o' ? 8 : 16;
            std::uint64_t v = arg.Unsigned();
            std::string body = Digits(v, base, conv == 'X');
            if (field.hasPrecision && body.size() < field.precision)
                body.insert(0, field.precision - body.size(), '0');
            const char* prefixText = "";
            // Zero gets no 0x, and an octal number gets its 0 only when the precision has not
            // already put one in front.
            if (field.alt && v != 0 && base == 16)
                prefixText = conv == 'X' ? "0X" : "0x";
            else if (field.alt && base == 8 && body[0] != '0')
                prefixText = "0";
            const std::string prefix(prefixText);
            // The prefix counts towards the width: "%#06x" of 255 gets 6 - 2 - 2 = 2 zeros and
            // prints "0x00ff".
            if (field.zero && !field.left && !field.hasPrecision && body.size() + prefix.size() < field.width)
                body.insert(0, field.width - body.size() - prefix.size(), '0');
            Pad(out, body, field, prefix);
            break;
        }
        }
    }
    return out;
}
