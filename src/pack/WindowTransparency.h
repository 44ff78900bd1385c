#pragma once

class Window;

// Gives the window a clear background, so that only the alpha of what it paints covers the screen.
// Must run before the window is first shown (the platform picks a window's pixel format then).
// Returns true.
bool MakeTransparentMBS(Window& window);

// Sets the whole window's opacity from a transparency level: 0 is opaque and every step up makes it
// more transparent, opacity = (255 - level) / 255, so that the guides' range 0 to 230 ends faint but
// still visible (opacity 0.1). Levels outside 0..255 are taken as the nearest end. Returns true.
bool SetTransparencyMBS(Window& window, int level);
