// Tab handed to the window, and each paragraph's shaping kept.
#include "toolkit/textbox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// QTextEdit types a tab when Tab finds no other control to move to, as in a window whose
// only control it is. A box that leaves Tab to the focus hands the key to its window,
// which moves the focus if there is anywhere to go, and never types it.
class TabToWindow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (window != watched && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            QCoreApplication::sendEvent(window, key);
        return true;
    }
};

// Qt's document layout drops a paragraph's shaped text as soon as it has broken it into
// lines, and shapes the whole paragraph again for every cursor blink and paint, which for a
// pasted page keeps a core busy while the pupil does nothing. Each paragraph keeps its
// shaping instead, as a line edit does; what is drawn is the same.
void keepParagraphLayouts(QTextDocument *document, int from, int length)
{
    for (QTextBlock block = document->findBlock(from);
         block.isValid() && block.position() <= from + length; block = block.next())
        block.layout()->setCacheEnabled(true);
}

} // namespace

void setUpTextBox(QTextEdit *edit)
{
    if (edit->tabChangesFocus())
        edit->installEventFilter(new TabToWindow(edit));
    QTextDocument *document = edit->document();
    keepParagraphLayouts(document, 0, document->characterCount());
    QObject::connect(
            document, &QTextDocument::contentsChange, edit,
            [document](int from, int, int added) { keepParagraphLayouts(document, from, added); });
}
