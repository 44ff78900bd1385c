#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRegion>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Picture;

// The drawing surface of one picture.
//
// Shapes are drawn without antialiasing so that they cover whole pixels exactly: a rectangle
// (x, y, width, height) covers columns x to x + width - 1 and rows y to y + height - 1. Text keeps
// its antialiasing, so that labels drawn into a grey mask stay legible.
//
// Fonts: "System" is the desktop's default font; any other family is asked of fontconfig, which
// substitutes a plain sans-serif when it is not installed; "Arial Black" is always asked in its
// black weight, so that its stand-in is a heavy sans. Sizes are pixels; TextSize 0 is the size of
// the desktop's default font.
//
// U+F8FF is a private-use character that only some fonts give a glyph (a maker's logo). When the
// font in use has none, the option-key sign U+2325 stands in for it, both when drawing and when
// measuring.
class Graphics {
public:
    explicit Graphics(Picture& picture);
    ~Graphics();

    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // The drawing state, read by every call that draws or measures.
    QColor ForeColor = Qt::black;
    QString TextFont = QStringLiteral("System");
    int TextSize = 0;
    bool Bold = false;
    bool Italic = false;
    // The pen is a PenWidth x PenHeight rectangle that hangs right of and below the point it draws;
    // outlines lie inside their rectangle.
    int PenWidth = 1;
    int PenHeight = 1;

    // Sets the drawing state back to that of a new picture.
    void ResetDrawingState();

    // An area that holds every pixel the drawing calls since the last ResetDrawnArea may have
    // changed (it may hold more): the union of each call's rectangle; empty when nothing was drawn.
    // For redrawing only part of a picture that is kept from one image to the next.
    const QRegion& DrawnArea() const { return drawnArea_; }
    void ResetDrawnArea() { drawnArea_ = QRegion(); }

    // The point of the drawing plane that the picture's top left pixel shows, (0, 0) unless set:
    // a picture that holds only some rows of a larger drawing is drawn into, and reports its drawn
    // area, in that drawing's coordinates.
    void SetOrigin(QPoint origin);

    void FillRect(int x, int y, int width, int height);
    // arcWidth and arcHeight are the diameters of the corners' ellipse.
    void FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    void DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    void DrawLine(int x1, int y1, int x2, int y2);

    // Draws the picture through its mask when it has one, else opaque over its whole rectangle.
    // Raises NilObjectException when picture is nullptr.
    void DrawPicture(const std::shared_ptr<Picture>& picture, int x, int y);
    // The same, from the source rectangle of the picture scaled into the destination rectangle,
    // each destination pixel taking the nearest source pixel.
    void DrawPicture(const std::shared_ptr<Picture>& picture, int x, int y, int width, int height,
                     int sourceX, int sourceY, int sourceWidth, int sourceHeight);

    void DrawString(const QString& text, int x, int baseline);
    double StringWidth(const QString& text);

private:
    friend class Picture;

    struct ResolvedFont {
        QString family;
        int size = -1;
        bool bold = false;
        bool italic = false;
        QFont font;
        bool hasLogoGlyph = false;
        // Texts measured in this font: a guide measures and draws the same few on every redraw,
        // and shaping them again costs more than the rest of a small drawing.
        struct Measures {
            QString text;
            std::optional<double> width;
            std::optional<QRectF> glyphs;  // around the glyphs drawn at the origin's baseline
        };
        std::vector<Measures> measured;
    };

    QPainter& Painter();
    void Touch(const QRect& area) { drawnArea_ += area; }
    // Ends the painter, so that the picture's pixels are final and free to be shared.
    void Finish();
    ResolvedFont& Font();
    static QString Displayable(const QString& text, const ResolvedFont& font);
    // What is known of the text in the current font, kept for the last few texts.
    ResolvedFont::Measures& MeasuresOf(const QString& text);

    Picture& picture_;
    QPainter painter_;
    ResolvedFont font_;
    QRegion drawnArea_;
    QPoint origin_;
};

// A colour from its red, green and blue components, each clamped to 0..255.
QColor RGB(int r, int g, int b);
