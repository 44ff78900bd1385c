/*
 * Decodes a PICT picture into an RGB32 image by walking its opcodes in order. Bitmap and pixel map
 * opcodes are decoded and drawn onto a white canvas the size of the picture's frame, while every
 * other opcode is skipped by its fixed or stated length. All reading goes through Need, Skip and
 * the big-endian U8/U16/U32 readers over bytes_ at position_. Any shortfall or unexpected value
 * throws BadPict, which Decode turns into a null image. The clip from opcode 0x01 is kept in clip_
 * and applied to every later drawing.
 */
#include "framework/PictDecoder.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {
// Pictures stored as files may carry a header of this many bytes before the picture itself, so
// Decode tries both starts.
constexpr qsizetype kFileHeaderSize = 512;
constexpr int kEndOfPicture = 0x00FF;

// Thrown wherever the bytes cannot be read further; Decode turns it into a null image.
struct BadPict {};

void Require(bool condition) {
    if (!condition) throw BadPict{};
}

// Looks for a version opcode right after the 10 bytes of size word and frame. The version 1 form
// is two bytes and the version 2 form four, and fewer than four bytes left counts as no match.
bool StartsWithVersion(QByteArrayView bytes, qsizetype start) {
    const qsizetype at = start + 10;  // after the size word and the frame
    if (bytes.size() < at + 4) return false;
    const auto byte = [&](qsizetype i) { return uint8_t(bytes[at + i]); };
    const bool version1 = byte(0) == 0x11 && byte(1) == 0x01;
    const bool version2 = byte(0) == 0x00 && byte(1) == 0x11 && byte(2) == 0x02 && byte(3) == 0xFF;
    return version1 || version2;
}

// Expands PackBits data whose units are unitSize bytes; returns the number of bytes written.
qsizetype UnpackBits(QByteArrayView packed, int unitSize, uint8_t* out, qsizetype capacity) {
    qsizetype in = 0;
    qsizetype written = 0;
    while (in < packed.size()) {
        // A flag n >= 0 copies the next n+1 units literally. A flag from -1 to -127 repeats the
        // next unit 1-n times, so -1 gives 2 copies and -127 gives 128. Every copy is checked
        // against both the input and capacity and throws BadPict rather than overrun.
        const int flag = int8_t(packed[in++]);
        if (flag == -128) continue;
        if (flag >= 0) {
            const qsizetype count = qsizetype(flag + 1) * unitSize;
            Require(in + count <= packed.size() && written + count <= capacity);
            std::memcpy(out + written, packed.data() + in, size_t(count));
            in += count;
            written += count;
        } else {
            const int repeats = 1 - flag;
            Require(in + unitSize <= packed.size() && written + qsizetype(repeats) * unitSize <= capacity);
            for (int i = 0; i < repeats; ++i) {
                std::memcpy(out + written, packed.data() + in, size_t(unitSize));
                written += unitSize;
            }
            in += unitSize;
        }
    }
    return written;
}

// The fixed data length of an opcode, or -1 when its data starts with a length or it is unknown.
int FixedLength(int opcode, int version) {
    // Indexed by opcode for 0x00..0x23; the -1 entries fall through to SkipData's length-reading
    // cases.
    static constexpr int kLow[0x24] = {
        0, -1, 8, 2, 1, 2, 4, 4, 2, 8, 8, 4, 4, 2, 4, 4,  // 0x00..0x0F
        8, 0, -1, -1, -1, 2, 2, 0, 0, 0, 6, 6, 0, 6, 0, 6, // 0x10..0x1F
        8, 4, 6, 2,                                         // 0x20..0x23
    };
    // The version opcode's argument is one byte in version 1 and a word in version 2.
    if (opcode == 0x11) return version == 1 ? 1 : 2;
    if (opcode < 0x24) return kLow[opcode];
    if (opcode >= 0x30 && opcode <= 0x6F) {
        // Each block of 8 opcodes from 0x30 shares a length: 0x34 is in block (0x34-0x30)/8 = 0
        // and gives 8 bytes, while 0x68 is in block 7 and gives 4.
        static constexpr int kShapes[8] = {8, 0, 8, 0, 8, 0, 12, 4};  // rect, rrect, oval, arc; then "same"
        return kShapes[(opcode - 0x30) / 8];
    }
    if ((opcode >= 0x78 && opcode <= 0x7F) || (opcode >= 0x88 && opcode <= 0x8F)) return 0;
    if (opcode == 0xA0) return 2;
    if (opcode >= 0xB0 && opcode <= 0xCF) return 0;
    // Opcodes in this range carry twice their high byte in bytes, so 0x0200 skips 4.
    if (opcode >= 0x0100 && opcode <= 0x7FFF) return (opcode >> 8) * 2;
    if (opcode >= 0x8000 && opcode <= 0x80FF) return 0;
    return -1;
}

