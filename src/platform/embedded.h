#pragma once
// Files compiled into the program (string tables, pictures).
#include <cstddef>
#include <string_view>

namespace varnolt {

struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    std::size_t size;

    std::string_view bytes() const { return {reinterpret_cast<const char*>(data), size}; }
};

} // namespace varnolt

// The tables the build generates from resources/strings and resources/images.
extern const varnolt::EmbeddedFile varnolt_strings[];
extern const std::size_t varnolt_strings_count;
extern const varnolt::EmbeddedFile varnolt_images[];
extern const std::size_t varnolt_images_count;
