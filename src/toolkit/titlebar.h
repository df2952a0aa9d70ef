// A title bar of the window's own, with a close button only, for a window that cannot be
// resized where the Wayland compositor leaves frames to the client.
#pragma once

class QWidget;
class QWindow;

// Qt draws the frames of its windows itself (its Wayland platform, under a compositor that
// offers no server-side frames): the shown window has a frame of Qt's.
bool framedByQt(QWindow *shown);

// Gives the form, not yet shown, a frame of its own instead of Qt's: Qt 6.4's draws
// minimise and maximise buttons on every window, honouring none of its flags, and a
// minimised modal window cannot be brought back under every compositor. The bar shows the
// title and a close button; dragging it moves the window, Alt+F4 closes it. The form's
// controls move down and in by the frame, and its fixed size grows by it. Done once; later
// calls leave it as it is.
void frameWithCloseOnly(QWidget *form);
