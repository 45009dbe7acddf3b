// The functions of relocatable objects as their debugging information describes them, one line
// each, for scripts/check_test_only: read from the sections themselves, as a text dump of all of
// it (several gigabytes for an optimised build) would take the check minutes to print and read.
//
//   dwarf_lines [--without-callers] SIDE < objects
//
// For each object named on the input, in order:
//   SIDE O <object's file name>
//   SIDE D <offset> <subprogram|inlined> <linkage> <name> <file> <line> <origin> <code> <inline> <artificial> <callers>
//        for each subprogram and inlined copy of the .debug_info sections, "-" for what it has not:
//        the offset of its entry in its section (hex), its linkage name and name (spaces as "_"),
//        the number of its declaration's file and its line, the entry it takes the rest from (its
//        abstract origin or the declaration it completes, hex), 1 where it holds code (an address
//        or ranges), how it was inlined (DW_AT_inline: 0 not, 1 inlined, 2 declared inline but
//        not, 3 both), 1 where the compiler made it, and the subprograms around it, innermost
//        first, by offset ("a,b"; "-" for each with --without-callers): an inlined copy belongs
//        to whichever of them holds code (an optimised build puts the code of a lambda in a
//        function of its own inside one that holds none).
//        A line that only repeats another of the object is left out (Write() says which).
//   SIDE F <index> <path>
//        the file table of the object's first line table: each file's number and its path, its
//        folder put before it where the path is not absolute.
// Version 5 line tables (GCC's own since version 11) only; an object that has other debugging
// information than this reads says so and ends the program with status 2.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The bytes of a file, mapped for reading.
class TMapped {
public:
    explicit TMapped(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw TFault("cannot open " + path + ": " + std::strerror(errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
            ::close(fd);
            throw TFault("cannot read " + path);
        }
        size_ = std::size_t(st.st_size);
        void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (at == MAP_FAILED)
            throw TFault("cannot map " + path);
        data_ = static_cast<const unsigned char*>(at);
    }
    ~TMapped() { ::munmap(const_cast<unsigned char*>(data_), size_); }
    TMapped(const TMapped&) = delete;
    TMapped& operator=(const TMapped&) = delete;

    const unsigned char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

template <typename T> T Load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A section of the object, and the values its relocations put at its offsets (S + A: in a
// relocatable object the references between debugging sections are only there).
struct TSection {
    std::string name;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::unordered_map<std::uint64_t, std::uint64_t> relocated;
};

// Reads a section from an offset, every read checked against its end.
class TReader {
public:
    TReader(const TSection& s, std::size_t at, std::size_t end) : s_(s), at_(at), end_(end)
    {
        if (end_ > s_.size || at_ > end_)
            throw TFault("a unit runs past the end of " + s_.name);
    }
    std::size_t At() const { return at_; }
    bool Done() const { return at_ >= end_; }
    void Need(std::size_t n) const
    {
        if (n > end_ - at_)
            throw TFault("a record runs past its unit in " + s_.name);
    }
    void Skip(std::size_t n)
    {
        Need(n);
        at_ += n;
    }
    std::uint64_t Fixed(std::size_t n)
    {
        Need(n);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= std::uint64_t(s_.data[at_ + i]) << (8 * i);
        // A field a relocation fills holds its value there instead.
        if (auto r = s_.relocated.find(at_); r != s_.relocated.end())
            v = r->second;
        at_ += n;
        return v;
    }
    std::uint64_t U8() { return Fixed(1); }
    std::uint64_t Uleb()
    {
        std::uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            Need(1);
            const unsigned char b = s_.data[at_++];
            if (shift < 64)
                v |= std::uint64_t(b & 0x7f) << shift;
            if ((b & 0x80) == 0)
                return v;
        }
    }
    std::int64_t Sleb()
    {
        std::int64_t v = 0;
        int shift = 0;
        unsigned char b = 0;
        do {
            Need(1);
            b = s_.data[at_++];
            if (shift < 64)
                v |= std::int64_t(b & 0x7f) << shift;
            shift += 7;
        } while ((b & 0x80) != 0);
        if (shift < 64 && (b & 0x40) != 0)
            v |= -(std::int64_t(1) << shift);
        return v;
    }
    std::string_view CString()
    {
        const void* nul = std::memchr(s_.data + at_, 0, end_ - at_);
        if (nul == nullptr)
            throw TFault("a string runs past its unit in " + s_.name);
        const std::size_t length = std::size_t(static_cast<const unsigned char*>(nul) - (s_.data + at_));
        std::string_view text(reinterpret_cast<const char*>(s_.data + at_), length);
        at_ += length + 1;
        return text;
    }

private:
    const TSection& s_;
    std::size_t at_, end_;
};

// The string at an offset of a string section.
std::string_view StringAt(const TSection* strings, std::uint64_t offset, const char* what)
{
    if (strings == nullptr || offset >= strings->size)
        throw TFault(std::string("a string offset lies outside ") + what);
    const auto* start = strings->data + offset;
    const void* nul = std::memchr(start, 0, strings->size - offset);
    if (nul == nullptr)
        throw TFault(std::string("a string runs past the end of ") + what);
    return std::string_view(reinterpret_cast<const char*>(start), std::size_t(static_cast<const unsigned char*>(nul) - start));
}

// The object's sections by name (the first of a name, and every .debug_info in order), with
// their relocations applied.
class TObject {
public:
    explicit TObject(const std::string& path) : file_(path)
    {
        const unsigned char* d = file_.Data();
        if (file_.Size() < sizeof(Elf64_Ehdr) || std::memcmp(d, ELFMAG, SELFMAG) != 0 || d[EI_CLASS] != ELFCLASS64 ||
            d[EI_DATA] != ELFDATA2LSB)
            throw TFault(path + " is no 64-bit little-endian ELF object");
        const auto header = Load<Elf64_Ehdr>(d);
        if (header.e_shoff == 0 || header.e_shentsize != sizeof(Elf64_Shdr) ||
            header.e_shoff + sizeof(Elf64_Shdr) > file_.Size())
            throw TFault(path + " has no readable section table");
        // A unit of more than 65,279 sections (a large one under the sanitizers, with a group for
        // each inline function) keeps its count and the index of its names in the first header.
        const auto first = Load<Elf64_Shdr>(d + header.e_shoff);
        const std::uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
        const std::uint64_t namesAt = header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : first.sh_link;
        if (count > (file_.Size() - header.e_shoff) / sizeof(Elf64_Shdr))
            throw TFault(path + " has no readable section table");
        std::vector<Elf64_Shdr> headers(count);
        for (std::size_t i = 0; i < headers.size(); ++i)
            headers[i] = Load<Elf64_Shdr>(d + header.e_shoff + i * sizeof(Elf64_Shdr));
        if (namesAt >= headers.size())
            throw TFault(path + " has no section names");
        const Elf64_Shdr& names = headers[namesAt];
        const auto nameOf = [&](const Elf64_Shdr& h) {
            if (names.sh_offset + h.sh_name >= file_.Size())
                throw TFault(path + ": a section name lies outside the file");
            const char* at = reinterpret_cast<const char*>(d + names.sh_offset + h.sh_name);
            return std::string(at, strnlen(at, file_.Size() - names.sh_offset - h.sh_name));
        };
        sections_.resize(headers.size());
        for (std::size_t i = 0; i < headers.size(); ++i) {
            TSection& s = sections_[i];
            s.name = nameOf(headers[i]);
            if (headers[i].sh_type == SHT_NOBITS)
                continue;
            if (headers[i].sh_offset + headers[i].sh_size > file_.Size())
                throw TFault(path + ": section " + s.name + " lies outside the file");
            s.data = d + headers[i].sh_offset;
            s.size = headers[i].sh_size;
        }
        // The relocations of the debugging sections: symbol value plus addend.
        for (std::size_t i = 0; i < headers.size(); ++i) {
            const Elf64_Shdr& h = headers[i];
            if (h.sh_type != SHT_RELA || h.sh_info >= headers.size() || h.sh_link >= headers.size())
                continue;
            TSection& target = sections_[h.sh_info];
            if (target.name.rfind(".debug_", 0) != 0)
                continue;
            const Elf64_Shdr& symbols = headers[h.sh_link];
            if (h.sh_entsize != sizeof(Elf64_Rela) || symbols.sh_entsize != sizeof(Elf64_Sym))
                throw TFault(path + ": relocations of " + target.name + " of an unknown layout");
            const std::size_t count = h.sh_size / sizeof(Elf64_Rela);
            target.relocated.reserve(count);
            for (std::size_t r = 0; r < count; ++r) {
                const auto rela = Load<Elf64_Rela>(d + h.sh_offset + r * sizeof(Elf64_Rela));
                const std::uint64_t type = ELF64_R_TYPE(rela.r_info), symbol = ELF64_R_SYM(rela.r_info);
                if (type != R_X86_64_32 && type != R_X86_64_64)
                    continue;
                if ((symbol + 1) * sizeof(Elf64_Sym) > symbols.sh_size)
                    throw TFault(path + ": a relocation names no symbol");
                const auto sym = Load<Elf64_Sym>(d + symbols.sh_offset + symbol * sizeof(Elf64_Sym));
                target.relocated[rela.r_offset] = sym.st_value + std::uint64_t(rela.r_addend);
            }
        }
    }

    const std::vector<TSection>& Sections() const { return sections_; }
    const TSection* Find(const char* name) const
    {
        for (const TSection& s : sections_)
            if (s.name == name && s.data != nullptr)
                return &s;
        return nullptr;
    }

private:
    TMapped file_;
    std::vector<TSection> sections_;
};

// The numbers of DWARF 5 that the lines need: tags, attributes, forms, unit types and the
// content types of a line table's entries.
enum : std::uint64_t {
    DW_TAG_inlined_subroutine = 0x1d,
    DW_TAG_subprogram = 0x2e,

    DW_AT_name = 0x03,
    DW_AT_low_pc = 0x11,
    DW_AT_inline = 0x20,
    DW_AT_abstract_origin = 0x31,
    DW_AT_artificial = 0x34,
    DW_AT_decl_file = 0x3a,
    DW_AT_decl_line = 0x3b,
    DW_AT_specification = 0x47,
    DW_AT_ranges = 0x55,
    DW_AT_linkage_name = 0x6e,
    DW_AT_MIPS_linkage_name = 0x2007,

    DW_FORM_addr = 0x01,
    DW_FORM_block2 = 0x03,
    DW_FORM_block4 = 0x04,
    DW_FORM_data2 = 0x05,
    DW_FORM_data4 = 0x06,
    DW_FORM_data8 = 0x07,
    DW_FORM_string = 0x08,
    DW_FORM_block = 0x09,
    DW_FORM_block1 = 0x0a,
    DW_FORM_data1 = 0x0b,
    DW_FORM_flag = 0x0c,
    DW_FORM_sdata = 0x0d,
    DW_FORM_strp = 0x0e,
    DW_FORM_udata = 0x0f,
    DW_FORM_ref_addr = 0x10,
    DW_FORM_ref1 = 0x11,
    DW_FORM_ref2 = 0x12,
    DW_FORM_ref4 = 0x13,
    DW_FORM_ref8 = 0x14,
    DW_FORM_ref_udata = 0x15,
    DW_FORM_indirect = 0x16,
    DW_FORM_sec_offset = 0x17,
    DW_FORM_exprloc = 0x18,
    DW_FORM_flag_present = 0x19,
    DW_FORM_strx = 0x1a,
    DW_FORM_addrx = 0x1b,
    DW_FORM_ref_sup4 = 0x1c,
    DW_FORM_strp_sup = 0x1d,
    DW_FORM_data16 = 0x1e,
    DW_FORM_line_strp = 0x1f,
    DW_FORM_ref_sig8 = 0x20,
    DW_FORM_implicit_const = 0x21,
    DW_FORM_loclistx = 0x22,
    DW_FORM_rnglistx = 0x23,
    DW_FORM_ref_sup8 = 0x24,
    DW_FORM_strx1 = 0x25,
    DW_FORM_strx2 = 0x26,
    DW_FORM_strx3 = 0x27,
    DW_FORM_strx4 = 0x28,
    DW_FORM_addrx1 = 0x29,
    DW_FORM_addrx2 = 0x2a,
    DW_FORM_addrx3 = 0x2b,
    DW_FORM_addrx4 = 0x2c,
    kFormGnuAddrIndex = 0x1f01,
    kFormGnuStrIndex = 0x1f02,
    kFormGnuRefAlt = 0x1f20,
    kFormGnuStrpAlt = 0x1f21,

    DW_UT_type = 0x02,
    DW_UT_skeleton = 0x04,
    DW_UT_split_compile = 0x05,
    DW_UT_split_type = 0x06,

    DW_LNCT_path = 0x1,
    DW_LNCT_directory_index = 0x2,
};

struct TAttributeSpec {
    std::uint64_t name, form;
    std::int64_t implicit;
};
struct TAbbrev {
    std::uint64_t tag = 0;
    bool children = false;
    std::vector<TAttributeSpec> attributes;
};

std::unordered_map<std::uint64_t, TAbbrev> ReadAbbrevs(const TSection& abbrevs, std::uint64_t offset)
{
    std::unordered_map<std::uint64_t, TAbbrev> table;
    TReader r(abbrevs, offset, abbrevs.size);
    for (;;) {
        const std::uint64_t code = r.Uleb();
        if (code == 0)
            break;
        TAbbrev& a = table[code];
        a.tag = r.Uleb();
        a.children = r.U8() != 0;
        for (;;) {
            TAttributeSpec spec {r.Uleb(), r.Uleb(), 0};
            if (spec.name == 0 && spec.form == 0)
                break;
            if (spec.form == DW_FORM_implicit_const)
                spec.implicit = r.Sleb();
            a.attributes.push_back(spec);
        }
    }
    return table;
}


// The value of an attribute as the lines give it: a number, or text.
struct TValue {
    std::uint64_t number = 0;
    std::string_view text;
    bool isText = false;
};

struct TUnit {
    unsigned offsetSize = 4, addressSize = 8, version = 5;
    std::uint64_t start = 0;   // of its header, in the section
};

struct TStrings {
    const TSection* str = nullptr;
    const TSection* lineStr = nullptr;
};

TValue ReadForm(TReader& r, std::uint64_t form, const TAttributeSpec& spec, const TUnit& unit, const TStrings& strings)
{
    TValue v;
    switch (form) {
    case DW_FORM_addr: v.number = r.Fixed(unit.addressSize); break;
    case DW_FORM_data1: case DW_FORM_ref1: case DW_FORM_flag: case DW_FORM_strx1: case DW_FORM_addrx1:
        v.number = r.Fixed(1); break;
    case DW_FORM_data2: case DW_FORM_ref2: case DW_FORM_strx2: case DW_FORM_addrx2: v.number = r.Fixed(2); break;
    case DW_FORM_strx3: case DW_FORM_addrx3: v.number = r.Fixed(3); break;
    case DW_FORM_data4: case DW_FORM_ref4: case DW_FORM_ref_sup4: case DW_FORM_strx4: case DW_FORM_addrx4:
        v.number = r.Fixed(4); break;
    case DW_FORM_data8: case DW_FORM_ref8: case DW_FORM_ref_sig8: case DW_FORM_ref_sup8: v.number = r.Fixed(8); break;
    case DW_FORM_data16: r.Skip(16); break;
    case DW_FORM_sdata: v.number = std::uint64_t(r.Sleb()); break;
    case DW_FORM_udata: case DW_FORM_ref_udata: case DW_FORM_strx: case DW_FORM_addrx: case DW_FORM_loclistx:
    case DW_FORM_rnglistx: case kFormGnuAddrIndex: case kFormGnuStrIndex:
        v.number = r.Uleb(); break;
    case DW_FORM_string: v.text = r.CString(); v.isText = true; break;
    case DW_FORM_strp: v.text = StringAt(strings.str, r.Fixed(unit.offsetSize), ".debug_str"); v.isText = true; break;
    case DW_FORM_line_strp:
        v.text = StringAt(strings.lineStr, r.Fixed(unit.offsetSize), ".debug_line_str");
        v.isText = true;
        break;
    case DW_FORM_ref_addr: v.number = r.Fixed(unit.version <= 2 ? unit.addressSize : unit.offsetSize); break;
    case DW_FORM_sec_offset: case DW_FORM_strp_sup: case kFormGnuRefAlt: case kFormGnuStrpAlt:
        v.number = r.Fixed(unit.offsetSize); break;
    case DW_FORM_block1: r.Skip(r.Fixed(1)); break;
    case DW_FORM_block2: r.Skip(r.Fixed(2)); break;
    case DW_FORM_block4: r.Skip(r.Fixed(4)); break;
    case DW_FORM_block: case DW_FORM_exprloc: r.Skip(r.Uleb()); break;
    case DW_FORM_flag_present: v.number = 1; break;
    case DW_FORM_implicit_const: v.number = std::uint64_t(spec.implicit); break;
    case DW_FORM_indirect: return ReadForm(r, r.Uleb(), spec, unit, strings);
    default: throw TFault("an attribute of an unknown form " + std::to_string(form));
    }
    return v;
}

std::string Hex(std::uint64_t v)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(v));
    return buffer;
}

