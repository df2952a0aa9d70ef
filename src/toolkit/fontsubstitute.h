// Fonts asked for by the name of the face that fontconfig substitutes for them. A font that
// names a family Qt has no face of (the layout's Arial reached through fontconfig's alias,
// the desktop's "Sans Serif") is given the name of that substitute: for the application's
// font before the first window is created, and for each widget's own as it is set
// (application.cpp).
#pragma once

#include <QFont>

class QWidget;

// FONT with its family named by the face fontconfig substitutes for it, where Qt has no face of
// that name itself (Arial on a machine without one, reached through fontconfig's alias, or
// the desktop's "Sans Serif"); otherwise, and where fontconfig is not the font database,
// FONT as it is. Qt draws the same face either way, and a character the face lacks still
// comes from a fallback font, but for a family it has no face of, Qt first sorts every
// installed face by how well it would stand in.
QFont substituteFont(const QFont &font);

// Gives the application's font its substitute, by that face's name. Call once the
// application object exists, before the first window is created.
void useSubstituteForApplicationFont();

// Where WIDGET's own font names a family that another face substitutes, gives it that face
// by name and returns true: the widget has then had its font change, told by its own event.
bool useSubstituteFont(QWidget *widget);
