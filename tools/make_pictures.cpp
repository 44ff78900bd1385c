// Draws the pictures of resources/ and writes them into the folder named on the command line:
//   make_pictures <folder>
// ".png" files are written by Qt, ".pct" files by the small PICT writer below (version 2 with the
// 512-byte file header: colour pictures as DirectBitsRect, 32-bit pixels in packed component
// planes; grey masks as PackBitsRect, 8-bit pixels with a grey colour table).
//
// Masks follow the program's rule: white is clear, black opaque, greys blend.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// --- PICT writer -------------------------------------------------------------------------------

class PictWriter {
public:
    // U8 keeps only the low byte, so callers may pass wider ints: U8(0x1234) appends 0x34. Every
    // multi-byte value below is built from it.
    void U8(int value) { bytes_.append(char(value & 0xFF)); }
    // Big-endian: high byte first. U16(300) appends 0x01 0x2C, and any bits above 0xFFFF are
    // dropped.
    void U16(int value) {
        U8(value >> 8);
        U8(value);
    }
    // Two big-endian halves, high half first: U32(0x00480000) appends 00 48 00 00.
    void U32(uint32_t value) {
        U16(int(value >> 16));
        U16(int(value & 0xFFFF));
    }
    // Writes top, left, bottom, right with the origin at 0,0, so height comes before width: a 20
    // by 21 image gives 0, 0, 21, 20.
    void Rect(int width, int height) {
        U16(0);
        U16(0);
        U16(height);
        U16(width);
    }
    void Append(const QByteArray& bytes) { bytes_.append(bytes); }
    // Measures parity from start, the first byte after the 512-byte header, so the following
    // opcode sits at an even offset within the picture.
    void PadToEven(qsizetype start) {
        if ((bytes_.size() - start) % 2 != 0) U8(0);
    }
    QByteArray& Bytes() { return bytes_; }

private:
    QByteArray bytes_;
};

// Runs of 3 to 128 equal bytes become a count byte 1-run (-2 to -127) plus the byte. Other
// stretches become a byte literal-1 (0 to 127) plus up to 128 bytes. Example: 5,5,5,5,7 gives
// 0xFD,5 for the run of four, then 0x00,7 for the literal.
QByteArray PackBits(const std::vector<uint8_t>& row) {
    QByteArray packed;
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
        // Runs of two stay inside literals, since a run code for them would save nothing.
        if (run >= 3) {
            packed.append(char(1 - int(run)));
            packed.append(char(row[i]));
            i += run;
            continue;
        }
        size_t literal = 0;
        while (i + literal < row.size() && literal < 128) {
            const size_t at = i + literal;
            // A literal stops just before three equal bytes so the next pass can encode them as a
            // run. On entry the bytes at i are not such a triple, so literal is at least 1.
            if (at + 2 < row.size() && row[at] == row[at + 1] && row[at] == row[at + 2]) break;
            ++literal;
        }
        packed.append(char(literal - 1));
        packed.append(reinterpret_cast<const char*>(row.data() + i), qsizetype(literal));
        i += literal;
    }
    return packed;
}

// The packed length takes two bytes when rowBytes is above 250 and one byte otherwise. The
// 128-pixel main icon (rowBytes 512) gets U16; the 32-pixel arrows (rowBytes 128) get U8.
void WritePackedRow(PictWriter& out, const std::vector<uint8_t>& row, int rowBytes) {
    const QByteArray packed = PackBits(row);
    if (rowBytes > 250) {
        out.U16(int(packed.size()));
    } else {
        out.U8(int(packed.size()));
    }
    out.Append(packed);
}

// Writes the pixmap fields that follow the bounds rectangle. Resolutions are 16.16 fixed point, so
// 0x0048 in the high half is 72.0.
void WritePixMapTail(PictWriter& out, int packType, int pixelType, int pixelSize, int componentCount) {
    out.U16(0);  // version
    out.U16(packType);
    out.U32(0);           // pack size
    out.U32(0x00480000);  // 72 dpi
    out.U32(0x00480000);
    out.U16(pixelType);
    out.U16(pixelSize);
    out.U16(componentCount);
    out.U16(8);  // component size
    out.U32(0);  // plane bytes
    out.U32(0);  // colour table handle
    out.U32(0);  // reserved
}

