/*
 * Draws into a window during its paint event through that event's painter.
 */
#include "pack/CGContextMBS.h"

#include <QPainter>

#include "pack/CGImageMBS.h"
#include "pack/CGRectMBS.h"

void CGContextMBS::ClearRect(const CGRectMBS& rect) {
    const QPainter::CompositionMode previous = painter_.compositionMode();
    // Source mode writes the transparent fill in place of the pixels instead of blending. The
    // previous mode is restored so later drawing is unaffected.
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(rect.ToQRectF(), Qt::transparent);
    painter_.setCompositionMode(previous);
}

void CGContextMBS::DrawPicture(const CGImageMBS& image, const CGRectMBS& rect) {
    image.Draw(painter_, rect.ToQRectF());
}

void CGContextMBS::ReplaceWithPicture(const CGImageMBS& image, const CGRectMBS& rect) {
    const QPainter::CompositionMode previous = painter_.compositionMode();
    // Same switch, so the image's alpha replaces the pixels beneath.
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    image.Draw(painter_, rect.ToQRectF());
    painter_.setCompositionMode(previous);
}
