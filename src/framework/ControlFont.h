#pragma once

#include <QFont>
#include <QString>

// The font of a control's text. "System" is the desktop's default font; any other name is asked of
// the font system, which substitutes a near match. Sizes are pixels, as in Graphics; 0 keeps the
// size of the desktop's default font.
QFont ControlFont(const QString& name, int size, bool bold = false);
