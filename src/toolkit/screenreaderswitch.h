// A screen reader switched on while the program runs hears it from then on.
#pragma once

// Desktops switch a screen reader on through the accessibility bus's status
// (org.a11y.Status: ScreenReaderEnabled, IsEnabled on the session bus's org.a11y.Bus).
// Qt 6.4's AT-SPI bridge reads that status once, when it starts, and when the bus itself
// comes up: a program started with the screen reader off is never registered, and a
// screen reader switched on later finds nothing of it. The status's PropertiesChanged
// signal is followed here, and on each change Qt's bridge reads the status again, as
// later Qt does by itself. The bus itself started again (its launcher ended and started
// anew, on a new address) leaves Qt 6.4's bridge holding its connection to the old one:
// the program, if it was registered, is connected to the new bus and registered there
// again. Without a screen reader this costs one match rule on the session bus and a watch
// of the bus's name, and the bridge stays off. Nothing is done on Windows, without D-Bus, or on a Qt that follows the
// status itself. Called once, after the application object is made.
void followScreenReaderSwitch();
