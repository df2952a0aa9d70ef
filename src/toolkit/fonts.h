// The faces the windows are drawn with: the portable program's carried Liberation Sans for
// the layout's Arial (resources/fonts/), and fonts asked for by the face that serves them.
#pragma once

#include <QFont>

class QWidget;

// Registers the carried faces with Qt where the machine has neither Arial nor Liberation
// Sans of its own, and has fontconfig take Liberation Sans for Arial also where its
// configuration says nothing about Arial. Call before the first window is created; does
// nothing in an executable without the faces.
void useCarriedFaces();

// FONT with its family named by the face fontconfig serves for it, where Qt has no face of
// that name itself (Arial on a machine without one, reached through fontconfig's alias, or
// the desktop's "Sans Serif"); otherwise, and where fontconfig is not the font database,
// FONT as it is. Qt draws the same face either way, and a character the face lacks still
// comes from a fallback font, but for a family it has no face of, Qt first sorts every
// installed face by how well it would serve.
QFont servingFace(const QFont &font);

// Gives the application's font the face that serves it, by that face's name. Call once the
// application object exists, before the first window is created.
void useServingFaceForApplication();

// Where WIDGET's own font names a family that another face serves, gives it that face by
// name and returns true: the widget has then had its font change, told by its own event.
bool useServingFace(QWidget *widget);
