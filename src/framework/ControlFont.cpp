/*
 * Starts from the application font and overrides family, pixel size and weight as asked.
 */
#include "framework/ControlFont.h"

#include <QApplication>

QFont ControlFont(const QString& name, int size, bool bold) {
    QFont font = QApplication::font();
    if (name != QLatin1String("System")) font.setFamilies({name});
    if (size > 0) font.setPixelSize(size);
    font.setBold(bold);
    return font;
}
