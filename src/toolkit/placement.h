// Where a window goes on the screen: at its designed corner, unless that would put part of
// its frame outside the screen's available area (the screen less its panels).
#pragma once

class QPoint;
class QRect;
class QSize;
class QWidget;

// The outer top-left corner for a frame of the given size: the designed corner where the
// whole frame fits in the available area there; otherwise the corner moved the least
// distance that brings the frame inside. In a dimension where the frame is larger than the
// area, the frame starts at the area's left or top edge, so that its title bar and menu
// stay reachable.
QPoint placeOnScreen(const QRect &available, const QSize &frame, const QPoint &designed);

// Puts the window's outer corner at `designed` by placeOnScreen() on the window's screen
// when it is first shown, and corrects the place once the window manager has framed it and
// the frame's real size is known. Later showings keep wherever the window was left.
void placeAtDesignedCorner(QWidget *form, const QPoint &designed);
