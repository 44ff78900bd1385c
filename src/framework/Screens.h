#pragma once

// An attached screen in global coordinates (origin at the top left of the main screen).
struct ScreenInfo {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Screen number n: 0 is the main screen. Raises NilObjectException when no such screen is attached.
ScreenInfo Screen(int n);
int ScreenCount();
