#pragma once

// The pointer's global position (origin at the top left of the main screen).
namespace System {
int MouseX();
int MouseY();
}  // namespace System