// Opcodes that version 1 pictures do not have; there their length is unknown.
bool OnlyInVersion2(int opcode) {
    return (opcode >= 0x12 && opcode <= 0x14) || (opcode >= 0x17 && opcode <= 0x1F) ||
           (opcode >= 0x24 && opcode <= 0x2F) || (opcode >= 0x92 && opcode <= 0x97) ||
           (opcode >= 0x9A && opcode <= 0x9F) || (opcode >= 0xA2 && opcode <= 0xFE);
}
}  // namespace

// Everything ReadPixels needs to turn one bitmap or pixel map into pixels. It holds the header
// values as read, how rows are stored (Rows), how pixels sit in a row (Layout), and the two row
// lengths that the caller sets.
struct PictDecoder::PixelMap {
    enum class Rows { Plain, PackedBytes, PackedWords };
    enum class Layout { Indexed, Direct16, Chunky32, Rgb24, Planar32 };

    int rowBytes = 0;
    QRect bounds;
    bool isPixMap = false;
    int packType = 0;
    int pixelSize = 1;
    int componentCount = 1;
    std::vector<QRgb> colours;
    Rows rows = Rows::Plain;
    Layout layout = Layout::Indexed;
    qsizetype rowLength = 0;  // bytes of one unpacked row
    qsizetype pixelBytes = 0; // bytes of one row that the pixels use
};

QImage PictDecoder::Decode(QByteArrayView bytes) {
    // The first start that shows a version opcode decides, and a failure there returns a null
    // image without trying the other start.
    for (const qsizetype start : {qsizetype(0), kFileHeaderSize}) {
        if (!StartsWithVersion(bytes, start)) continue;
        try {
            return PictDecoder(bytes.sliced(start)).Run();
        } catch (const BadPict&) {
            return {};
        }
    }
    return {};
}

PictDecoder::PictDecoder(QByteArrayView bytes) : bytes_(bytes) {}

QImage PictDecoder::Run() {
    Skip(2);  // the size word: it overflows beyond 32 KB, so nothing relies on it
    const QRect frame = ReadRect();
    // Starting white leaves undrawn areas white; origin_ maps picture coordinates onto the canvas.
    canvas_ = QImage(frame.size(), QImage::Format_RGB32);
    Require(!canvas_.isNull());
    canvas_.fill(Qt::white);
    origin_ = frame.topLeft();
    clip_ = canvas_.rect();
    // A first byte of 0x11 is the version 1 opcode, whose one-byte argument is skipped. Otherwise
    // it is the version 2 form, whose other three bytes are skipped, and opcodes become words.
    if (U8() == 0x11) {
        Skip(1);
    } else {
        version_ = 2;
        Skip(3);
    }
    while (true) {
        // Version 2 opcodes start on even offsets counted from the picture's start, so a pad byte
        // after odd-length data is dropped.
        if (version_ == 2 && position_ % 2 != 0) Skip(1);
        const int opcode = version_ == 1 ? U8() : U16();
        if (opcode == kEndOfPicture) return canvas_;
        Handle(opcode);
    }
}

void PictDecoder::Handle(int opcode) {
    // Version 1 pictures cannot hold these opcodes, so meeting one means the bytes cannot be read
    // on.
    Require(version_ == 2 || !OnlyInVersion2(opcode));
    switch (opcode) {
    case 0x01: ReadClip(); break;
    // Pixel patterns are read only to step over their pixel data.
    case 0x12: case 0x13: case 0x14: SkipPixelPattern(); break;
    case 0x90: case 0x91: ReadBits(false, opcode == 0x91); break;
    case 0x98: case 0x99: ReadBits(true, opcode == 0x99); break;
    case 0x9A: case 0x9B: ReadDirectBits(opcode == 0x9B); break;
    default: SkipData(opcode);
    }
}

