/*
 * Answers each modifier-key query by testing one Qt modifier flag in Desktop::Current()'s modifier
 * state, read afresh at every call.
 */
#include "framework/Keyboard.h"

#include "framework/Desktop.h"

namespace {
bool IsDown(Qt::KeyboardModifier key) { return Desktop::Current().Modifiers().testFlag(key); }
}  // namespace

namespace Keyboard {
bool OptionKey() { return IsDown(Qt::AltModifier); }
bool CommandKey() { return IsDown(Qt::MetaModifier); }
bool ControlKey() { return IsDown(Qt::ControlModifier); }
bool ShiftKey() { return IsDown(Qt::ShiftModifier); }
}  // namespace Keyboard
