/*
 * Loads pictures by resource number, reads sizes from PNG headers and draws pictures through an
 * image list onto a recording canvas. A failed load or lookup shows up as an empty picture or an
 * index of -1, and drawing such an entry records nothing.
 */
#include "platform/graphics/picture.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"

#include <gtest/gtest.h>

#include <string>

#include "support/canvas_ops.h"

namespace {

TEST(Picture, MessagePicturesLoadByNumber)
{
    for (int id : {5554, 5555, 5556, 5557}) {
        TPicture picture;
        ASSERT_TRUE(picture.LoadFromResource(id)) << id;
        EXPECT_FALSE(picture.Empty());
        EXPECT_EQ(picture.ResourceId(), id);
        EXPECT_EQ(picture.Width(), 48);
        EXPECT_EQ(picture.Height(), 48);
        // A PNG begins with one non-text byte, followed by these three letters.
        EXPECT_EQ(picture.Data().substr(1, 3), "PNG");
    }
}

TEST(Picture, AMissingNumberLeavesThePictureEmpty)
{
    TPicture picture;
    // A good picture is loaded first, to show that a failed load drops the earlier contents
    // instead of keeping them.
    ASSERT_TRUE(picture.LoadFromResource(5554));
    for (int id : {0, -5554, 1, 55540}) {
        EXPECT_FALSE(picture.LoadFromResource(id)) << id;
        EXPECT_TRUE(picture.Empty());
        EXPECT_EQ(picture.Width(), 0);
        EXPECT_EQ(picture.ResourceId(), 0);
    }
}

// Builds the 29 bytes up to the end of the header chunk's data: signature 8, length 4, type 4,
// width and height 4 each, and 5 more. The checksum is left out, so ReadPngSize must do without
// it.
std::string PngHeader(unsigned width, unsigned height)
{
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // PNG numbers have the highest byte first: 300 becomes 00 00 01 2C.
    auto be32 = [&s](unsigned v) {
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
    };
    be32(13);
    s += "IHDR";
    be32(width);
    be32(height);
    // The explicit length is needed because the text contains zero bytes, which would otherwise
    // end it.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    return s;
}

TEST(Picture, PngSizeIsReadOnlyFromAWellFormedHeader)
{
    int w = -1, h = -1;
    ASSERT_TRUE(ReadPngSize(PngHeader(300, 2), w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 2);

    std::string badSignature = PngHeader(1, 1);
    badSignature[1] = 'J';
    std::string wrongChunk = PngHeader(1, 1);
    wrongChunk[12] = 'X';
    std::string wrongLength = PngHeader(1, 1);
    wrongLength[11] = 14;
    // Each case breaks one condition. Cutting at 28 leaves the header one byte short, and
    // 0x80000000 exceeds the largest dimension PNG allows, 2^31 - 1.
    const std::string cases[] = {
        "",
        PngHeader(16, 16).substr(0, 28), // cut short
        badSignature,
        wrongChunk,
        wrongLength,
        PngHeader(0, 16),
        PngHeader(16, 0),
        PngHeader(0x80000000u, 1),
    };
    for (const std::string& bytes : cases) {
        // Reset for every case, so that a write by an earlier one cannot hide a later one.
        w = h = -1;
        EXPECT_FALSE(ReadPngSize(bytes, w, h)) << bytes.size() << " bytes";
        EXPECT_EQ(w, -1) << "nothing is written on failure";
    }
}

TEST(ImageList, HoldsPicturesByIndexAndDrawsThem)
{
    TImageList images(48, 48);
    EXPECT_EQ(images.AddResource(5555), 0);
    EXPECT_EQ(images.AddResource(4), -1);
    EXPECT_EQ(images.Add(TPicture()), -1);
    TBitmap glyph;
    ASSERT_TRUE(glyph.LoadFromResource(5557));
    // The two refused additions took up no index, so this picture gets 1.
    EXPECT_EQ(images.Add(glyph), 1);
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(images.Get(1).ResourceId(), 5557);
    EXPECT_TRUE(images.Get(2).Empty());
    EXPECT_TRUE(images.Get(-1).Empty());

    TRecordingDevice device;
    TCanvas canvas(&device);
    images.Draw(canvas, 4, 5, 0);
    images.Draw(canvas, 50, 5, 1, false);
    images.Draw(canvas, 0, 0, 2);
    // Indexes out of range and a null canvas are ignored, so five calls leave two entries.
    images.Draw(canvas, 0, 0, -1);
    images.Draw(static_cast<TCanvas*>(nullptr), 0, 0, 0);
    ASSERT_EQ(device.Count(), 2u) << DumpOps(device);
    EXPECT_EQ(ToString(device[0]), "Picture #5555 at (4,5) size 48x48");
    EXPECT_EQ(ToString(device[1]), "Picture #5557 at (50,5) size 48x48 disabled");

    // Later pictures move down, so an index kept by a caller goes stale here: 5557 passes from 1
    // to 0. Deleting index 7 does nothing.
    images.Delete(0);
    images.Delete(7);
    EXPECT_EQ(images.Count(), 1);
    EXPECT_EQ(images.Get(0).ResourceId(), 5557);
}

} // namespace
