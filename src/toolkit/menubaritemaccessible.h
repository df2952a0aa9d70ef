// A menu bar's item (a QAction in a QMenuBar): Qt's own accessible interface, but its command
// runs after the call that asked for it has returned.
#pragma once

class QAccessibleInterface;
class QAction;

// Made by the factory (accessiblefactory.h) for an action that stands in a menu bar (and
// maybe in the bar's own overflow menu); nullptr for any other action, which Qt presents
// itself. Qt's cache of interfaces owns it.
QAccessibleInterface *newMenuBarItemAccessible(QAction *action);
