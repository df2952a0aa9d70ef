// Short announcements to screen readers, of what nothing on screen shows.
#pragma once

class QString;
class QWidget;

// An announcement comes from an object of the window's that screen readers know as a
// notification and that no review reaches: it has no place on screen and is not among the
// window's controls. On Linux (AT-SPI) it shows itself with the text as its name, which
// Orca speaks at once; on Windows a UI Automation notification event carries the text.
// Without a screen reader nothing of it exists.
void announce(QWidget *window, const QString &text);