// Writes the DirectBitsRect named in the file's header. The high bit set on rowBytes marks the
// record as a pixmap rather than a bitmap.
void WriteDirectBits(PictWriter& out, const QImage& image) {
    const int width = image.width(), height = image.height(), rowBytes = width * 4;
    out.U16(0x009A);
    out.U32(0x000000FF);  // base address
    out.U16(rowBytes | 0x8000);
    out.Rect(width, height);
    // Pack type 4 with 32-bit pixels and three components matches the rows below, which hold red,
    // green and blue planes and no alpha plane.
    WritePixMapTail(out, 4, 16, 32, 3);
    // Source rectangle, then destination rectangle, then the transfer mode.
    out.Rect(width, height);
    out.Rect(width, height);
    out.U16(0);  // source copy
    for (int y = 0; y < height; ++y) {
        // Each row holds all red values, then all green, then all blue. Width 32 gives 96 bytes,
        // fewer than rowBytes 128, because no alpha plane is written.
        std::vector<uint8_t> planes(size_t(width) * 3);
        // Reading the scanline as QRgb relies on EncodePict having converted the image to
        // Format_RGB32.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            planes[size_t(x)] = uint8_t(qRed(line[x]));
            planes[size_t(width + x)] = uint8_t(qGreen(line[x]));
            planes[size_t(2 * width + x)] = uint8_t(qBlue(line[x]));
        }
        WritePackedRow(out, planes, rowBytes);
    }
}

void WriteGreyBits(PictWriter& out, const QImage& image) {
    // rowBytes is rounded up to even: width 15 gives 16, width 128 stays 128.
    const int width = image.width(), height = image.height(), rowBytes = (width + 1) & ~1;
    out.U16(0x0098);
    out.U16(rowBytes | 0x8000);
    out.Rect(width, height);
    // Pack type 0 with 8-bit pixels and a single component; the colour table follows.
    WritePixMapTail(out, 0, 0, 8, 1);
    out.U32(0);    // seed
    out.U16(0);    // flags
    out.U16(255);  // entries - 1
    // Entry i is followed by three 16-bit components of i*257, so 255 maps to 65535 and 128 to
    // 32896. The result is a straight ramp where each index equals its grey level.
    for (int i = 0; i < 256; ++i) {
        out.U16(i);
        for (int component = 0; component < 3; ++component) out.U16(i * 257);
    }
    out.Rect(width, height);
    out.Rect(width, height);
    out.U16(0);
    for (int y = 0; y < height; ++y) {
        // Prefilled with 255 so the pad byte of an odd-width row is white, which is clear under
        // the mask rule.
        std::vector<uint8_t> row(size_t(rowBytes), 255);
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // qGray weights the channels, but the masks drawn here are neutral greys, so the index
        // equals the shared channel value.
        for (int x = 0; x < width; ++x) row[size_t(x)] = uint8_t(qGray(line[x]));
        WritePackedRow(out, row, rowBytes);
    }
}

enum class PictKind { Colour, GreyMask };

// Converting to RGB32 first lets both pixel writers read scanlines as QRgb, whatever the input
// format.
QByteArray EncodePict(const QImage& picture, PictKind kind) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    PictWriter out;
    out.Append(QByteArray(512, '\0'));
    // The size word and the even padding are both counted from here, not from the start of the
    // file.
    const qsizetype start = out.Bytes().size();
    // This placeholder is overwritten once the whole picture has been written.
    out.U16(0);  // size, filled in below
    out.Rect(image.width(), image.height());
    out.U16(0x0011);
    out.U16(0x02FF);
    out.U16(0x0C00);
    out.U16(0xFFFE);  // extended version 2 header
    out.U16(0);
    out.U32(0x00480000);
    out.U32(0x00480000);
    out.Rect(image.width(), image.height());
    out.U32(0);
    out.U16(0x001E);  // default highlight
    out.U16(0x0001);  // clip region: the frame
    out.U16(10);
    out.Rect(image.width(), image.height());
    if (kind == PictKind::Colour) {
        WriteDirectBits(out, image);
    } else {
        WriteGreyBits(out, image);
    }
    out.PadToEven(start);
    out.U16(0x00FF);
    // The count runs from the size word itself through the final opcode. It is stored big-endian
    // in the two placeholder bytes.
    const qsizetype size = out.Bytes().size() - start;
    out.Bytes()[start] = char((size >> 8) & 0xFF);
    out.Bytes()[start + 1] = char(size & 0xFF);
    return out.Bytes();
}

