#include "framework/WindowShape.h"

#include <QWidget>
#include <cmath>

#include "pack/XcbConnection.h"

#ifdef Q_OS_LINUX
#include <xcb/shape.h>
#endif

namespace WindowShape {
// Qt paints a scaled image pixel from its edges rounded to the device grid, halves rounding up;
// rounding the edges rather than the sizes also keeps neighbouring rectangles touching at any ratio.
QRect InDevicePixels(const QRect& logical, qreal ratio) {
    const auto edge = [ratio](int x) { return static_cast<int>(std::floor(x * ratio + 0.5)); };
    const int left = edge(logical.x());
    const int top = edge(logical.y());
    return QRect(left, top, edge(logical.x() + logical.width()) - left, edge(logical.y() + logical.height()) - top);
}

#ifdef Q_OS_LINUX
namespace {
std::vector<xcb_rectangle_t> DeviceRectangles(const std::vector<QRect>& logical, qreal ratio) {
    std::vector<xcb_rectangle_t> device;
    device.reserve(logical.size());
    for (const QRect& rectangle : logical) {
        const QRect r = InDevicePixels(rectangle, ratio);
        device.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
                          static_cast<uint16_t>(r.height())});
    }
    return device;
}

void SetRectangles(xcb_connection_t* connection, xcb_window_t id, xcb_shape_kind_t kind,
                   const std::vector<xcb_rectangle_t>& rectangles) {
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_YX_BANDED, id, 0, 0,
                         static_cast<uint32_t>(rectangles.size()), rectangles.data());
}

bool Set(QWidget& window, xcb_shape_kind_t kind, const std::optional<std::vector<QRect>>& rectangles) {
    xcb_connection_t* connection = XcbConnection();
    if (!connection) return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (!rectangles) {
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_PIXMAP_NONE);
    } else {
        SetRectangles(connection, id, kind, DeviceRectangles(*rectangles, window.devicePixelRatio()));
    }
    // Qt leaves requests in its buffer until it next has something of its own to send, which on a
    // still desktop may be a long while.
    xcb_flush(connection);
    return true;
}
}  // namespace

bool SetInput(QWidget& window, const std::vector<QRect>& rectangles) { return Set(window, XCB_SHAPE_SK_INPUT, rectangles); }

bool SetBounding(QWidget& window, const std::optional<std::vector<QRect>>& rectangles) {
    return Set(window, XCB_SHAPE_SK_BOUNDING, rectangles);
}
#else
bool SetInput(QWidget&, const std::vector<QRect>&) { return false; }
bool SetBounding(QWidget&, const std::optional<std::vector<QRect>>&) { return false; }
#endif
}  // namespace WindowShape
