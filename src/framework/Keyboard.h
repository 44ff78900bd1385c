#pragma once

// The modifier keys as they are at the moment of the call. Option is Alt, Command is the
// Meta/Super key and Control is Ctrl (on macOS Qt maps them back to the keys of their names).
namespace Keyboard {
bool OptionKey();
bool CommandKey();
bool ControlKey();
bool ShiftKey();
}  // namespace Keyboard
