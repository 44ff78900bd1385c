/*
 * Paints a widget's region straight into its X window with PutImage requests, in strips drawn into
 * a block that is reused. PrepareFor keeps one graphics context and the window's depth per window.
 * Builds for other systems stub each function to report nothing done.
 */
#include "framework/UnbufferedPainter.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "pack/XcbConnection.h"

namespace {
// Rows a part holds at most: small enough that the block stays well under a megabyte at screen
// widths, large enough that a whole-window paint takes few requests.
constexpr int kRowsPerPart = 64;
// The fixed part of a PutImage request in the X protocol. It is taken off the request limit so
// that a strip's pixels and header fit one request.
constexpr uint32_t kPutImageHeaderBytes = 24;
}  // namespace

#ifdef Q_OS_LINUX

UnbufferedPainter::~UnbufferedPainter() {
    if (xcb_connection_t* connection = XcbConnection(); connection && context_) xcb_free_gc(connection, context_);
}

bool UnbufferedPainter::Available() { return XcbConnection() != nullptr; }

bool UnbufferedPainter::PrepareFor(uint32_t window) {
    // For the same window the cached depth decides. context_ stays 0 when that depth was refused.
    if (window == window_) return depth_ == 24 || depth_ == 32;
    xcb_connection_t* connection = XcbConnection();
    if (!connection) return false;
    if (context_) xcb_free_gc(connection, context_);
    context_ = 0;
    window_ = window;
    // This is a round trip. A failed query gives a null reply, so the depth is 0 and the window is
    // refused.
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    depth_ = geometry ? geometry->depth : 0;
    free(geometry);
    // The block holds 32-bit ARGB pixels, which only 24- and 32-bit depths take.
    if (depth_ != 24 && depth_ != 32) return false;
    context_ = xcb_generate_id(connection);
    xcb_create_gc(connection, context_, window, 0, nullptr);
    return true;
}

bool UnbufferedPainter::Paint(QWidget& widget, const QRegion& region, const std::function<void(QPainter&)>& draw) {
    xcb_connection_t* connection = XcbConnection();
    if (!connection || !PrepareFor(static_cast<uint32_t>(widget.winId()))) return false;
    const qreal ratio = widget.devicePixelRatioF();
    const QRect window(QPoint(), widget.size() * ratio);
    // The server reports its maximum request length in 4-byte units.
    const uint64_t requestBytes = uint64_t{xcb_get_maximum_request_length(connection)} * 4;
    for (const QRect& logical : region) {
        // The rectangle is widened to whole device pixels and clipped to the window. At ratio 1.5,
        // a logical 1,1 3x3 covers 1.5 to 6.0 and becomes 1,1 5x5.
        const QRect device = QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toAlignedRect() & window;
        if (device.isEmpty()) continue;
        const uint64_t rowBytes = uint64_t(device.width()) * 4;
        // Width 1920 gives 7680 bytes a row. A limit of 65535 units gives (262140 - 24) / 7680 =
        // 34 rows, and a larger limit caps at 64. The minimum of 1 keeps the loop advancing.
        const int rowsPerPart = static_cast<int>(std::clamp<uint64_t>((requestBytes - kPutImageHeaderBytes) / rowBytes, 1, kRowsPerPart));
        // The block only grows, so later paints reuse it.
        block_.resize(std::max(block_.size(), size_t(device.width()) * size_t(rowsPerPart)));
        for (int top = device.top(); top <= device.bottom(); top += rowsPerPart) {
            const QRect part(device.left(), top, device.width(), std::min(rowsPerPart, device.bottom() + 1 - top));
            // The image wraps the block without a copy, with a stride of four bytes per pixel.
            QImage pixels(reinterpret_cast<uchar*>(block_.data()), part.width(), part.height(), part.width() * 4,
                          QImage::Format_ARGB32_Premultiplied);
            // Cleared so that pixels left from the previous strip do not show.
            pixels.fill(Qt::transparent);
            pixels.setDevicePixelRatio(ratio);
            {
                QPainter painter(&pixels);
                // The painter works in logical units because of the image's pixel ratio, so the
                // strip's device origin is divided by it.
                painter.translate(-QPointF(part.topLeft()) / ratio);
                draw(painter);
            }
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, context_, static_cast<uint16_t>(part.width()),
                          static_cast<uint16_t>(part.height()), static_cast<int16_t>(part.x()), static_cast<int16_t>(part.y()),
                          0, depth_, static_cast<uint32_t>(pixels.sizeInBytes()), pixels.constBits());
        }
    }
    // Sends the queued PutImage requests to the server.
    xcb_flush(connection);
    return true;
}

#else

// Without X11, Available and Paint always return false.
UnbufferedPainter::~UnbufferedPainter() = default;
bool UnbufferedPainter::Available() { return false; }
bool UnbufferedPainter::PrepareFor(uint32_t) { return false; }
bool UnbufferedPainter::Paint(QWidget&, const QRegion&, const std::function<void(QPainter&)>&) { return false; }

#endif
