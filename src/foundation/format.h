#pragma once
// printf-style formatting without fixed buffers and without trusting the format: the arguments
// carry their own types, so a wrong or missing argument never reads stray memory. Conversions:
// d i u x X o c s and %%, with the flags - 0 + space #, a width and a precision; length letters
// (h l ll z) are accepted and ignored. A conversion without an argument prints nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TFormatArg {
public:
    enum TKind { kSigned, kUnsigned, kChar, kText };

    TFormatArg(char c) : kind_(kChar), signed_(static_cast<unsigned char>(c)) {}
    TFormatArg(const char* s) : kind_(kText), text_(s ? s : "") {}
    TFormatArg(const std::string& s) : kind_(kText), text_(s) {}
    TFormatArg(std::string_view s) : kind_(kText), text_(s) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, char> && std::is_signed_v<T>, int> = 0>
    TFormatArg(T v) : kind_(kSigned), signed_(v) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, char> && !std::is_signed_v<T>, int> = 0>
    TFormatArg(T v) : kind_(kUnsigned), unsigned_(v) {}
    template <typename T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    TFormatArg(T v) : TFormatArg(static_cast<std::underlying_type_t<T>>(v)) {}

    TKind Kind() const { return kind_; }
    std::int64_t Signed() const { return kind_ == kUnsigned ? static_cast<std::int64_t>(unsigned_) : signed_; }
    std::uint64_t Unsigned() const;
    const std::string& Text() const { return text_; }

private:
    TKind kind_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    std::string text_;
};

std::string FormatTextArgs(std::string_view format, const std::vector<TFormatArg>& args);

template <typename... Args>
std::string FormatText(std::string_view format, const Args&... args)
{
    return FormatTextArgs(format, std::vector<TFormatArg>{TFormatArg(args)...});
}