// A text as the lines give it: what follows the last ": " in it (the dump these lines were once
// read from put a form's note before it so), spaces as "_" where asked.
std::string Text(std::string_view text, bool spaces = false)
{
    if (const std::size_t colon = text.rfind(": "); colon != std::string_view::npos)
        text.remove_prefix(colon + 2);
    std::string out(text);
    if (spaces)
        for (char& c : out)
            if (c == ' ')
                c = '_';
    return out;
}

// A field of a function's line: the text, or "-" for none.
std::string Field(std::string_view text, bool spaces)
{
    std::string out = Text(text, spaces);
    return out.empty() ? "-" : out;
}

// A subprogram or inlined copy: its offset, the fields of its line after the offset up to its
// callers, its callers, and the entry it takes the rest from.
struct TFunction {
    std::string offset, fields, callers, origin;
    bool inlined = false;
};

// The subprograms and inlined copies of one .debug_info section, in its order.
void Functions(const TSection& info, const TObject& object, const TStrings& strings, std::vector<TFunction>& out)
{
    const TSection* abbrevs = object.Find(".debug_abbrev");
    if (abbrevs == nullptr)
        throw TFault("no .debug_abbrev beside .debug_info");
    std::size_t at = 0;
    while (at < info.size) {
        TUnit unit;
        unit.start = at;
        TReader header(info, at, info.size);
        std::uint64_t length = header.Fixed(4);
        if (length == 0xffffffff) {
            unit.offsetSize = 8;
            length = header.Fixed(8);
        }
        const std::size_t end = header.At() + length;
        TReader r(info, header.At(), end);
        unit.version = unsigned(r.Fixed(2));
        std::uint64_t abbrevOffset = 0;
        if (unit.version >= 5) {
            const std::uint64_t type = r.U8();
            unit.addressSize = unsigned(r.U8());
            abbrevOffset = r.Fixed(unit.offsetSize);
            if (type == DW_UT_type || type == DW_UT_split_type)
                r.Skip(8 + unit.offsetSize);
            else if (type == DW_UT_skeleton || type == DW_UT_split_compile)
                r.Skip(8);
        } else if (unit.version >= 2) {
            abbrevOffset = r.Fixed(unit.offsetSize);
            unit.addressSize = unsigned(r.U8());
        } else {
            throw TFault("a unit of DWARF version " + std::to_string(unit.version));
        }
        const auto table = ReadAbbrevs(*abbrevs, abbrevOffset);
        // The subprograms around the entry read, with their depths, and their offsets as callers.
        std::vector<std::pair<int, std::string>> around;
        int depth = 0;
        while (!r.Done()) {
            const std::size_t offset = r.At();
            const std::uint64_t code = r.Uleb();
            if (code == 0) {
                --depth;
                continue;
            }
            const auto found = table.find(code);
            if (found == table.end())
                throw TFault("an entry of an unknown abbreviation at " + Hex(offset));
            const TAbbrev& a = found->second;
            while (!around.empty() && around.back().first >= depth)
                around.pop_back();
            const bool kept = a.tag == DW_TAG_subprogram || a.tag == DW_TAG_inlined_subroutine;
            std::string linkage = "-", name = "-", file = "-", line = "-", origin = "-", inlined = "-";
            bool codeHeld = false, artificial = false;
            for (const TAttributeSpec& spec : a.attributes) {
                const TValue v = ReadForm(r, spec.form, spec, unit, strings);
                if (!kept)
                    continue;
                switch (spec.name) {
                case DW_AT_linkage_name:
                case DW_AT_MIPS_linkage_name:
                    if (!v.isText)
                        throw TFault("a linkage name by an index at " + Hex(offset));
                    linkage = Field(v.text, false);
                    break;
                case DW_AT_name:
                    if (!v.isText)
                        throw TFault("a name by an index at " + Hex(offset));
                    name = Field(v.text, true);
                    break;
                case DW_AT_decl_file: file = std::to_string(v.number); break;
                case DW_AT_decl_line: line = std::to_string(v.number); break;
                case DW_AT_abstract_origin:
                case DW_AT_specification:
                    if (spec.form == DW_FORM_ref_sig8 || spec.form == DW_FORM_ref_sup4 || spec.form == DW_FORM_ref_sup8 ||
                        spec.form == kFormGnuRefAlt)
                        throw TFault("a reference outside the section at " + Hex(offset));
                    // Within the unit but for a reference across units.
                    origin = Hex(spec.form == DW_FORM_ref_addr ? v.number : unit.start + v.number);
                    break;
                case DW_AT_low_pc:
                case DW_AT_ranges: codeHeld = true; break;
                case DW_AT_inline: inlined = std::to_string(v.number); break;
                case DW_AT_artificial: artificial = true; break;
                default: break;
                }
            }
            const std::string callers = around.empty() ? std::string("-") : around.back().second;
            if (kept) {
                TFunction f;
                f.offset = Hex(offset);
                f.inlined = a.tag == DW_TAG_inlined_subroutine;
                f.fields = f.inlined ? "inlined " : "subprogram ";
                for (const std::string* field : {&linkage, &name, &file, &line, &origin}) {
                    f.fields += *field;
                    f.fields += ' ';
                }
                f.fields += codeHeld ? "1 " : "- ";
                f.fields += inlined;
                f.fields += artificial ? " 1" : " -";
                f.callers = callers;
                f.origin = origin;
                out.push_back(std::move(f));
            }
            if (a.tag == DW_TAG_subprogram)
                around.emplace_back(depth, around.empty() ? Hex(offset) : Hex(offset) + "," + around.back().second);
            if (a.children)
                ++depth;
        }
        at = end;
    }
}

