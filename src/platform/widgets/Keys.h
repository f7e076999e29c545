// The character a key press types, as the system's edits filter it: printable
// characters, and the control characters Backspace (8), Enter (13), Esc (27) and
// Ctrl+letter (1..26, so Ctrl+C is 3 and Ctrl+V is 22). Keys that type nothing
// (arrows, Delete, function keys, Tab) give 0: the edits never filter them.
#pragma once

class QKeyEvent;

namespace widgets {

char16_t keyChar(const QKeyEvent& event);

} // namespace widgets
