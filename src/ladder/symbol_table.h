#pragma once
// The tag table of a ladder document: tag name, allocation number, comment and used flag per
// symbol, kept in the order of the table's sort key. It is stored as the ".SYM" file, listed as
// the ".TAG" file and embedded in code files as the same bytes.
#include "foundation/arrays.h"
#include "foundation/exceptions.h"
#include "plc/element_queries.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TFile;

// The sort keys. Comparison uses the key of the left-hand symbol (the one inserted or sought).
enum : unsigned char {
    kSortByTag = 0,
    kSortByAllocationNumber = 1,
    kSortByComment = 2,
    kSortByUsed = 3,
    kSortByAllocationNumberWithoutTC = 4,   // "T" or "C" in front of the number ignored
};

class CSymbol {
public:
    CSymbol() = default;
    CSymbol(std::string tag, std::string comment, std::string allocationNumber, bool used, unsigned char sortType);

    const std::string& GetSymbol() const { return tag_; }
    void SetSymbol(const std::string& tag);
    const std::string& GetComment() const { return comment_; }
    void SetComment(const std::string& comment) { comment_ = comment; }
    const std::string& GetAllocationNumber() const { return allocationNumber_; }
    void SetAllocationNumber(const std::string& allocationNumber);
    bool GetIsUsed() const { return used_; }
    void SetIsUsed(bool used) { used_ = used; }
    unsigned char GetSortType() const;
    void SetSortType(unsigned char sortType) { sortType_ = sortType; }

    // By this symbol's sort type. Not a strict weak order for every type ("==" of types 2 and 3
    // also matches equal tags), so symbols are never kept in an associative container.
    bool operator<(const CSymbol& other) const;
    bool operator==(const CSymbol& other) const;

private:
    std::string tag_;
    std::string comment_;
    std::string allocationNumber_;
    bool used_ = false;
    unsigned char sortType_ = 0;
};

// Raised by ReadStream for a damaged symbol file; the text names the file and the damage.
class SymbolFileError : public FileReadErrorException {
public:
    using FileReadErrorException::FileReadErrorException;
};

// The operand checks of the PLC and the elements look tags up through ITagLookup.
class CSymbolTable : public ITagLookup {
public:
    CSymbolTable() = default;
    explicit CSymbolTable(unsigned char sortType);
    CSymbolTable(const CSymbolTable&) = delete;
    CSymbolTable& operator=(const CSymbolTable&) = delete;

    unsigned char GetSortType() const { return sortType_; }

    void Add(const std::string& tag, const std::string& comment, const std::string& allocationNumber);
    // Takes a ready symbol, which takes the table's sort type; in tag order it replaces a symbol of
    // its tag.
    void Add(std::unique_ptr<CSymbol> symbol);
    void Delete(const std::string& tag);

    CSymbol* Find(const std::string& tag) const;
    // In tag order, the symbol equal to the probe by the probe's sort type; in any other order, the
    // first whose tag is the probe's.
    CSymbol* Find(const CSymbol* probe) const;
    CSymbol* GetSymbol(const std::string& tag) const { return Find(tag); }

    std::string GetComment(const std::string& tag) const override;
    void SetComment(const std::string& tag, const std::string& comment);
    std::string GetAllocationNumber(const std::string& text) const override;
    void SetAllocationNumber(const std::string& tag, const std::string& allocationNumber);
    std::string GetTagName(const std::string& allocationNumber) const;
    bool IsMultiplyDefined(const std::string& tag, const std::string& allocationNumber) const override;
    bool GetIsUsed(const std::string& tag) const;
    void SetIsUsed(const std::string& tag, bool used);
    void ClearIsUsedInformation();

    void Sort(unsigned char sortType);

    // Replaces the table by the symbol file's contents and answers the count read. A file that
    // ends early or holds a count or length that its bytes cannot hold raises SymbolFileError
    // naming the record; the table then holds the records read completely before it.
    std::uint32_t ReadStream(TFile& file);
    // False when any write fails.
    bool WriteStream(TFile& file) const;
    // Size in bytes of what WriteStream writes.
    std::int64_t GetFileSize() const;
    // Appends the count and the records (the symbol file without signature and version).
    void AddToArray(CByteArray& bytes) const;
    // Writes the ".TAG" listing through a safe save; false (the old file kept) on a failed write.
    bool ListSymbolTable(const std::string& fileName) const;
    // The listing's text, as ListSymbolTable writes it.
    std::string ListingText() const;

    // In order of the sort key.
    std::size_t Count() const { return symbols_.size(); }
    const CSymbol& At(std::size_t i) const { return *symbols_.at(i); }
    CSymbol& At(std::size_t i);   // the tests' own
    auto begin() const { return symbols_.begin(); }
    auto end() const { return symbols_.end(); }

private:
    void Insert(std::unique_ptr<CSymbol> symbol);
    std::size_t IndexOf(const std::string& tag) const;   // Count() when absent
    void RemoveAt(std::size_t index);
    void Touch() { ++generation_; }
    void BuildIndexes() const;

    unsigned char sortType_ = kSortByTag;
    std::vector<std::unique_ptr<CSymbol>> symbols_;

    // Look-up by tag and by allocation number (first symbol in order), rebuilt after any change.
    mutable std::unordered_map<std::string, std::size_t> byTag_;
    mutable std::unordered_map<std::string, std::size_t> byAllocation_;
    mutable std::uint64_t indexedGeneration_ = ~std::uint64_t{0};
    mutable std::uint64_t indexedSymbolGeneration_ = ~std::uint64_t{0};
    std::uint64_t generation_ = 0;
};
