/*
 * Packs colours into 24-bit integers and back; alpha is dropped.
 */
#include "pack/ColorConversion.h"

int32_t Color2IntegerMBS(const QColor& colour) {
    const QRgb rgb = colour.rgb();
    // RGB(1, 2, 3) gives 66051.
    return static_cast<int32_t>((qRed(rgb) << 16) | (qGreen(rgb) << 8) | qBlue(rgb));
}

QColor Integer2ColorMBS(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    return QColor((bits >> 16) & 0xFF, (bits >> 8) & 0xFF, bits & 0xFF);
}