// --- Drawing -----------------------------------------------------------------------------------

QImage Canvas(int width, int height, const std::function<void(QPainter&)>& draw) {
    // Starts white with no alpha, so anything left undrawn is clear in a mask and white in a
    // colour picture.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Antialiased edges leave grey pixels, which become partial blends when an image is used as a
    // mask.
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// Browline reading glasses filling the given box: a heavy brow bar over each lens, thin lower rims
// and a bridge between them.
void DrawGlasses(QPainter& painter, const QRectF& box, const QColor& frame, const QColor& lens, double weight) {
    // The lens gap is 12% of the box width. The main icon's 100-wide box gives a gap of 12 and
    // lenses 44 wide.
    const double gap = box.width() * 0.12;
    const double lensWidth = (box.width() - gap) / 2;
    const QRectF left(box.left(), box.top(), lensWidth, box.height());
    const QRectF right(box.left() + lensWidth + gap, box.top(), lensWidth, box.height());
    // The corner radius follows the height: a 30-high box gives 12.6.
    const double radius = box.height() * 0.42;
    for (const QRectF& rim : {left, right}) {
        // Inset by half the pen weight so the stroke stays inside each lens rectangle.
        const QRectF inset = rim.adjusted(weight / 2, weight / 2, -weight / 2, -weight / 2);
        QPainterPath lensPath;
        lensPath.addRoundedRect(inset, radius, radius);
        painter.fillPath(lensPath, lens);
        painter.strokePath(lensPath, QPen(frame, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The brow: the upper part of the rim, drawn heavier.
        QPainterPath brow;
        // The brow starts 0.9 radius below the top, curves up, runs across and curves down on the
        // other side, covering only the top edge and upper corners.
        brow.moveTo(inset.left(), inset.top() + radius * 0.9);
        brow.quadTo(inset.left(), inset.top(), inset.left() + radius, inset.top());
        brow.lineTo(inset.right() - radius, inset.top());
        brow.quadTo(inset.right(), inset.top(), inset.right(), inset.top() + radius * 0.9);
        painter.strokePath(brow, QPen(frame, weight * 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    QPainterPath bridge;
    // The control point sits 22% of the box height above the ends, so the bridge arches upward. In
    // the main icon the ends are at y 88 and the control point at 81.4.
    const double y = box.top() + weight * 1.2;
    bridge.moveTo(left.right() - weight / 2, y);
    bridge.quadTo(box.center().x(), y - box.height() * 0.22, right.left() + weight / 2, y);
    painter.strokePath(bridge, QPen(frame, weight * 1.3, Qt::SolidLine, Qt::RoundCap));
}

QImage Glasses20() {
    // Drawn black on white, so the grey copy written as its mask makes the frame opaque and the
    // white lenses clear.
    return Canvas(20, 21, [](QPainter& p) { DrawGlasses(p, QRectF(0.5, 6.5, 19, 9), Qt::black, Qt::white, 1.6); });
}

// The inset is equal on all sides: size 128 with inset 4 gives a 120 square from 4 to 124.
QPainterPath RoundedSquare(double size, double inset, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(inset, inset, size - 2 * inset, size - 2 * inset), radius, radius);
    return path;
}

QImage MainIcon() {
    return Canvas(128, 128, [](QPainter& p) {
        // The gradient runs from y 4 to 124, exactly the span of the rounded square.
        QLinearGradient sky(0, 4, 0, 124);
        sky.setColorAt(0, QColor(64, 140, 230));
        sky.setColorAt(1, QColor(24, 66, 150));
        p.fillPath(RoundedSquare(128, 4, 26), sky);

        // A page of text with a reading band: the lines above and below it shaded over.
        const QRectF page(26, 16, 76, 78);
        // A translucent shadow offset by 2,3 behind the page.
        p.fillRect(page.translated(2, 3), QColor(10, 30, 80, 90));
        p.fillRect(page, QColor(252, 252, 248));
        const int lengths[] = {60, 54, 62, 48, 58, 62, 40};
        // Seven text lines, 4 high, at y 24, 34, … 84, all starting at x 33.
        for (int i = 0; i < 7; ++i) p.fillRect(QRectF(33, 24 + i * 10, lengths[i], 4), QColor(120, 128, 140));
        const QRectF band(page.left(), 51, page.width(), 14);
        // Shades the page above the band (16 to 51) and below it (65 to 94), darkening the text
        // lines there.
        p.fillRect(QRectF(page.topLeft(), QPointF(page.right(), band.top())), QColor(40, 90, 190, 110));
        p.fillRect(QRectF(QPointF(page.left(), band.bottom()), page.bottomRight()), QColor(40, 90, 190, 110));
        // The line inside the band, drawn dark, and below it a yellow strip straddling the band's
        // bottom edge at 64 to 66.
        p.fillRect(QRectF(33, 55, 62, 5), QColor(30, 34, 44));
        p.fillRect(QRectF(page.left(), band.bottom() - 1, page.width(), 2), QColor(255, 196, 40));

        // The glasses span y 82 to 112, overlapping the page's lower edge, with translucent
        // lenses.
        DrawGlasses(p, QRectF(14, 82, 100, 30), QColor(20, 22, 30), QColor(200, 230, 255, 150), 5);
    });
}

QImage MainIconMask() {
    // Uses the same rounded square as MainIcon, so the white corners the mask clears are exactly
    // those outside the gradient.
    return Canvas(128, 128, [](QPainter& p) { p.fillPath(RoundedSquare(128, 4, 26), Qt::black); });
}

QImage PrefIcon15() {
    return Canvas(15, 15, [](QPainter& p) {
        // A gear: eight teeth round a wheel with a hole.
        QPainterPath gear;
        const QPointF centre(7.5, 7.5);
        gear.addEllipse(centre, 5.2, 5.2);
        for (int tooth = 0; tooth < 8; ++tooth) {
            QPainterPath t;
            // The teeth reach from radius 4.1 to 7.3, overlapping the 5.2 wheel, so each tooth
            // joins it.
            t.addRect(QRectF(-1.4, -7.3, 2.8, 3.2));
            gear.addPath(QTransform().translate(centre.x(), centre.y()).rotate(tooth * 45).map(t));
        }
        // Merges the wheel and teeth into one outline before the hole is cut out.
        gear = gear.simplified();
        QPainterPath hole;
        hole.addEllipse(centre, 2.2, 2.2);
        p.fillPath(gear.subtracted(hole), Qt::black);
    });
}

// The arrows are drawn into a guide's grey mask: a light disc, nearly clear there, with a dark
// ring and a dark arrow that show in the guide colour. Their masks keep the disc and drop the corners.
QImage Arrow(bool up) {
    return Canvas(32, 32, [up](QPainter& p) {
        p.setPen(QPen(QColor(20, 20, 20), 2));
        p.setBrush(QColor(236, 236, 236));
        // The disc spans 1.5 to 30.5, and its 2-wide ring reaches out to 0.5.
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        QPainterPath arrow;
        // The up arrow runs from its tip at y 7 to its foot at y 25.
        arrow.moveTo(16, 7);
        arrow.lineTo(25, 17);
        arrow.lineTo(19.5, 17);
        arrow.lineTo(19.5, 25);
        arrow.lineTo(12.5, 25);
        arrow.lineTo(12.5, 17);
        arrow.lineTo(7, 17);
        arrow.closeSubpath();
        // Mirrors with y' = 32 - y, moving the tip to 25 and the foot to 7.
        if (!up) arrow = QTransform(1, 0, 0, -1, 0, 32).map(arrow);
        p.fillPath(arrow, QColor(10, 10, 10));
    });
}

QImage ArrowMask() {
    return Canvas(32, 32, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The mask disc spans 0.5 to 31.5, covering the arrow's ring to its outer edge.
        p.drawEllipse(QRectF(0.5, 0.5, 31, 31));
    });
}

// Shared by the face and its mask so the two stay the same size.
constexpr int kButtonWidth = 56;
constexpr int kButtonHeight = 22;

// A button face for the guides' grey masks: dark, so that the guide colour shows strongly and a
// label drawn over it in light grey stands out clear.
QImage ButtonFace() {
    return Canvas(kButtonWidth, kButtonHeight, [](QPainter& p) {
        QLinearGradient shade(0, 0, 0, kButtonHeight);
        shade.setColorAt(0, QColor(58, 58, 58));
        shade.setColorAt(1, QColor(18, 18, 18));
        QPainterPath face;
        // The outline is inset by half a pixel so the 1-wide stroke stays within the image; the
        // mask uses the full rectangle.
        face.addRoundedRect(QRectF(0.5, 0.5, kButtonWidth - 1, kButtonHeight - 1), 6, 6);
        p.fillPath(face, shade);
        p.strokePath(face, QPen(QColor(0, 0, 0), 1));
        p.setPen(QPen(QColor(110, 110, 110), 1));
        p.drawLine(QPointF(6, 1.5), QPointF(kButtonWidth - 6, 1.5));
    });
}

QImage ButtonFaceMask() {
    return Canvas(kButtonWidth, kButtonHeight, [](QPainter& p) {
        QPainterPath face;
        face.addRoundedRect(QRectF(0, 0, kButtonWidth, kButtonHeight), 6, 6);
        p.fillPath(face, Qt::black);
    });
}

// A band fading from dark at the top to white at the bottom (or the reverse), eased so that it
// stays dense next to the reading band and thins out smoothly away from it.
QImage FadingBand(bool darkAtTop) {
    QImage image(16, 20, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Distance is 0 at the dark end and 1 at the far end, over 19 steps for 20 rows.
        const double distance = double(darkAtTop ? y : image.height() - 1 - y) / (image.height() - 1);
        // grey = 255·(1-(1-d)²): d = 0 gives 0, d = 0.5 gives 191, d = 1 gives 255.
        const int grey = qRound(255 * (1 - (1 - distance) * (1 - distance)));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + image.width(), qRgb(grey, grey, grey));
    }
    return image;
}

QImage Grey(const QImage& image) { return image.convertToFormat(QImage::Format_Grayscale8); }

bool WritePng(const QDir& folder, const char* name, const QImage& image) {
    return image.save(folder.filePath(name), "PNG");
}

bool WritePict(const QDir& folder, const char* name, const QImage& image, PictKind kind) {
    QFile file(folder.filePath(name));
    const QByteArray bytes = EncodePict(image, kind);
    // Fails if the file cannot be opened or is written short.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "make_pictures: cannot create %s\n", argv[1]);
        return 1;
    }
    // Built once because each is written twice, once as a picture and once as a mask.
    const QImage glasses = Glasses20();
    const QImage gear = PrefIcon15();
    // The && chain stops at the first failed write, and files written before it stay in place.
    const bool written =
        WritePict(folder, "MainIcon.pct", MainIcon(), PictKind::Colour) &&
        WritePict(folder, "MainIconMask.pct", MainIconMask(), PictKind::GreyMask) &&
        WritePng(folder, "GlassesIcon20.png", glasses) &&
        WritePng(folder, "GlassesIcon20Mask.png", Grey(glasses)) &&
        WritePict(folder, "DownArrowIcon.pct", Arrow(false), PictKind::Colour) &&
        WritePict(folder, "DownArrowIconMask.pct", ArrowMask(), PictKind::GreyMask) &&
        WritePict(folder, "UpArrowIcon.pct", Arrow(true), PictKind::Colour) &&
        WritePict(folder, "UPArrowIconMask.pct", ArrowMask(), PictKind::GreyMask) &&
        WritePng(folder, "PrefIcon15Mask.png", Grey(gear)) &&
        WritePng(folder, "UnderlineMaskImage.png", Grey(FadingBand(true))) &&
        WritePng(folder, "UnderlineUpMaskImage.png", Grey(FadingBand(false))) &&
        WritePng(folder, "RectangleButtonImage.png", ButtonFace()) &&
        WritePng(folder, "RectangleButtonImageMask.png", Grey(ButtonFaceMask()));
    if (!written) {
        std::fprintf(stderr, "make_pictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
