#pragma once

class QPainter;
class CGImageMBS;
struct CGRectMBS;

// The drawing context of a window while it paints: a window can be drawn into only from its paint
// event, so the context wraps that event's painter. Its origin is the window's top left.
class CGContextMBS {
public:
    explicit CGContextMBS(QPainter& painter) : painter_(painter) {}

    // Makes the rectangle fully transparent, whatever was drawn there.
    void ClearRect(const CGRectMBS& rect);
    // Draws the image scaled into the rectangle, blended over what is there.
    void DrawPicture(const CGImageMBS& image, const CGRectMBS& rect);
    // Draws the image scaled into the rectangle in place of what is there (alpha included): what
    // ClearRect and DrawPicture give together, in one pass.
    void ReplaceWithPicture(const CGImageMBS& image, const CGRectMBS& rect);

private:
    QPainter& painter_;
};
