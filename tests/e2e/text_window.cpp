// A window of another client for the end-to-end tests that shows lines of black 17-pixel text on
// white, as a document does.
//
//   e2e_text_window WIDTHxHEIGHT+X+Y
//
// Prints "line TOP BASELINE BOTTOM" for each line it shows, in screen coordinates (BOTTOM being the
// next line's TOP), then "shown" once it has painted them, and runs until it is ended.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <cstdio>

namespace {
const char* const kLines[] = {
    "Reading is easier when the eye keeps its place on the line it follows,",
    "and the lines above and below it stay there to be read when it moves on.",
    "A guide that hides the next line makes the reader lose the thread of it:",
    "every word beside the band should still be plain to see, letter by letter.",
    "So the marks of a guide lie beside the text and leave its letters whole,",
    "whether the desktop blends them with what lies beneath or shows them as they are.",
};

class TextWindow : public QRasterWindow {
public:
    TextWindow() {
        font_.setFamily(QStringLiteral("DejaVu Sans"));
        font_.setPixelSize(17);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
        painter.setPen(Qt::black);
        painter.setFont(font_);
        const QFontMetrics metrics(font_);
        const int spacing = metrics.lineSpacing();
        int top = 0;
        for (const char* line : kLines) {
            painter.drawText(8, top + metrics.ascent(), QString::fromLatin1(line));
            if (!told_) std::printf("line %d %d %d\n", y() + top, y() + top + metrics.ascent(), y() + top + spacing);
            top += spacing;
        }
        if (!told_) std::puts("shown");
        told_ = true;
    }

private:
    QFont font_;
    bool told_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    int width = 0, height = 0, x = 0, y = 0;
    if (argc != 2 || std::sscanf(argv[1], "%dx%d+%d+%d", &width, &height, &x, &y) != 4) {
        std::fprintf(stderr, "usage: %s WIDTHxHEIGHT+X+Y\n", argv[0]);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TextWindow window;
    window.setTitle(QStringLiteral("e2e-text"));
    window.setGeometry(x, y, width, height);
    window.show();
    return QGuiApplication::exec();
}
