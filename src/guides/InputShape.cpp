#include "guides/InputShape.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>
#include <cmath>
#include <cstring>

#include "pack/XcbConnection.h"

#ifdef Q_OS_LINUX
#include <xcb/shape.h>
#endif

void InputShape::Update(QWidget& widget, const QImage& image) {
    Compute(image);
    Apply(widget);
}

void InputShape::Compute(const QImage& image) {
    rectangles_.clear();
    bandRuns_.clear();
    int bandTop = 0;
    const qsizetype rowBytes = static_cast<qsizetype>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) {
        if (y > 0 && std::memcmp(image.constScanLine(y), image.constScanLine(y - 1), rowBytes) == 0) continue;
        RowRuns(image, y);
        if (y > 0 && rowRuns_ == bandRuns_) continue;
        CloseBand(bandTop, y);
        bandRuns_.swap(rowRuns_);
        bandTop = y;
    }
    CloseBand(bandTop, image.height());
}

void InputShape::RowRuns(const QImage& image, int y) {
    rowRuns_.clear();
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const int width = image.width();
    int x = 0;
    while (x < width) {
        while (x < width && qAlpha(pixels[x]) == 0) ++x;
        if (x == width) break;
        const int left = x;
        while (x < width && qAlpha(pixels[x]) != 0) ++x;
        rowRuns_.emplace_back(left, x);
    }
}

void InputShape::CloseBand(int bandTop, int bandEnd) {
    if (bandEnd <= bandTop) return;
    for (const auto& [left, right] : bandRuns_) {
        rectangles_.emplace_back(left, bandTop, right - left, bandEnd - bandTop);
    }
}

// Qt paints a scaled image pixel from its edges rounded to the device grid, halves rounding up;
// rounding the edges rather than the sizes also keeps neighbouring rectangles touching at any ratio.
QRect InputShape::InDevicePixels(const QRect& logical, qreal ratio) {
    const auto edge = [ratio](int x) { return static_cast<int>(std::floor(x * ratio + 0.5)); };
    const int left = edge(logical.x());
    const int top = edge(logical.y());
    return QRect(left, top, edge(logical.x() + logical.width()) - left, edge(logical.y() + logical.height()) - top);
}

void InputShape::Apply(QWidget& widget) {
#ifdef Q_OS_LINUX
    if (xcb_connection_t* connection = XcbConnection()) {
        // The window system counts device pixels; the image is laid out in Qt's logical pixels.
        const qreal ratio = widget.devicePixelRatio();
        std::vector<xcb_rectangle_t> shape;
        shape.reserve(rectangles_.size());
        for (const QRect& logical : rectangles_) {
            const QRect r = InDevicePixels(logical, ratio);
            shape.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                             static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
        }
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_YX_BANDED,
                             static_cast<xcb_window_t>(widget.winId()), 0, 0,
                             static_cast<uint32_t>(shape.size()), shape.data());
        return;
    }
#endif
    // Tests and benchmarks run on the offscreen platform, which has no window masks to set.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    QRegion region;
    region.setRects(rectangles_.data(), static_cast<int>(rectangles_.size()));
    widget.setMask(region);
}