void PictDecoder::SkipData(int opcode) {
    // The fixed length is tried first, then opcodes whose data begins with a count of some kind;
    // an opcode that matches none throws BadPict.
    const int fixed = FixedLength(opcode, version_);
    if (fixed >= 0) return Skip(fixed);
    if ((opcode >= 0x70 && opcode <= 0x77) || (opcode >= 0x80 && opcode <= 0x87)) {
        const uint16_t size = U16();  // polygons and regions count their own size word
        Require(size >= 2);
        return Skip(size - 2);
    }
    const int textOffset = opcode == 0x28 ? 4 : opcode == 0x2B ? 2 : 1;  // position before a counted text
    if (opcode >= 0x28 && opcode <= 0x2B) {
        // For example, opcode 0x28 skips a 4-byte position, then reads the text's length byte and
        // skips that many bytes.
        Skip(textOffset);
        return Skip(U8());
    }
    if (opcode == 0xA1) {
        Skip(2);  // comment kind
        return Skip(U16());
    }
    // The remaining ranges give their data length as a word, or, further down, as a 32-bit count.
    const bool wordLength = (opcode >= 0x24 && opcode <= 0x2F) || (opcode >= 0x92 && opcode <= 0x97) ||
                            (opcode >= 0x9C && opcode <= 0x9F) || (opcode >= 0xA2 && opcode <= 0xAF);
    if (wordLength) return Skip(U16());
    const bool longLength = (opcode >= 0xD0 && opcode <= 0xFE) || opcode >= 0x8100;
    Require(longLength);
    Skip(U32());
}

void PictDecoder::ReadClip() {
    // Only the region's bounding box is kept, moved into canvas coordinates and cut to the canvas.
    clip_ = ReadRegionBounds().translated(-origin_).intersected(canvas_.rect());
}

void PictDecoder::ReadBits(bool packed, bool withRegion) {
    PixelMap map = ReadMapHeader(false);
    // Rows narrower than 8 bytes are stored unpacked even under a packed opcode.
    const bool plain = !packed || map.rowBytes < 8;
    map.rows = plain ? PixelMap::Rows::Plain : PixelMap::Rows::PackedBytes;
    map.layout = PixelMap::Layout::Indexed;
    map.rowLength = map.rowBytes;
    // Bytes the pixels need per row, rounded up: 10 pixels of 4 bits are 40 bits, so 5 bytes.
    map.pixelBytes = (qsizetype(map.bounds.width()) * map.pixelSize + 7) / 8;
    const Placement placement = ReadPlacement(map.bounds, withRegion);
    Draw(ReadPixels(map), placement);
}

void PictDecoder::ReadDirectBits(bool withRegion) {
    PixelMap map = ReadMapHeader(true);
    const qsizetype width = map.bounds.width();
    // Pack type 1 means unpacked rows, as do rows narrower than 8 bytes.
    const bool plain = map.rowBytes < 8 || map.packType == 1;
    if (map.pixelSize == 16) {
        // 16-bit pixels are either plain or packed two bytes at a time (pack type 3 or 0).
        Require(plain || map.packType == 0 || map.packType == 3);
        map.rows = plain ? PixelMap::Rows::Plain : PixelMap::Rows::PackedWords;
        map.layout = PixelMap::Layout::Direct16;
        map.rowLength = map.rowBytes;
        map.pixelBytes = width * 2;
    } else if (plain) {
        map.rows = PixelMap::Rows::Plain;
        map.layout = PixelMap::Layout::Chunky32;
        map.rowLength = map.rowBytes;
        map.pixelBytes = width * 4;
    } else if (map.packType == 2) {
        // Pack type 2 drops the pad byte of each 32-bit pixel and stores 3 unpacked bytes per
        // pixel, so the row length comes from the width, not rowBytes.
        map.rows = PixelMap::Rows::Plain;
        map.layout = PixelMap::Layout::Rgb24;
        map.rowLength = width * 3;
        map.pixelBytes = width * 3;
    } else {
        // Other rows are packed bytes holding one plane per component, with red, green and blue
        // after an optional alpha plane. The unpacked row is at least width times components so
        // every plane fits.
        Require(map.packType == 0 || map.packType == 4);
        Require(map.componentCount == 3 || map.componentCount == 4);
        map.rows = PixelMap::Rows::PackedBytes;
        map.layout = PixelMap::Layout::Planar32;
        map.rowLength = std::max<qsizetype>(map.rowBytes, width * map.componentCount);
        map.pixelBytes = width * map.componentCount;
    }
    const Placement placement = ReadPlacement(map.bounds, withRegion);
    Draw(ReadPixels(map), placement);
}

