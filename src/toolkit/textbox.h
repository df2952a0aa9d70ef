// The multi-line text boxes (QTextEdit) as the windows use them: Tab left to the focus where
// the box says so, and long texts kept laid out.
#pragma once

class QTextEdit;

// A box that leaves Tab to the focus (tabChangesFocus) never types a tab, even as the only
// control of its window. Each paragraph keeps its shaped text between paints, for the text
// there now and for whatever is typed or pasted later.
void setUpTextBox(QTextEdit *edit);
