#pragma once
// Pictures of the program's own artwork, compiled in and found by number ("5554.png" is picture
// 5554). Headlessly a picture is its size (read from the PNG header) and its bytes; the Qt
// backend decodes the bytes when it shows one.
#include <string_view>
#include <vector>

class TCanvas;

// The width and height of a PNG image from its header; false when the bytes do not start with
// a well-formed PNG signature and header chunk.
bool ReadPngSize(std::string_view bytes, int& width, int& height);

class TPicture {
public:
    TPicture() = default;

    // Loads picture number id; on failure (no such picture, or not a readable PNG) the picture
    // is left empty and false is returned.
    bool LoadFromResource(int id);
    void Clear();

    bool Empty() const { return data_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int ResourceId() const { return resourceId_; }
    // The encoded image (PNG), owned by the program's resource table.
    std::string_view Data() const { return data_; }

    friend bool operator==(const TPicture& a, const TPicture& b)
    {
        return a.resourceId_ == b.resourceId_ && a.data_.data() == b.data_.data() && a.data_.size() == b.data_.size();
    }

private:
    std::string_view data_;
    int width_ = 0;
    int height_ = 0;
    int resourceId_ = 0;
};

// A bitmap as buttons and images use it (a glyph, a picture on a form).
class TBitmap : public TPicture {
public:
    // Drawn with its bottom-left pixel's colour left out.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool t) { transparent_ = t; }

private:
    bool transparent_ = false;
};

// Pictures of one size kept together by index, as menus and tool bars use them.
class TImageList {
public:
    explicit TImageList(int width = 16, int height = 16) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }

    // Appends a picture and returns its index; an empty picture is refused with -1.
    int Add(const TPicture& picture);
    // Appends picture number id; -1 when there is no such picture.
    int AddResource(int id);
    void Delete(int index);   // the tests' own
    void Clear() { images_.clear(); }
    // The picture at index; an empty one for an index out of range.
    const TPicture& Get(int index) const;

    // Draws the picture at index with its top-left at (x, y); an index out of range draws nothing.
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;   // the tests' own
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;   // the tests' own

private:
    int width_;
    int height_;
    std::vector<TPicture> images_;
};