void PictDecoder::SkipPixelPattern() {
    const uint16_t patternType = U16();
    Skip(8);  // the black-and-white pattern
    if (patternType == 2) return Skip(6);  // an RGB colour to dither
    Require(patternType == 1);
    // Pattern type 1 carries a pixel map, which is read through and discarded to reach the next
    // opcode.
    PixelMap map = ReadMapHeader(false);
    map.rows = map.rowBytes < 8 ? PixelMap::Rows::Plain : PixelMap::Rows::PackedBytes;
    map.rowLength = map.rowBytes;
    map.pixelBytes = (qsizetype(map.bounds.width()) * map.pixelSize + 7) / 8;
    ReadPixels(map);
}

PictDecoder::PixelMap PictDecoder::ReadMapHeader(bool direct) {
    PixelMap map;
    if (direct) Skip(4);  // base address
    const uint16_t rowBytes = U16();
    // The high bit of rowBytes marks a pixel map rather than a bitmap; the top two bits are masked
    // off the row width.
    map.isPixMap = (rowBytes & 0x8000) != 0;
    map.rowBytes = rowBytes & 0x3FFF;
    map.bounds = ReadRect();
    Require(map.isPixMap || !direct);
    if (!map.isPixMap) {
        // A bitmap is one bit deep: bit 0 is white and bit 1 black.
        map.colours = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
        return map;
    }
    Skip(2);  // version
    map.packType = U16();
    Skip(12);  // pack size, resolutions
    const uint16_t pixelType = U16();
    map.pixelSize = U16();
    map.componentCount = U16();
    Skip(14);  // component size, plane bytes, colour table handle, reserved
    if (direct) {
        // Direct maps must be 16 or 32 bits per pixel and indexed ones 1, 2, 4 or 8, so every
        // index fits the 256-entry colour table.
        Require(pixelType == 16 && (map.pixelSize == 16 || map.pixelSize == 32));
    } else {
        Require(pixelType == 0 && (map.pixelSize == 1 || map.pixelSize == 2 || map.pixelSize == 4 ||
                                   map.pixelSize == 8));
        map.colours = ReadColourTable();
    }
    return map;
}

