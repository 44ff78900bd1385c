/*
 * Draws shapes, lines, pictures and text into a Picture's pixels through one QPainter. The painter
 * is begun on the first draw and ended by Finish or the destructor. Each drawing call first adds a
 * bounding rectangle to the drawn area and then paints in ForeColor, with the painter translated
 * by the origin. Text calls rebuild the QFont from TextFont, TextSize, Bold and Italic only when
 * those change. They keep measurements for the last few texts in that font, so repeated labels are
 * shaped once.
 */
#include "framework/Graphics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>

#include "framework/NilObjectException.h"
#include "framework/Picture.h"

namespace {
constexpr char16_t kLogoCharacter = 0xF8FF;
constexpr char16_t kLogoStandIn = 0x2325;  // the option-key sign

// Starts from the desktop's general font, so "System" keeps its family and weight; other families
// get a SansSerif hint to steer substitution.
QFont FontFor(const QString& family, int size, bool bold, bool italic) {
    const QFont systemFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QFont font = systemFont;
    if (family != QLatin1String("System")) {
        font = QFont(family);
        font.setStyleHint(QFont::SansSerif);
        if (family == QLatin1String("Arial Black")) font.setWeight(QFont::Black);
    }
    // A size of 0 or less takes the default font's size in pixels, read through QFontInfo because
    // the system font may be given in points.
    font.setPixelSize(size > 0 ? size : QFontInfo(systemFont).pixelSize());
    // Bold only raises the weight, so a bold Arial Black stays Black instead of dropping to Bold.
    if (bold) font.setWeight(std::max(font.weight(), QFont::Bold));
    font.setItalic(italic);
    return font;
}

QPainterPath RoundRectPath(const QRectF& rect, int arcWidth, int arcHeight) {
    QPainterPath path;
    // addRoundedRect takes radii, so the diameters are halved: arcWidth 10 gives a 5-pixel radius,
    // and a negative diameter gives square corners.
    path.addRoundedRect(rect, std::max(arcWidth, 0) / 2.0, std::max(arcHeight, 0) / 2.0);
    return path;
}
}  // namespace

Graphics::Graphics(Picture& picture) : picture_(picture) {}

Graphics::~Graphics() { Finish(); }

void Graphics::ResetDrawingState() {
    ForeColor = Qt::black;
    TextFont = QStringLiteral("System");
    TextSize = 0;
    Bold = false;
    Italic = false;
    PenWidth = 1;
    PenHeight = 1;
}

void Graphics::FillRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    Touch(QRect(x, y, width, height));
    Painter().fillRect(QRect(x, y, width, height), ForeColor);
}

void Graphics::FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight) {
    if (width <= 0 || height <= 0) return;
    Touch(QRect(x, y, width, height));
    Painter().fillPath(RoundRectPath(QRectF(x, y, width, height), arcWidth, arcHeight), ForeColor);
}

