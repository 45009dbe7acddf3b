#include "foundation/format.h"

std::uint64_t TFormatArg::Unsigned() const
{
    if (kind_ == kUnsigned)
        return unsigned_;
    // A negative value prints as the 32-bit unsigned number it is stored as, when it fits.
    if (signed_ < 0 && signed_ >= INT32_MIN)
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(signed_));
    return static_cast<std::uint64_t>(signed_);
}

namespace {

struct TSpec {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    std::size_t width = 0;
    bool hasPrecision = false;
    std::size_t precision = 0;
};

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
void Pad(std::string& out, const std::string& body, const TSpec& spec, const std::string& prefix = std::string())
{
    std::size_t len = prefix.size() + body.size();
    std::size_t fill = len < spec.width ? spec.width - len : 0;
    if (!spec.left)
        out.append(fill, ' ');
    out.append(prefix);
    out.append(body);
    if (spec.left)
        out.append(fill, ' ');
}

constexpr std::size_t kMaxWidth = 4096;   // a width beyond this is not a real message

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
        std::size_t start = i++;
        TSpec spec;
        for (; i < f.size(); ++i) {
            char c = f[i];
            if (c == '-') spec.left = true;
            else if (c == '0') spec.zero = true;
            else if (c == '+') spec.plus = true;
            else if (c == ' ') spec.space = true;
            else if (c == '#') spec.alt = true;
            else break;
        }
        spec.width = ReadNumber(f, i);
        if (i < f.size() && f[i] == '.') {
            ++i;
            spec.hasPrecision = true;
            spec.precision = ReadNumber(f, i);
        }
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
            if (spec.hasPrecision && text.size() > spec.precision)
                text.resize(spec.precision);
            spec.zero = false;
            Pad(out, text, spec);
            break;
        }
        case 'c': {
            char c = arg.Kind() == TFormatArg::kText ? (arg.Text().empty() ? '\0' : arg.Text()[0])
                                                    : static_cast<char>(arg.Signed());
            spec.zero = false;
            Pad(out, std::string(1, c), spec);
            break;
        }
        case 'd':
        case 'i': {
            if (arg.Kind() == TFormatArg::kText) {
                Pad(out, arg.Text(), spec);
                break;
            }
            std::int64_t v = arg.Signed();
            std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            std::string body = Digits(mag, 10, false);
            if (spec.hasPrecision && body.size() < spec.precision)
                body.insert(0, spec.precision - body.size(), '0');
            std::string sign = v < 0 ? "-" : spec.plus ? "+" : spec.space ? " " : "";
            if (spec.zero && !spec.left && !spec.hasPrecision && body.size() + sign.size() < spec.width)
                body.insert(0, spec.width - body.size() - sign.size(), '0');
            Pad(out, body, spec, sign);
            break;
        }
        default: {   // u x X o
            if (arg.Kind() == TFormatArg::kText) {
                Pad(out, arg.Text(), spec);
                break;
            }
            unsigned base = conv == 'u' ? 10 : conv == 'o' ? 8 : 16;
            std::uint64_t v = arg.Unsigned();
            std::string body = Digits(v, base, conv == 'X');
            if (spec.hasPrecision && body.size() < spec.precision)
                body.insert(0, spec.precision - body.size(), '0');
            const char* prefixText = "";
            if (spec.alt && v != 0 && base == 16)
                prefixText = conv == 'X' ? "0X" : "0x";
            else if (spec.alt && base == 8 && body[0] != '0')
                prefixText = "0";
            const std::string prefix(prefixText);
            if (spec.zero && !spec.left && !spec.hasPrecision && body.size() + prefix.size() < spec.width)
                body.insert(0, spec.width - body.size() - prefix.size(), '0');
            Pad(out, body, spec, prefix);
            break;
        }
        }
    }
    return out;
}