std::vector<QRgb> PictDecoder::ReadColourTable() {
    Skip(4);  // seed
    // When this flag bit is set, each entry's value is ignored and its position is the index.
    const bool deviceTable = (U16() & 0x8000) != 0;
    const int count = U16() + 1;
    Require(count <= 256);
    Need(qsizetype(count) * 8);
    // Entries the table leaves out stay black, and all 256 exist so that any 8-bit index reads a
    // colour.
    std::vector<QRgb> colours(256, qRgb(0, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int value = U16();
        // Each 16-bit channel keeps only its high byte.
        const int red = U16() >> 8, green = U16() >> 8, blue = U16() >> 8;
        const int index = deviceTable ? i : value;
        // Values of 256 or more in a table without the flag are dropped.
        if (index < 256) colours[size_t(index)] = qRgb(red, green, blue);
    }
    return colours;
}

QImage PictDecoder::ReadPixels(const PixelMap& map) {
    // Each row is read into a buffer of rowLength bytes, and only its first pixelBytes become
    // pixels; the rest is padding.
    Require(map.rowLength >= map.pixelBytes);
    QImage pixels(map.bounds.size(), QImage::Format_RGB32);
    Require(!pixels.isNull());
    std::vector<uint8_t> row(size_t(map.rowLength));
    const int width = map.bounds.width();
    for (int y = 0; y < pixels.height(); ++y) {
        ReadRow(row, map.pixelBytes, map);
        auto* out = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        const uint8_t* in = row.data();
        for (int x = 0; x < width; ++x) {
            switch (map.layout) {
            case PixelMap::Layout::Indexed: {
                // Pixels are packed most significant bits first. With 2-bit pixels, x = 5 starts
                // at bit 10, so shift is 8 - 2 - 2 = 4 and the index is bits 5..4 of in[1].
                const int bit = x * map.pixelSize;
                const int shift = 8 - map.pixelSize - bit % 8;
                const int index = (in[bit / 8] >> shift) & ((1 << map.pixelSize) - 1);
                out[x] = map.colours[size_t(index)];
                break;
            }
            case PixelMap::Layout::Direct16: {
                const int word = (in[2 * x] << 8) | in[2 * x + 1];
                // Five-bit channels widen to eight by repeating their top bits: 31 becomes 248 | 7
                // = 255, and 16 becomes 128 | 4 = 132.
                const auto expand = [](int five) { return (five << 3) | (five >> 2); };
                out[x] = qRgb(expand((word >> 10) & 31), expand((word >> 5) & 31), expand(word & 31));
                break;
            }
            case PixelMap::Layout::Chunky32:
                // The first byte of each 32-bit pixel is skipped.
                out[x] = qRgb(in[4 * x + 1], in[4 * x + 2], in[4 * x + 3]);
                break;
            case PixelMap::Layout::Rgb24:
                out[x] = qRgb(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
                break;
            case PixelMap::Layout::Planar32: {
                const uint8_t* red = in + (map.componentCount - 3) * width;  // an alpha plane comes first
                out[x] = qRgb(red[x], red[width + x], red[2 * width + x]);
                break;
            }
            }
        }
    }
    return pixels;
}

void PictDecoder::ReadRow(std::vector<uint8_t>& row, qsizetype minimum, const PixelMap& map) {
    if (map.rows == PixelMap::Rows::Plain) {
        // Plain rows are copied whole, rowLength bytes at a time.
        Need(map.rowLength);
        std::memcpy(row.data(), bytes_.data() + position_, row.size());
        position_ += map.rowLength;
        return;
    }
    // A packed row starts with its packed size, a word when rowBytes exceeds 250 and a byte
    // otherwise.
    const qsizetype packedSize = map.rowBytes > 250 ? U16() : U8();
    Need(packedSize);
    const int unitSize = map.rows == PixelMap::Rows::PackedWords ? 2 : 1;
    // The row is cleared first, so bytes past what it unpacks to read as zero; at least minimum
    // bytes must come out.
    std::fill(row.begin(), row.end(), uint8_t(0));
    const qsizetype written = UnpackBits(bytes_.sliced(position_, packedSize), unitSize, row.data(), map.rowLength);
    Require(written >= minimum);
    position_ += packedSize;
}

PictDecoder::Placement PictDecoder::ReadPlacement(const QRect& bounds, bool withRegion) {
    Placement placement;
    // The source is moved into the pixel map's own coordinates and the destination into the
    // canvas's.
    placement.source = ReadRect().translated(-bounds.topLeft());
    placement.destination = ReadRect().translated(-origin_);
    Skip(2);  // transfer mode
    placement.clip = clip_;
    // A mask region narrows the clip by its bounding box only.
    if (withRegion) placement.clip &= ReadRegionBounds().translated(-origin_);
    return placement;
}

void PictDecoder::Draw(const QImage& pixels, const Placement& placement) {
    QPainter painter(&canvas_);
    painter.setClipRect(placement.clip);
    // Qt scales the source rectangle to the destination when their sizes differ, and the clip
    // keeps the drawing inside the current clip.
    painter.drawImage(placement.destination, pixels, placement.source);
}

QRect PictDecoder::ReadRect() {
    // Rectangles are stored top, left, bottom, right as signed words; empty, inverted or oversized
    // ones throw.
    const int top = int16_t(U16()), left = int16_t(U16()), bottom = int16_t(U16()), right = int16_t(U16());
    const int width = right - left, height = bottom - top;
    Require(width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide);
    return QRect(left, top, width, height);
}

QRect PictDecoder::ReadRegionBounds() {
    const uint16_t size = U16();
    // The size word counts itself and the 8-byte bounds, so 10 is the least, and the shape data
    // after them is skipped.
    Require(size >= 10);
    const QRect bounds = ReadRect();
    Skip(size - 10);
    return bounds;
}

// Passes only when count is non-negative and no more than the bytes left, so every read stays
// inside bytes_.
void PictDecoder::Need(qsizetype count) const { Require(count >= 0 && count <= bytes_.size() - position_); }

void PictDecoder::Skip(qsizetype count) {
    Need(count);
    position_ += count;
}

uint8_t PictDecoder::U8() {
    Need(1);
    return uint8_t(bytes_[position_++]);
}

uint16_t PictDecoder::U16() {
    // Big-endian: the first byte read is the high one.
    const int high = U8();
    return uint16_t((high << 8) | U8());
}

uint32_t PictDecoder::U32() {
    const uint32_t high = U16();
    return (high << 16) | U16();
}
