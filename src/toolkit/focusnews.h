// The order in which screen readers hear of the focus and of a text's selection and caret.
#pragma once

// Screen readers hear that a control has taken the focus before anything of its text, and
// nothing of the selections of controls without the focus. Qt's line edit selects its
// text on Tab in its focus-in handler, which runs before Qt tells of the focus, and drops
// the selection on leaving while screen readers still take it for focused: told as Qt
// tells them, Orca reads a field's text before naming the field, and tells of the
// selection the field leaves behind. The selection and caret events of a control taking
// the focus, sent before its focus is told, are not passed on: a screen reader reads both
// when it hears of the focus. What the controls show, their caret and selection, stays
// Qt's. Called once, before the first window shows.
void tellFocusFirst();
