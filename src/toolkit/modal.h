// Modal showing of a window: the rest of the program takes no input until it is hidden.
#pragma once

class QWidget;

// Shows the window application-modal and returns once it is hidden again (closing a
// window only hides it) or destroyed, or the program is ending.
void showModal(QWidget *form);
