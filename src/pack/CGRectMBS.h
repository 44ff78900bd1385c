#pragma once

#include <QRectF>

// A rectangle in a drawing context: left, top, width and height.
struct CGRectMBS {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;

    QRectF ToQRectF() const { return QRectF(Left, Top, Width, Height); }
};

inline CGRectMBS CGMakeRectMBS(double left, double top, double width, double height) {
    return CGRectMBS{left, top, width, height};
}
