// Makes the icons a desktop's application menu shows from the bundle's main icon, so that the menu
// and the program show the same picture:
//   make_desktop_icons <picture.pct> <mask.pct> <folder> <size>...
// writes <folder>/<size>x<size>/apps/orvalentique.png for each size, laid out as an icon theme.
//
// Sizes above the picture's own are refused: scaling up would only blur it, and desktops scale the
// largest icon there is themselves.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>

#include "framework/PictDecoder.h"
#include "framework/Picture.h"

namespace {
QImage ReadPict(const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return PictDecoder::Decode(file.readAll());
}

bool WriteIcon(const QImage& icon, const QDir& folder, int size) {
    const QString apps = QStringLiteral("%1x%1/apps").arg(size);
    // Area averaging keeps the thin lines of the glasses as lighter strokes instead of dropping them.
    const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return folder.mkpath(apps) && scaled.save(folder.filePath(apps + "/orvalentique.png"), "PNG");
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: make_desktop_icons <picture.pct> <mask.pct> <folder> <size>...\n");
        return 2;
    }
    const QImage picture = ReadPict(argv[1]);
    const QImage mask = ReadPict(argv[2]);
    if (picture.isNull() || mask.size() != picture.size() || picture.width() != picture.height()) {
        std::fprintf(stderr, "make_desktop_icons: %s with %s is not a square picture with its mask\n", argv[1], argv[2]);
        return 1;
    }
    const QImage icon = ApplyMask(picture, mask);
    const QDir folder(QString::fromLocal8Bit(argv[3]));
    for (int i = 4; i < argc; ++i) {
        bool isNumber = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&isNumber);
        if (!isNumber || size <= 0 || size > icon.width()) {
            std::fprintf(stderr, "make_desktop_icons: size %s is not between 1 and %d\n", argv[i], icon.width());
            return 1;
        }
        if (!WriteIcon(icon, folder, size)) {
            std::fprintf(stderr, "make_desktop_icons: cannot write the %dx%d icon into %s\n", size, size, argv[3]);
            return 1;
        }
    }
    return 0;
}
