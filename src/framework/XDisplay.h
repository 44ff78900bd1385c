#pragma once

#include <QByteArray>

// The X display the program shows on. Qt's X11 platform connects to the display named after
// -display (or --display) on the command line, the last one named, and to $DISPLAY when none is
// named or the name is empty. Qt takes those arguments out of argv as the application object is
// made and keeps no copy, and its connection does not tell its display's name, so main hands the
// arguments over first and every other connection to the X server (the check that the display can
// be reached, the desktop's own connection) asks here, so that all of them reach the same display.
namespace XDisplay {
// Takes note of the display the arguments name, reading them as Qt does on its X11 platform: an
// option of Qt's that takes a value (-name, -title, -geometry, ...) takes the argument after it
// whatever that is, so "-name -display :1" names no display. Before it is called, only $DISPLAY
// counts.
void ReadArguments(int argc, const char* const* argv);

// The display's name as the connections use it; empty when there is none.
QByteArray Name();

// One spelling for every name of a display: ":0", ":0.0", "unix:0" and "unix/:0" are all ":0".
// The screen does not count (one display's screens share its pointer and its programs), nor a
// protocol or a "unix" host, which still mean the local server; any other host does, since
// "localhost:10" is a server reached over the network, not the local ":10". A name that is not a
// display's name is returned as it is.
QByteArray Normalised(const QByteArray& name);
}  // namespace XDisplay
