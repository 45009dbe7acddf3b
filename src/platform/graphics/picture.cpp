/*
 * Finds the program's artwork by number and keeps each picture as a view of its encoded bytes,
 * with the size read from the PNG header alone. Loading goes from the number to a file name, then
 * to the embedded file and the header check, and the fields are filled only when all of that
 * succeeds. Image lists hold such pictures by index.
 */
#include "platform/graphics/picture.h"

#include "platform/embedded.h"
#include "platform/graphics/canvas.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// PNG stores numbers with the highest byte first: 00 00 01 02 reads as 258. The bytes are widened
// to unsigned before shifting, so a high top byte cannot run into the sign bit of an int.
std::uint32_t BigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

const varnolt::EmbeddedFile* FindImage(int id)
{
    // 0 is the number an empty picture carries, so it can never name an image.
    if (id <= 0) return nullptr;
    // Every window loads its tool buttons' images: the names are looked up in a table made once,
    // the first image of a name winning as in the list.
    static const std::unordered_map<std::string, const varnolt::EmbeddedFile*> byName = [] {
        std::unordered_map<std::string, const varnolt::EmbeddedFile*> names;
        for (std::size_t i = 0; i < varnolt_images_count; ++i)
            names.emplace(varnolt_images[i].name, &varnolt_images[i]);
        return names;
    }();
    const auto it = byName.find(std::to_string(id) + ".png");
    return it == byName.end() ? nullptr : it->second;
}

// Get returns this by reference for a bad index, so it has to outlive the call.
const TPicture kEmptyPicture;

} // namespace

bool ReadPngSize(std::string_view bytes, int& width, int& height)
{
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, then the header chunk: length 13, "IHDR", width, height, ...
    if (bytes.size() < 8 + 8 + 13) return false;
    // Offsets from here: chunk length at 8, chunk type at 12, width at 16, height at 20. The
    // outputs are written only once every check has passed.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (std::memcmp(p, kSignature, 8) != 0) return false;
    if (BigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    std::uint32_t w = BigEndian32(p + 16);
    std::uint32_t h = BigEndian32(p + 20);
    // The format allows up to 2^31 - 1; zero is invalid.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool TPicture::LoadFromResource(int id)
{
    // Clearing first means that each failure return below leaves the picture empty, even if it
    // held an image before.
    Clear();
    const varnolt::EmbeddedFile* file = FindImage(id);
    if (!file) return false;
    int w = 0, h = 0;
    if (!ReadPngSize(file->bytes(), w, h)) return false;
    data_ = file->bytes();
    width_ = w;
    height_ = h;
    resourceId_ = id;
    return true;
}

void TPicture::Clear()
{
    data_ = {};
    width_ = height_ = resourceId_ = 0;
}

int TImageList::Add(const TPicture& picture)
{
    if (picture.Empty()) return -1;
    images_.push_back(picture);
    return Count() - 1;
}

int TImageList::AddResource(int id)
{
    TPicture picture;
    if (!picture.LoadFromResource(id)) return -1;
    return Add(picture);
}

// The reference points into the vector, so a later Add or Clear can invalidate it.
const TPicture& TImageList::Get(int index) const
{
    return index >= 0 && index < Count() ? images_[static_cast<std::size_t>(index)] : kEmptyPicture;
}

