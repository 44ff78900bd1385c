#pragma once

#include <QColor>
#include <cstdint>

// Colours as the settings store them: one integer (r << 16) | (g << 8) | b.
int32_t Color2IntegerMBS(const QColor& colour);
// The colour of such an integer; bits above the 24 of the colour are ignored.
QColor Integer2ColorMBS(int32_t value);
