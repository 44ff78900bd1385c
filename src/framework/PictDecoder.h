#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

// Reads raster PICT pictures, version 1 and 2, with or without the 512-byte file header.
//
// The picture frame becomes a white RGB32 canvas on which the bitmap opcodes (BitsRect,
// PackBitsRect, DirectBitsRect and their region forms) are copied, clipped to the bounding box of
// the clip region and of a bitmap's mask region; transfer modes are not applied. Indexed pixels of
// 1 to 8 bits take their colour table, direct pixels are 16 or 32 bits. Drawing opcodes (lines,
// shapes, text) are skipped by their lengths.
//
// Anything else gives a null image: bad or truncated input, lengths that do not fit, sides above
// kMaxSide, opcodes whose length cannot be known. No allocation is made before its size is checked.
class PictDecoder {
public:
    static constexpr int kMaxSide = 4096;

    static QImage Decode(QByteArrayView bytes);

private:
    struct PixelMap;

    explicit PictDecoder(QByteArrayView bytes);

    QImage Run();
    void Handle(int opcode);
    void SkipData(int opcode);
    void ReadClip();
    void ReadBits(bool packed, bool withRegion);
    void ReadDirectBits(bool withRegion);
    void SkipPixelPattern();

    PixelMap ReadMapHeader(bool direct);
    std::vector<QRgb> ReadColourTable();
    QImage ReadPixels(const PixelMap& map);
    void ReadRow(std::vector<uint8_t>& row, qsizetype minimum, const PixelMap& map);

    // Where a bitmap goes: its source rectangle within the bitmap, its destination and clip on the canvas.
    struct Placement {
        QRect source;
        QRect destination;
        QRect clip;
    };
    Placement ReadPlacement(const QRect& bounds, bool withRegion);
    void Draw(const QImage& pixels, const Placement& placement);

    QRect ReadRect();
    QRect ReadRegionBounds();
    void Need(qsizetype count) const;
    void Skip(qsizetype count);
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();

    QByteArrayView bytes_;
    qsizetype position_ = 0;
    int version_ = 1;
    QImage canvas_;
    QPoint origin_;
    QRect clip_;
};