// A path of the line table's directory or file entries: the text, or "" for an entry without one.
std::string_view LinePath(TReader& r, std::uint64_t form, const TUnit& unit, const TStrings& strings)
{
    const TAttributeSpec spec {0, form, 0};
    const TValue v = ReadForm(r, form, spec, unit, strings);
    return v.isText ? v.text : std::string_view();
}

// The file table of the first line table of the section.
void Files(const TSection& lines, const TStrings& strings, const std::string& side, std::string& out)
{
    if (lines.size == 0)
        return;
    TUnit unit;
    TReader header(lines, 0, lines.size);
    std::uint64_t length = header.Fixed(4);
    if (length == 0xffffffff) {
        unit.offsetSize = 8;
        length = header.Fixed(8);
    }
    TReader r(lines, header.At(), header.At() + length);
    unit.version = unsigned(r.Fixed(2));
    if (unit.version != 5)
        throw TFault("a line table of version " + std::to_string(unit.version));
    unit.addressSize = unsigned(r.U8());
    r.Skip(1);                  // segment selector size
    r.Fixed(unit.offsetSize);   // header length
    r.Skip(5);                  // instruction length, operations, is_stmt, line base, line range
    const std::uint64_t opcodeBase = r.U8();
    r.Skip(opcodeBase > 0 ? opcodeBase - 1 : 0);
    const auto formats = [&] {
        std::vector<std::pair<std::uint64_t, std::uint64_t>> f(r.U8());
        for (auto& [type, form] : f) {
            type = r.Uleb();
            form = r.Uleb();
        }
        return f;
    };
    std::map<std::uint64_t, std::string> dirs;
    const auto directoryFormats = formats();
    const std::uint64_t directoryCount = r.Uleb();
    for (std::uint64_t i = 0; i < directoryCount; ++i) {
        std::string_view path;
        for (const auto& [type, form] : directoryFormats) {
            const std::string_view text = LinePath(r, form, unit, strings);
            if (type == DW_LNCT_path)
                path = text;
        }
        dirs[i] = Text(path);
    }
    const auto fileFormats = formats();
    const std::uint64_t fileCount = r.Uleb();
    for (std::uint64_t i = 0; i < fileCount; ++i) {
        std::string_view path;
        std::uint64_t dir = 0;
        for (const auto& [type, form] : fileFormats) {
            if (type == DW_LNCT_directory_index) {
                const TAttributeSpec spec {0, form, 0};
                dir = ReadForm(r, form, spec, unit, strings).number;
            } else {
                const std::string_view text = LinePath(r, form, unit, strings);
                if (type == DW_LNCT_path)
                    path = text;
            }
        }
        std::string name = Text(path);
        if (name.empty() || name.front() != '/') {
            const auto d = dirs.find(dir);
            name = (d != dirs.end() ? d->second : std::string()) + "/" + name;
        }
        out += side + " F " + std::to_string(i) + " " + name + "\n";
    }
}