void Graphics::DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight) {
    if (width <= 0 || height <= 0) return;
    Touch(QRect(x, y, width, height));
    const QRectF outer(x, y, width, height);
    QPainterPath frame = RoundRectPath(outer, arcWidth, arcHeight);
    // The frame is the outer shape minus a shape inset by the pen, painted with odd-even fill so
    // only the ring is painted; a 2x1 pen on a 10x10 rectangle leaves an inner 6x8 at (x+2, y+1).
    const QRectF inner = outer.adjusted(PenWidth, PenHeight, -PenWidth, -PenHeight);
    // When the pen leaves no inner area, no hole is added and the whole rounded rectangle is
    // filled.
    if (inner.width() > 0 && inner.height() > 0) {
        // The inner corners shrink by the pen on both sides, so the ring keeps its thickness
        // around the corners.
        frame.addPath(RoundRectPath(inner, arcWidth - 2 * PenWidth, arcHeight - 2 * PenHeight));
    }
    frame.setFillRule(Qt::OddEvenFill);
    Painter().fillPath(frame, ForeColor);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    // A square-capped stroke through the pen's centre covers exactly the pixels the rectangular pen
    // sweeps on horizontal and vertical lines, both ends included. A pen of unequal sides draws with
    // its larger side.
    QPen pen(ForeColor, std::max({PenWidth, PenHeight, 1}), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    // Shifting both ends by half the pen puts the stroke's centre where the pen rectangle's centre
    // lies when its top left sits on the point.
    const QPointF centre(PenWidth / 2.0, PenHeight / 2.0);
    // The touched area grows by the pen width plus one on every side, which covers the square caps
    // and the half-pen shift.
    const int reach = pen.width() + 1;
    Touch(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
              .adjusted(-reach, -reach, reach, reach));
    QPainter& painter = Painter();
    painter.setPen(pen);
    painter.drawLine(QPointF(x1, y1) + centre, QPointF(x2, y2) + centre);
}

void Graphics::DrawPicture(const std::shared_ptr<Picture>& picture, int x, int y) {
    // Draws at the picture's own size, with destination and source both set to its full extent.
    const Picture& source = Deref(picture, "Graphics.DrawPicture");
    DrawPicture(picture, x, y, source.Width(), source.Height(), 0, 0, source.Width(), source.Height());
}

void Graphics::DrawPicture(const std::shared_ptr<Picture>& picture, int x, int y, int width, int height,
                           int sourceX, int sourceY, int sourceWidth, int sourceHeight) {
    // Taken before the painter starts: a picture may be drawn into its own mask.
    const QImage pixels = Deref(picture, "Graphics.DrawPicture").MaskedImage();
    // toAlignedRect rounds outward, so the drawn area covers any partial pixel of the destination.
    Touch(QRectF(x, y, width, height).toAlignedRect());
    Painter().drawImage(QRectF(x, y, width, height), pixels, QRectF(sourceX, sourceY, sourceWidth, sourceHeight));
}

void Graphics::DrawString(const QString& text, int x, int baseline) {
    const ResolvedFont& font = Font();
    const QString shown = Displayable(text, font);
    // The metrics' rectangle covers the glyphs' pixels; the margin takes their antialiased edges.
    constexpr int kEdge = 2;
    ResolvedFont::Measures& measures = MeasuresOf(text);
    // The bounds are measured once per text and font against the picture's image and kept relative
    // to a baseline at the origin; each draw moves them to its own position.
    if (!measures.glyphs) measures.glyphs = QFontMetricsF(font.font, &picture_.image_).boundingRect(shown);
    const QRectF glyphs = measures.glyphs->translated(x, baseline);
    Touch(glyphs.toAlignedRect().adjusted(-kEdge, -kEdge, kEdge, kEdge));
    QPainter& painter = Painter();
    painter.setFont(font.font);
    painter.setPen(ForeColor);
    painter.drawText(QPointF(x, baseline), shown);
}

double Graphics::StringWidth(const QString& text) {
    ResolvedFont::Measures& measures = MeasuresOf(text);
    // The width is measured separately from the glyph bounds, so StringWidth never computes bounds
    // it does not need.
    if (!measures.width) {
        const ResolvedFont& font = Font();
        measures.width = QFontMetricsF(font.font, &picture_.image_).horizontalAdvance(Displayable(text, font));
    }
    return *measures.width;
}

Graphics::ResolvedFont::Measures& Graphics::MeasuresOf(const QString& text) {
    constexpr std::size_t kTextsKept = 8;
    std::vector<ResolvedFont::Measures>& measured = Font().measured;
    const auto known = std::find_if(measured.begin(), measured.end(), [&](const auto& m) { return m.text == text; });
    if (known != measured.end()) return *known;
    if (measured.size() == kTextsKept) measured.erase(measured.begin());
    // The returned reference points into the font's list and holds only until the next MeasuresOf
    // call or font change, either of which may reallocate or clear the list.
    return measured.emplace_back(ResolvedFont::Measures{text, std::nullopt, std::nullopt});
}

QPainter& Graphics::Painter() {
    QImage& pixels = picture_.PixelsForDrawing();
    if (!painter_.isActive()) {
        // Beginning detaches the pixels from any copy a reader still holds.
        painter_.begin(&pixels);
        // Shapes and scaled pictures land on whole pixels because antialiasing and smooth scaling
        // are off; only text stays smoothed.
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
        // Translating by minus the origin makes the drawing point origin_ fall on the picture's
        // pixel (0, 0).
        painter_.translate(-origin_);
    }
    return painter_;
}

void Graphics::SetOrigin(QPoint origin) {
    // An active painter is shifted by the difference: moving the origin from (0, 100) to (0, 200)
    // translates it by (0, -100).
    if (painter_.isActive()) painter_.translate(origin_ - origin);
    origin_ = origin;
}

void Graphics::Finish() {
    if (painter_.isActive()) painter_.end();
}

Graphics::ResolvedFont& Graphics::Font() {
    // Any change in these four inputs rebuilds the font and empties the measured texts, whose
    // sizes belonged to the old font.
    if (font_.size != TextSize || font_.family != TextFont || font_.bold != Bold || font_.italic != Italic) {
        QFont font = FontFor(TextFont, TextSize, Bold, Italic);
        // The glyph test uses the raw font Qt actually matched, so a substituted family is judged
        // by its own glyphs.
        const bool hasLogoGlyph = QRawFont::fromFont(font).supportsCharacter(char32_t(kLogoCharacter));
        font_ = {TextFont, TextSize, Bold, Italic, font, hasLogoGlyph, {}};
    }
    return font_;
}

QString Graphics::Displayable(const QString& text, const ResolvedFont& font) {
    // Text is copied and changed only when it holds the character and the font lacks a glyph for
    // it.
    if (font.hasLogoGlyph || !text.contains(QChar(kLogoCharacter))) return text;
    QString shown = text;
    return shown.replace(QChar(kLogoCharacter), QChar(kLogoStandIn));
}

QColor RGB(int r, int g, int b) {
    // Out-of-range components are clamped, so RGB(300, -5, 128) gives (255, 0, 128).
    return QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}
