#pragma once
// Conversion errors and warnings of one rung, kept sorted by rung, line, column, help context,
// text and kind (warnings first) and free of duplicates.
#include "foundation/format.h"
#include "platform/graphics/geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CErrorMessage {
public:
    CErrorMessage(std::uint32_t rung, int column, int line, int helpContext, std::string text, bool isError);

    std::uint32_t GetRung() const { return rung_; }
    int GetColumn() const { return column_; }
    int GetLine() const { return line_; }
    TWinPoint GetPoint() const;   // the tests' own
    int GetHelpContext() const { return helpContext_; }   // -1 when the entry has none
    const std::string& GetText() const { return text_; }
    bool IsError() const { return isError_; }

    bool operator==(const CErrorMessage& other) const;
    bool operator!=(const CErrorMessage& other) const;   // the tests' own
    bool operator<(const CErrorMessage& other) const;

private:
    std::uint32_t rung_;
    int column_;
    int line_;
    int helpContext_;
    std::string text_;
    bool isError_;
};

class CErrorList {
public:
    CErrorList() { entries_.reserve(2); }
    CErrorList(const CErrorList&) = delete;
    CErrorList& operator=(const CErrorList&) = delete;

    // With arguments the text is a format (see foundation/format.h); without, it is taken as it
    // stands, so a finished text with a '%' in it arrives unchanged. Each answers 1 when the entry
    // was added and 0 when an equal entry was already there.
    template <typename... Args>
    int AddError(std::uint32_t rung, TWinPoint point, const std::string& format, const Args&... args)
    {
        return Insert(rung, point.x, point.y, -1, Text(format, args...), true);
    }
    template <typename... Args>
    int AddError(std::uint32_t rung, TWinPoint point, int helpContext, const std::string& format, const Args&... args)
    {
        return Insert(rung, point.x, point.y, helpContext, Text(format, args...), true);
    }
    template <typename... Args>
    int AddError(std::uint32_t rung, int column, int line, int helpContext, const std::string& format,
                 const Args&... args)
    {
        return Insert(rung, column, line, helpContext, Text(format, args...), true);
    }
    template <typename... Args>
    int AddWarning(std::uint32_t rung, TWinPoint point, int helpContext, const std::string& format,
                   const Args&... args)
    {
        return Insert(rung, point.x, point.y, helpContext, Text(format, args...), false);
    }

    // Appends a ready entry at the end, without ordering and without the duplicate test.
    void Add(std::unique_ptr<CErrorMessage> entry);
    // A copy of an entry of another list, in order, answering as AddError does.
    int AddCopy(const CErrorMessage& entry)
    {
        return Insert(entry.GetRung(), entry.GetColumn(), entry.GetLine(), entry.GetHelpContext(), entry.GetText(),
                      entry.IsError());
    }

    void Flush()
    {
        entries_.clear();
        ordered_ = true;
    }
    std::size_t Count() const { return entries_.size(); }
    std::size_t size() const;   // the tests' own
    bool IsEmpty() const { return entries_.empty(); }
    const CErrorMessage& operator[](std::size_t i) const { return *entries_[i]; }
    const CErrorMessage& At(std::size_t i) const { return *entries_.at(i); }

private:
    template <typename... Args>
    static std::string Text(const std::string& format, const Args&... args)
    {
        if constexpr (sizeof...(Args) == 0)
            return format;
        else
            return FormatText(format, args...);
    }
    int Insert(std::uint32_t rung, int column, int line, int helpContext, std::string text, bool isError);

    std::vector<std::unique_ptr<CErrorMessage>> entries_;
    // False once Add put an entry before one it follows: the list is then searched in order.
    bool ordered_ = true;
};
