/*
 * Reads the pointer position from the current Desktop, one coordinate per call.
 */
#include "framework/System.h"

#include "framework/Desktop.h"

namespace System {
int MouseX() { return Desktop::Current().PointerPosition().x(); }
int MouseY() { return Desktop::Current().PointerPosition().y(); }
}  // namespace System
