// What a label leaves until it is first shown, so that a window made at start and kept
// hidden costs no decoding (nor the decoder's library) and no text measuring until it opens.
#pragma once

class QLabel;
class QString;

// Shows the picture at path (a resource), decoded when the label first shows.
void showPictureWhenShown(QLabel *label, const QString &path);

// Sizes the label to its text when it first shows. Measuring a text loads its font: the
// hidden About window's bold title would be loaded at start.
void fitToTextWhenShown(QLabel *label);