// The lines of an object's functions, repeats left out: a line that repeats an earlier one but for
// its offset (and its callers, where they are not read) is left out unless it is the last of its
// kind or another entry names it as its origin. What reads the lines takes the first or the last
// of what repeats, and follows origins; the order stays.
void Write(const std::vector<TFunction>& functions, const std::string& side, bool withCallers, bool leaveOut, std::string& out)
{
    std::unordered_map<std::string, std::size_t> first, last;
    std::unordered_map<std::string, bool> origins;
    const auto kind = [withCallers](const TFunction& f) { return withCallers ? f.fields + " " + f.callers : f.fields; };
    // A subprogram's offset names it among the callers of others: it stays where they are read.
    const auto mayGo = [withCallers](const TFunction& f) { return f.inlined || !withCallers; };
    if (leaveOut) {
        for (std::size_t i = 0; i < functions.size(); ++i) {
            if (functions[i].origin != "-")
                origins[functions[i].origin] = true;
            if (!mayGo(functions[i]))
                continue;
            const std::string k = kind(functions[i]);
            first.emplace(k, i);
            last[k] = i;
        }
    }
    for (std::size_t i = 0; i < functions.size(); ++i) {
        const TFunction& f = functions[i];
        if (leaveOut && mayGo(f) && !origins.count(f.offset)) {
            const std::string k = kind(f);
            if (first[k] != i && last[k] != i)
                continue;
        }
        out += side;
        out += " D ";
        out += f.offset;
        out += ' ';
        out += f.fields;
        out += ' ';
        out += withCallers ? f.callers : std::string("-");
        out += '\n';
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool withCallers = !(argc == 3 && std::strcmp(argv[1], "--without-callers") == 0);
    if (argc != (withCallers ? 2 : 3)) {
        std::fprintf(stderr, "usage: %s [--without-callers] SIDE < objects\n", argv[0]);
        return 2;
    }
    const std::string side = argv[argc - 1];
    std::ios::sync_with_stdio(false);
    std::string path, out;
    while (std::getline(std::cin, path)) {
        if (path.empty())
            continue;
        out.clear();
        out += side + " O " + path.substr(path.rfind('/') + 1) + "\n";
        try {
            const TObject object(path);
            TStrings strings;
            strings.str = object.Find(".debug_str");
            strings.lineStr = object.Find(".debug_line_str");
            bool lines = false;
            int infos = 0;
            for (const TSection& s : object.Sections())
                infos += s.data != nullptr && s.name == ".debug_info";
            // In the order of the sections, as a dump of them reads. Offsets count from each
            // section's start: where there are several, none is left out.
            for (const TSection& s : object.Sections()) {
                if (s.data == nullptr)
                    continue;
                if (s.name == ".debug_info") {
                    std::vector<TFunction> functions;
                    Functions(s, object, strings, functions);
                    Write(functions, side, withCallers, infos == 1, out);
                } else if (s.name == ".debug_line" && !lines) {
                    Files(s, strings, side, out);
                    lines = true;
                }
            }
        } catch (const TFault& fault) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), fault.what());
            return 2;
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}
