/*
 * Reads the desktop's screen rectangles on each call and copies one into a ScreenInfo, throwing
 * NilObjectException for an index outside the list.
 */
#include "framework/Screens.h"

#include <string>

#include "framework/Desktop.h"
#include "framework/NilObjectException.h"

ScreenInfo Screen(int n) {
    const auto screens = Desktop::Current().Screens();
    if (n < 0 || n >= static_cast<int>(screens.size())) {
        throw NilObjectException("screen " + std::to_string(n) + " is not attached");
    }
    const auto& rect = screens[static_cast<size_t>(n)];
    return ScreenInfo{rect.left(), rect.top(), rect.width(), rect.height()};
}

int ScreenCount() { return static_cast<int>(Desktop::Current().Screens().size()); }
