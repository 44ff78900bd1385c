/*
 * Each mouse handler returns false without acting on its coordinates, and a change of bounds does
 * nothing.
 */
#include "guides/MyOverlay.h"

bool MyOverlay::Event_MouseDragged(int, int) { return false; }

bool MyOverlay::Event_MouseDown(int, int) { return false; }

bool MyOverlay::Event_MouseUp(int, int) { return false; }

bool MyOverlay::Event_MouseMoved(int, int) { return false; }

void MyOverlay::Event_WindowBoundsChanged() {}
