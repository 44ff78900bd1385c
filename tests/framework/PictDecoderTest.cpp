/*
 * Tests a PICT decoder with pictures built byte by byte as well as the program's bundled pictures.
 * Bytes writes big-endian fields; Version2 and Version1 wrap an opcode body in the picture header
 * and end opcode of either version; IndexedBits and PlanarBits build pixel-map opcodes whose rows
 * are packed with Literal. The tests check sizes and colours of decoded images, placement by
 * destination and clip, skipping of opcodes the decoder does not draw, and that truncated or
 * inconsistent input gives a null image.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <vector>

#include "framework/PictDecoder.h"

namespace {
// Big-endian bytes, built up by hand.
class Bytes {
public:
    // Only the low byte is appended, so negative values such as -3 become their two's-complement
    // byte.
    Bytes& U8(int value) {
        data.append(char(value & 0xFF));
        return *this;
    }
    // High byte first: U16(0x1234) appends 0x12 then 0x34.
    Bytes& U16(int value) { return U8(value >> 8).U8(value); }
    Bytes& U32(uint32_t value) { return U16(int(value >> 16)).U16(int(value & 0xFFFF)); }
    // The order is top, left, bottom, right, so Rect(0, 0, height, width) is a frame of width x
    // height.
    Bytes& Rect(int top, int left, int bottom, int right) { return U16(top).U16(left).U16(bottom).U16(right); }
    Bytes& Raw(const QByteArray& bytes) {
        data.append(bytes);
        return *this;
    }
    Bytes& Zeros(int count) { return Raw(QByteArray(count, '\0')); }
    QByteArray data;
};

QByteArray Version2(int width, int height, const QByteArray& body) {
    Bytes b;
    // A size word of 0, the frame, the version opcodes, then opcode 0x0C00 with 24 bytes after it.
    // The header totals 40 bytes, the value the bad-input test uses as bitsAt.
    b.U16(0).Rect(0, 0, height, width).U16(0x0011).U16(0x02FF);
    b.U16(0x0C00).U16(0xFFFE).Zeros(22);
    b.Raw(body);
    // The body is padded to an even length so the 16-bit end opcode starts on an even offset.
    if (b.data.size() % 2 != 0) b.U8(0);
    b.U16(0x00FF);
    return b.data;
}

QByteArray Version1(int width, int height, const QByteArray& body) {
    Bytes b;
    // Version 1 uses single-byte opcodes: the version pair 0x11 0x01, the body, then 0xFF to end.
    b.U16(0).Rect(0, 0, height, width).U8(0x11).U8(0x01).Raw(body).U8(0xFF);
    return b.data;
}

// PackBits data made of literal runs only.
QByteArray Literal(const QByteArray& row) {
    QByteArray packed;
    // Each literal run is a count byte of n - 1 followed by n bytes, with at most 128 bytes per
    // run; a 40-byte row becomes the byte 39 and the 40 bytes.
    for (qsizetype i = 0; i < row.size(); i += 128) {
        const QByteArray chunk = row.mid(i, 128);
        packed.append(char(chunk.size() - 1)).append(chunk);
    }
    return packed;
}

void PixMapTail(Bytes& b, int packType, int pixelType, int pixelSize, int componentCount) {
    // These are the fields after a pixel map's bounds: version 0, the pack type, zeros, two fixed
    // words, then pixel type, pixel size, component count, 8 bits per component and three zero
    // longs, 36 bytes in all.
    b.U16(0).U16(packType).U32(0).U32(0x00480000).U32(0x00480000);
    b.U16(pixelType).U16(pixelSize).U16(componentCount).U16(8).U32(0).U32(0).U32(0);
}

// Bitmap opcode with indexed pixels: rows of palette indices, the palette as entries 0, 1, 2, ...
QByteArray IndexedBits(int opcode, int pixelSize, const std::vector<std::vector<int>>& rows,
                       const std::vector<QRgb>& palette) {
    const int width = int(rows[0].size()), height = int(rows.size());
    // Bits per row are rounded up to whole bytes and then to an even count: 3 one-bit pixels use 1
    // byte, rounded to 2; 40 eight-bit pixels use 40.
    const int rowBytes = ((width * pixelSize + 7) / 8 + 1) & ~1;
    Bytes b;
    // The 0x8000 bit on the row-bytes word marks a pixel map rather than a plain bitmap.
    b.U16(opcode).U16(rowBytes | 0x8000).Rect(0, 0, height, width);
    PixMapTail(b, 0, 0, pixelSize, 1);
    // The colour table is written as two zero fields, then the entry count minus one, then each
    // entry's index and 16-bit red, green and blue; multiplying by 257 maps 255 to 0xFFFF.
    b.U32(0).U16(0).U16(int(palette.size()) - 1);
    for (size_t i = 0; i < palette.size(); ++i) {
        b.U16(int(i)).U16(qRed(palette[i]) * 257).U16(qGreen(palette[i]) * 257).U16(qBlue(palette[i]) * 257);
    }
    // The source and destination rectangles equal the bounds, followed by transfer mode 0.
    b.Rect(0, 0, height, width).Rect(0, 0, height, width).U16(0);
    for (const auto& indices : rows) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const int bit = x * pixelSize;
            // The first pixel takes the highest bits: at 2 bits per pixel, x = 1 starts at bit 2
            // and is shifted left by 8 - 2 - 2 = 4.
            row[bit / 8] = char(uint8_t(row[bit / 8]) | (indices[size_t(x)] << (8 - pixelSize - bit % 8)));
        }
        // Only the packed opcode 0x98 with rows of at least 8 bytes is packed; each packed row
        // starts with its length in one byte.
        const bool packed = opcode == 0x98 && rowBytes >= 8;
        if (packed) {
            const QByteArray data = Literal(row);
            b.U8(int(data.size())).Raw(data);
        } else {
            b.Raw(row);
        }
    }
    return b.data;
}

// DirectBitsRect of 32-bit pixels in packed component planes (alpha plane first when asked).
QByteArray PlanarBits(const std::vector<std::vector<QRgb>>& rows, int componentCount) {
    const int width = int(rows[0].size()), height = int(rows.size());
    Bytes b;
    // The direct-bits opcode is followed by a base long, 4 bytes per pixel in row bytes with the
    // map bit set, and the bounds.
    b.U16(0x009A).U32(0xFF).U16((width * 4) | 0x8000).Rect(0, 0, height, width);
    PixMapTail(b, 4, 16, 32, componentCount);
    b.Rect(0, 0, height, width).Rect(0, 0, height, width).U16(0);
    for (const auto& pixels : rows) {
        QByteArray planes;
        // Each row holds whole planes: an opaque 0xFF alpha plane when four components are asked
        // for, then all reds, all greens and all blues, packed together as literal runs.
        if (componentCount == 4) planes.append(QByteArray(width, char(0xFF)));
        for (const int shift : {16, 8, 0}) {  // red, green, blue
            for (const QRgb pixel : pixels) planes.append(char((pixel >> shift) & 0xFF));
        }
        const QByteArray data = Literal(planes);
        b.U8(int(data.size())).Raw(data);
    }
    return b.data;
}

// Alpha is forced opaque, so comparisons with qRgb colours ignore whatever alpha the decoder
// gives.
QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0);
}  // namespace

TEST(PictDecoderTest, ReadsThePicturesOfTheBundle) {
    // The folder comes from a macro that points into the source tree at build time.
    const QDir resources(ORVALENTIQUE_SOURCE_DIR "/resources");
    struct Case {
        const char* name;
        int size;
    };
    for (const Case& c : {Case{"MainIcon.pct", 128}, Case{"MainIconMask.pct", 128}, Case{"UpArrowIcon.pct", 32},
                          Case{"UPArrowIconMask.pct", 32}, Case{"DownArrowIcon.pct", 32},
                          Case{"DownArrowIconMask.pct", 32}}) {
        QFile file(resources.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        const QImage image = PictDecoder::Decode(file.readAll());
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), QSize(c.size, c.size)) << c.name;
        EXPECT_EQ(Pixel(image, 0, 0), kWhite) << c.name << ": corners lie outside every shape";
        EXPECT_NE(Pixel(image, c.size / 2, c.size / 2), kWhite) << c.name;
    }
}

TEST(PictDecoderTest, ReadsIndexedPixelsOfEveryDepthPackedOrNot) {
    const std::vector<QRgb> palette = {kWhite, kRed, kGreen, kBlue};
    for (const int opcode : {0x90, 0x98}) {
        for (const int pixelSize : {1, 2, 4, 8}) {
            for (const int width : {3, 40}) {  // rows under 8 bytes are never packed
                // One-bit pixels can index only 2 colours, so the palette is cut to min(4,
                // 2^depth) and row 1 is shifted one entry from row 0.
                const int colours = std::min(4, 1 << pixelSize);
                std::vector<std::vector<int>> rows(2, std::vector<int>(size_t(width)));
                for (int x = 0; x < width; ++x) {
                    rows[0][size_t(x)] = x % colours;
                    rows[1][size_t(x)] = (x + 1) % colours;
                }
                const QImage image = PictDecoder::Decode(Version2(width, 2, IndexedBits(opcode, pixelSize, rows, palette)));
                ASSERT_EQ(image.size(), QSize(width, 2)) << opcode << " " << pixelSize << " " << width;
                for (int x = 0; x < width; ++x) {
                    EXPECT_EQ(Pixel(image, x, 0), palette[size_t(x % colours)]) << pixelSize << " " << x;
                    EXPECT_EQ(Pixel(image, x, 1), palette[size_t((x + 1) % colours)]) << pixelSize << " " << x;
                }
            }
        }
    }
}

TEST(PictDecoderTest, ReadsVersion1BitMapsAndTheOptionalFileHeader) {
    Bytes bitmap;
    // A plain bitmap, 2 row bytes without the map bit and 10 pixels wide; a set bit is black. Row
    // 0 is black at x = 0, 2 and 9; row 1 is white at x = 0 and black at x = 9.
    bitmap.U8(0x90).U16(2).Rect(0, 0, 2, 10).Rect(0, 0, 2, 10).Rect(0, 0, 2, 10).U16(0);
    bitmap.U8(0b10100000).U8(0b01000000).U8(0b01011111).U8(0b11000000);
    const QByteArray picture = Version1(10, 2, bitmap.data);
    // The same picture behind 512 bytes of filler must decode too, so the decoder accepts the
    // picture with or without the file header in front.
    for (const QByteArray& bytes : {picture, QByteArray(512, 'x') + picture}) {
        const QImage image = PictDecoder::Decode(bytes);
        ASSERT_EQ(image.size(), QSize(10, 2));
        EXPECT_EQ(Pixel(image, 0, 0), kBlack);
        EXPECT_EQ(Pixel(image, 1, 0), kWhite);
        EXPECT_EQ(Pixel(image, 9, 0), kBlack);
        EXPECT_EQ(Pixel(image, 0, 1), kWhite);
        EXPECT_EQ(Pixel(image, 9, 1), kBlack);
    }
}

TEST(PictDecoderTest, ReadsDirectPixelsOf32And16Bits) {
    const std::vector<std::vector<QRgb>> rows = {{kRed, kGreen, kBlue}, {kBlue, kWhite, kBlack}};
    for (const int components : {3, 4}) {
        const QImage image = PictDecoder::Decode(Version2(3, 2, PlanarBits(rows, components)));
        ASSERT_EQ(image.size(), QSize(3, 2)) << components;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) EXPECT_EQ(Pixel(image, x, y), rows[size_t(y)][size_t(x)]) << components;
        }
    }

    // Unpacked 32-bit (a row under 8 bytes): pad byte, red, green, blue.
    Bytes chunky;
    // One pixel needs only 4 row bytes, under 8, so the row is stored unpacked as a pad byte and
    // then 0x12, 0x34, 0x56.
    chunky.U16(0x009A).U32(0xFF).U16(4 | 0x8000).Rect(0, 0, 1, 1);
    PixMapTail(chunky, 0, 16, 32, 3);
    chunky.Rect(0, 0, 1, 1).Rect(0, 0, 1, 1).U16(0).U32(0x00123456);
    EXPECT_EQ(Pixel(PictDecoder::Decode(Version2(1, 1, chunky.data)), 0, 0), qRgb(0x12, 0x34, 0x56));

    // 16-bit pixels packed by words: a run of four red pixels, then a literal green and blue.
    Bytes words;
    words.U16(0x009A).U32(0xFF).U16(12 | 0x8000).Rect(0, 0, 1, 6);
    PixMapTail(words, 3, 16, 16, 3);
    words.Rect(0, 0, 1, 6).Rect(0, 0, 1, 6).U16(0);
    // The row's byte count is 8. The flag byte -3 repeats the next word 1 - (-3) = 4 times, then
    // flag 1 brings 2 literal words: 1 + 2 + 1 + 4 = 8 bytes and 6 pixels.
    words.U8(8).U8(-3).U16(0x7C00).U8(1).U16(0x03E0).U16(0x001F);
    const QImage image16 = PictDecoder::Decode(Version2(6, 1, words.data));
    ASSERT_EQ(image16.size(), QSize(6, 1));
    EXPECT_EQ(Pixel(image16, 0, 0), kRed);
    EXPECT_EQ(Pixel(image16, 3, 0), kRed);
    EXPECT_EQ(Pixel(image16, 4, 0), kGreen);
    EXPECT_EQ(Pixel(image16, 5, 0), kBlue);
}

TEST(PictDecoderTest, PlacesBitmapsByDestinationAndClip) {
    // A 2 x 2 red bitmap drawn into (1,1)-(5,5) of a frame that starts at (100,100), clipped to x < 104.
    Bytes body;
    // A clip region of 10 bytes (size word and rectangle) covering (100,100) to (110,104), so only
    // x below 104 is drawn.
    body.U16(0x0001).U16(10).Rect(100, 100, 110, 104);
    std::vector<std::vector<QRgb>> red(2, std::vector<QRgb>(2, kRed));
    QByteArray bits = PlanarBits(red, 3);
    Bytes placement;
    placement.Rect(0, 0, 2, 2).Rect(101, 101, 105, 105).U16(0);
    // Byte 52 of the opcode (2 + 4 + 2 + 8 bytes, then the 36-byte tail) begins its two rectangles
    // and mode; the new destination is 4 x 4 for a 2 x 2 source, so each pixel doubles.
    bits.replace(2 + 4 + 2 + 8 + 36, 18, placement.data);
    body.Raw(bits);
    QByteArray picture = Version2(6, 6, body.data);
    Bytes frame;
    frame.Rect(100, 100, 106, 106);
    // With the frame's top-left at (100,100), the destination covers image pixels 1 to 4 on each
    // axis and the clip keeps x below 4; (3,4) is red, (4,4) is clipped and (1,5) lies below the
    // destination.
    picture.replace(2, 8, frame.data);
    const QImage image = PictDecoder::Decode(picture);
    ASSERT_EQ(image.size(), QSize(6, 6));
    EXPECT_EQ(Pixel(image, 0, 0), kWhite);
    EXPECT_EQ(Pixel(image, 1, 1), kRed);
    EXPECT_EQ(Pixel(image, 3, 4), kRed) << "scaled up to the destination";
    EXPECT_EQ(Pixel(image, 4, 4), kWhite) << "clipped";
    EXPECT_EQ(Pixel(image, 1, 5), kWhite);
}

TEST(PictDecoderTest, SkipsDrawingOpcodesByTheirLengths) {
    // Each opcode's data is skipped by a fixed size, a length read from the data or a size taken
    // from the opcode number itself; the bits that follow decode correctly only if every skip
    // lands exactly.
    Bytes skipped;
    skipped.U16(0x0003).U16(4);                           // text font
    skipped.U16(0x001A).U16(1).U16(2).U16(3);             // foreground colour
    skipped.U16(0x0030).Rect(0, 0, 1, 1);                 // frame rectangle
    skipped.U16(0x0070).U16(14).Rect(0, 0, 1, 1).U32(0);  // polygon
    skipped.U16(0x0028).U32(0).U8(2).Raw("ab").U8(0);     // long text, padded to a word
    skipped.U16(0x00A0).U16(7);                           // short comment
    skipped.U16(0x00A1).U16(100).U16(3).Raw("xyz").U8(0); // long comment
    skipped.U16(0x0012).U16(2).Zeros(8).Zeros(6);         // dithered colour pattern
    skipped.U16(0x0200).U32(0);                           // reserved: twice the high byte
    skipped.U16(0x00D0).U32(2).U16(0);                    // reserved with a long length
    skipped.U16(0x8000);                                  // reserved, no data
    skipped.U16(0x8201).U32(3).Raw("qtq").U8(0);          // QuickTime data
    const std::vector<std::vector<QRgb>> rows = {{kGreen, kBlue}};
    const QImage image = PictDecoder::Decode(Version2(2, 1, skipped.data + PlanarBits(rows, 3)));
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(Pixel(image, 0, 0), kGreen);
    EXPECT_EQ(Pixel(image, 1, 0), kBlue);
}

TEST(PictDecoderTest, BadInputGivesNoPicture) {
    const std::vector<std::vector<QRgb>> rows = {{kRed, kGreen}, {kBlue, kWhite}};
    const QByteArray good = Version2(2, 2, PlanarBits(rows, 3));
    ASSERT_FALSE(PictDecoder::Decode(good).isNull());

    // Every truncation of a good picture.
    for (qsizetype length = 0; length < good.size(); ++length) {
        EXPECT_TRUE(PictDecoder::Decode(good.left(length)).isNull()) << length;
    }

    const auto withBody = [](const Bytes& body) { return Version2(2, 2, body.data); };
    const auto corrupt = [&](qsizetype at, const QByteArray& bytes) { return QByteArray(good).replace(at, bytes.size(), bytes); };
    // 2 + 8 + 4 + 26 is the Version2 header, so the direct-bits opcode begins at byte 40.
    const qsizetype bitsAt = 2 + 8 + 4 + 26;  // after the header opcodes
    // This skips the opcode, base, row bytes, bounds and the tail's first 16 bytes, which lands on
    // the pixel type; the component count follows 4 bytes later.
    const qsizetype pixelTypeAt = bitsAt + 2 + 4 + 2 + 8 + 2 + 2 + 4 + 4 + 4;
    // This skips the opcode's fields, the 36-byte tail and the 18 bytes of rectangles and mode,
    // which lands on the first row's count byte.
    const qsizetype firstRowAt = bitsAt + 2 + 4 + 2 + 8 + 36 + 18;
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Each case breaks one rule. A count of 250 runs past the data; flag 0x81 repeats a byte 128
    // times into a 6-byte row; a literal of 2 bytes leaves the row short of 6. A comment claims
    // 0xFFFF bytes; a region's size word of 4 is under its own 10-byte header; a table size of 300
    // means 301 entries.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"not a picture", QByteArray(600, 'x')},
        {"frame too large", corrupt(2, Bytes().Rect(0, 0, 5000, 2).data)},
        {"frame upside down", corrupt(2, Bytes().Rect(2, 0, 0, 2).data)},
        {"bitmap bounds too large", corrupt(bitsAt + 8, Bytes().Rect(0, 0, 2, 9000).data)},
        {"unknown pixel size", corrupt(pixelTypeAt, Bytes().U16(16).U16(24).data)},
        {"two components", corrupt(pixelTypeAt + 4, Bytes().U16(2).data)},
        {"row count past the end", corrupt(firstRowAt, Bytes().U8(250).data)},
        {"row unpacks past the row", corrupt(firstRowAt, Bytes().U8(3).U8(0x81).U8(0).U8(0).data)},
        {"row too short", corrupt(firstRowAt, Bytes().U8(3).U8(1).U8(1).U8(2).data)},
        {"comment longer than the picture", withBody(Bytes().U16(0x00A1).U16(1).U16(0xFFFF))},
        {"region smaller than its header", withBody(Bytes().U16(0x0001).U16(4).U32(0))},
        {"colour table above 256 entries",
         withBody(Bytes().U16(0x0098).U16(0x8002).Rect(0, 0, 2, 2).Raw([] {
             // The tail is written with pack type 0 and 8-bit indexed pixels, so the bad colour
             // table is the only fault in this case.
             Bytes tail;
             PixMapTail(tail, 0, 0, 8, 1);
             return tail.data;
         }()).U32(0).U16(0).U16(300))},
        {"opcode unknown to version 1", Version1(2, 2, Bytes().U8(0xA2).U16(0).data)},
        {"pattern of unknown type", withBody(Bytes().U16(0x0012).U16(7).Zeros(8))},
    };
    // Each case decodes to a null image.
    for (const Case& c : cases) EXPECT_TRUE(PictDecoder::Decode(c.bytes).isNull()) << c.what;
}
