// The About window: its layout read back from the built window, the memo box, and its
// modal showing from the exercise window's menu command.
#include "support.h"
#include "toolkit/design.h"
#include "toolkit/modal.h"
#include "unit1.h"
#include "unit2.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

const QStringList memoLines = {
        QStringLiteral("Программа предназначена для "),
        QStringLiteral("использования на уроках информатики "),
        QStringLiteral("при изучении темы \"Ввод информации в "),
        QStringLiteral("память компьютера\" в 5 "),
        QStringLiteral("классе по учебнику Тромбалевой, а также "),
        QStringLiteral("для тренировки навыков набора текста "),
        QStringLiteral("на клавиатуре."),
};

int pixelsOf(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

// How far a line's text is from the middle of the memo's text width, in pixels.
qreal offCentre(QTextEdit *memo, const QTextBlock &block)
{
    const QTextLine line = block.layout()->lineAt(0);
    const qreal middle = line.naturalTextRect().center().x() + block.layout()->position().x();
    return qAbs(middle - memo->document()->textWidth() / 2);
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void texts();
    void picture();
    void memoShowsAllSevenLines();
    void memoEditing();
    void tabLeavesATextBoxWithNeighbours();
    void menuCommandShowsItModally();
    void reopensWithTextAndPlace();
    void screenReaderReadsADialog();
    void focusComesBackFromTheMenuBar();

private:
    bool openFromMenu(const std::function<void()> &whileOpen);
    QTextEdit *memo() { return control<QTextEdit>(Form2, "Memo1"); }
};

void TestAbout::initTestCase()
{
    // As the program's application object does before the first window.
    keepFocusThroughMenus();
}

void TestAbout::init()
{
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void TestAbout::cleanup()
{
    delete Form2;
    delete Form1;
    Form2 = nullptr;
    Form1 = nullptr;
}

// Clicks "О программе" in the menu bar, runs whileOpen once the About window is up, then
// closes it as its close button does. True if the command's handler was still waiting
// when the window was up, that is, the window was shown modally and waited for.
bool TestAbout::openFromMenu(const std::function<void()> &whileOpen)
{
    QAction *item = Form1->findChild<QAction *>(QStringLiteral("MenuItem1"));
    bool handlerReturned = false;
    // Connected after the layout's own connection, so it runs once the handler is done.
    const QMetaObject::Connection afterHandler =
            connect(item, &QAction::triggered, this, [&] { handlerReturned = true; });

    bool ran = false;
    bool handlerWaiting = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (ran || !Form2->isVisible())
            return;
        ran = true;
        poll.stop();
        handlerWaiting = !handlerReturned;
        if (QTest::qWaitForWindowActive(Form2))
            whileOpen();
        if (Form2->isVisible())
            Form2->windowHandle()->close();
        if (Form2->isVisible()) // never leave the test waiting in the modal loop
            Form2->hide();
    });
    poll.start(10);

    auto *bar = control<QMenuBar>(Form1, "MainMenu1");
    const QPoint at = bar->mapTo(Form1, bar->actionGeometry(item).center());
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, at);
    for (int i = 0; i < 50 && !ran; ++i)
        QTest::qWait(10);
    poll.stop();
    disconnect(afterHandler);
    return ran && handlerWaiting;
}

void TestAbout::window()
{
    QVERIFY(!qobject_cast<QDialog *>(Form2)); // Esc closes a dialog
    QVERIFY(Form2->isHidden());
    QCOMPARE(Form2->windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(Form2->pos(), QPoint(440, 174));
    QCOMPARE(Form2->size(), QSize(352, 300));
    QCOMPARE(Form2->minimumSize(), QSize(352, 300));
    QCOMPARE(Form2->maximumSize(), QSize(352, 300));

    const Qt::WindowFlags flags = Form2->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    QCOMPARE(Form2->palette().color(QPalette::Window), clInfoBk());
    QVERIFY(Form2->autoFillBackground());

    // The memo is the only control that takes the keyboard focus.
    for (QWidget *widget : Form2->findChildren<QWidget *>()) {
        if (widget == memo() || widget->parentWidget() != Form2)
            continue;
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(memo()->focusPolicy(), Qt::StrongFocus);

    // Placed where it is designed to be, wherever the exercise window stands.
    Form1->move(20, 30);
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QCOMPARE(Form2->frameGeometry().topLeft(), QPoint(440, 174));
}

void TestAbout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("textColor");

    QTest::newRow("Label1") << QStringLiteral("Label1") << QStringLiteral("QLabel")
                            << QRect(72, 8, 218, 20) << true << clBackground();
    QTest::newRow("Label3") << QStringLiteral("Label3") << QStringLiteral("QLabel")
                            << QRect(104, 42, 228, 102) << true << clGreen;
    QTest::newRow("Memo1") << QStringLiteral("Memo1") << QStringLiteral("QTextEdit")
                           << QRect(18, 144, 318, 144) << false << clBlue;
}

void TestAbout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(bool, bold);
    QFETCH(QColor, textColor);

    auto *widget = control<QWidget>(Form2, qPrintable(name));
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->parentWidget(), Form2);
    QCOMPARE(widget->pos(), geometry.topLeft());

    const QFontInfo font(widget->font());
    QVERIFY2(font.family() == QLatin1String("Arial")
                     || font.family() == QLatin1String("Liberation Sans"),
             qPrintable(font.family()));
    QCOMPARE(font.pixelSize(), 16);
    QCOMPARE(font.bold(), bold);
    QVERIFY(!font.italic());

    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    const QImage shot = widget->grab().toImage();
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->palette().color(QPalette::WindowText), textColor);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Transparent: the window's background shows around the text.
        QVERIFY(!label->autoFillBackground());
        QCOMPARE(shot.pixelColor(0, shot.height() - 1), clInfoBk());
    } else {
        QCOMPARE(widget->palette().color(QPalette::Text), textColor);
        // The desktop's own text-box background.
        QCOMPARE(widget->palette().color(QPalette::Base),
                 QApplication::palette(widget).color(QPalette::Base));
    }
    QVERIFY2(pixelsOf(shot, textColor) > 20, "the text is not drawn in its colour");

    if (name == QLatin1String("Label1")) {
        // Sized to its text, from its designed left edge.
        QCOMPARE(
                widget->width(),
                qCeil(QFontMetricsF(widget->font()).horizontalAdvance(QStringLiteral("Набориум"))));
        QVERIFY(widget->width() < geometry.width());
        QVERIFY(widget->height() >= QFontMetricsF(widget->font()).height());
    } else {
        QCOMPARE(widget->size(), geometry.size());
    }
}

void TestAbout::texts()
{
    QCOMPARE(control<QLabel>(Form2, "Label1")->text(), QStringLiteral("Набориум"));

    auto *label3 = control<QLabel>(Form2, "Label3");
    const QString name = QStringLiteral(NABORIUM_AUTHOR_NAME);
    const QString email = QStringLiteral(NABORIUM_AUTHOR_EMAIL);
    const QString url = QStringLiteral(NABORIUM_AUTHOR_URL);
    QCOMPARE(label3->text(), QStringLiteral("Автор\r\n ") + name + QStringLiteral("\r\n") + email
                                     + QStringLiteral("\r\n") + url);
    QVERIFY(!name.isEmpty());
    QVERIFY(email.contains(u'@'));
    QVERIFY(url.startsWith(QLatin1String("https://")) || url.startsWith(QLatin1String("http://")));
    // The addresses are text, not links.
    QCOMPARE(label3->textInteractionFlags(), Qt::NoTextInteraction);
    QCOMPARE(label3->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    QVERIFY(label3->wordWrap());

    QCOMPARE(memo()->toPlainText(), memoLines.join(u'\n'));
}

void TestAbout::picture()
{
    // Carried as JPEG data and decoded by Qt's JPEG support.
    QFile file(QStringLiteral(":/keyboard.jpg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(3), QByteArray("\xFF\xD8\xFF"));
    QImageReader reader(QStringLiteral(":/keyboard.jpg"));
    QCOMPARE(reader.format(), QByteArray("jpeg"));

    auto *image1 = control<QLabel>(Form2, "Image1");
    QCOMPARE(image1->geometry(), QRect(8, 48, 88, 72));
    QVERIFY(image1->hasScaledContents());
    // Decoded only once the window opens: the hidden window costs no decoding at start.
    QVERIFY(image1->pixmap().isNull());

    // The whole picture squeezed into the control, proportions not kept.
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    const QPixmap picture = image1->pixmap();
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QSize(367, 193));
    const QImage shown = image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(88, 72));
    const QImage expected = picture.toImage()
                                    .scaled(88, 72, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < 88; ++x) {
            const QColor a = shown.pixelColor(x, y), b = expected.pixelColor(x, y);
            const int difference = qMax(qAbs(a.red() - b.red()), qMax(qAbs(a.green() - b.green()),
                                                                      qAbs(a.blue() - b.blue())));
            QVERIFY2(difference <= 2, qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void TestAbout::memoShowsAllSevenLines()
{
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QTextEdit *box = memo();
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box->lineWrapMode(), QTextEdit::WidgetWidth);

    // Each designed line is one line on screen, centred, and all of them lie inside the box.
    QTextDocument *document = box->document();
    QCOMPARE(document->blockCount(), 7);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QCOMPARE(block.layout()->lineCount(), 1);
        QVERIFY2(offCentre(box, block) <= 1.0, qPrintable(block.text()));
    }
    const QRectF last = document->documentLayout()->blockBoundingRect(document->lastBlock());
    QVERIFY2(last.bottom() <= box->viewport()->height(),
             qPrintable(QStringLiteral("ends at %1 of %2")
                                .arg(last.bottom())
                                .arg(box->viewport()->height())));
    QCOMPARE(box->verticalScrollBar()->maximum(), 0);
    QCOMPARE(box->verticalScrollBar()->value(), 0);
}

void TestAbout::memoEditing()
{
    Form2->show();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QTextEdit *box = memo();
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(!box->textCursor().hasSelection());

    QTextCursor cursor = box->textCursor();
    cursor.movePosition(QTextCursor::End);
    box->setTextCursor(cursor);
    QTest::keyClick(box, Qt::Key_Return);
    typeText(box, QStringLiteral("абв"));
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(box->toPlainText(), memoLines.join(u'\n') + QStringLiteral("\nабв"));
    QCOMPARE(QApplication::focusWidget(), box); // Tab leads to the only control there is

    // A line typed later is centred too; one longer than the box wraps at its width.
    QTextDocument *document = box->document();
    QCOMPARE(document->blockCount(), 8);
    QVERIFY(offCentre(box, document->lastBlock()) <= 1.0);
    typeText(box, QStringLiteral(" где ёж жил, там и ель росла у самой реки"));
    QVERIFY(document->lastBlock().layout()->lineCount() > 1);
    QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
}

// The same kind of box in a window with other controls: Tab moves on, still typing nothing.
void TestAbout::tabLeavesATextBoxWithNeighbours()
{
    QWidget window;
    auto *box = new QTextEdit(&window);
    auto *field = new QLineEdit(&window);
    box->setTabChangesFocus(true);
    applyDesign(&window, "tst_about.cpp");
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(box->toPlainText().isEmpty());
}

void TestAbout::menuCommandShowsItModally()
{
    auto *edit1 = control<QLineEdit>(Form1, "Edit1");
    auto *result = control<QLabel>(Form1, "Label13");
    auto *button1 = control<QPushButton>(Form1, "Button1");
    typeInto(edit1, QStringLiteral("Без труда"));
    const QPoint onButton1 = button1->mapTo(Form1, QPoint(10, 10));

    QWidget *modal = nullptr;
    QWidget *focus = nullptr;
    bool selection = true;
    bool openAfterEsc = false;
    const bool waited = openFromMenu([&] {
        modal = QApplication::activeModalWidget();
        focus = QApplication::focusWidget();
        selection = memo()->textCursor().hasSelection();

        // The exercise window takes neither keys nor clicks.
        for (char key : {'x', 'y', 'z'})
            QTest::keyClick(Form1->windowHandle(), key);
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, onButton1);
        QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        openAfterEsc = Form2->isVisible();
    });
    QVERIFY2(waited, "the menu command did not wait for the About window to close");
    QCOMPARE(modal, Form2);
    QCOMPARE(focus, memo());
    QVERIFY(!selection);
    QVERIFY2(openAfterEsc, "Esc closed the About window");

    // Closed means hidden: the window lives on and the program goes on.
    QVERIFY(Form2->isHidden());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(Form1->isVisible());
    QCOMPARE(edit1->text(), QStringLiteral("Без труда"));
    QVERIFY(result->text().isEmpty());
    QVERIFY(!control<TImage>(Form1, "Image1")->hasPicture());

    // The same click now reaches the exercise window.
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, onButton1);
    QVERIFY(!result->text().isEmpty());
    QCOMPARE(edit1->text(), QStringLiteral("Без труда"));
}

void TestAbout::reopensWithTextAndPlace()
{
    const QPoint movedTo(501, 233);
    QVERIFY(openFromMenu([&] {
        QTextCursor cursor = memo()->textCursor();
        cursor.movePosition(QTextCursor::End);
        memo()->setTextCursor(cursor);
        QTest::keyClick(memo(), Qt::Key_Return);
        typeText(memo(), QStringLiteral("Мой текст"));
        Form2->move(movedTo);
    }));
    QVERIFY(Form2->isHidden());

    QString text;
    QPoint place;
    bool focused = false;
    QVERIFY(openFromMenu([&] {
        text = memo()->toPlainText();
        place = Form2->frameGeometry().topLeft();
        focused = QApplication::focusWidget() == memo();
    }));
    QCOMPARE(text, memoLines.join(u'\n') + QStringLiteral("\nМой текст"));
    QCOMPARE(place, movedTo);
    QVERIFY(focused);
}

// To a screen reader the About window is a dialog named by its title, which holds a named
// memo; the exercise window stays a window, and the exercise window's fields keep their role.
void TestAbout::screenReaderReadsADialog()
{
    QAccessibleInterface *about = QAccessible::queryAccessibleInterface(Form2);
    QVERIFY(about);
    QCOMPARE(about->role(), QAccessible::Dialog);
    QCOMPARE(about->text(QAccessible::Name), QStringLiteral("О программе"));
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(memo());
    QCOMPARE(box->role(), QAccessible::EditableText);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Описание программы"));
    QCOMPARE(box->parent(), about);
    QVERIFY(about->indexOfChild(box) >= 0);

    QCOMPARE(QAccessible::queryAccessibleInterface(Form1)->role(), QAccessible::Window);

    bool active = false;
    QAccessibleInterface *focused = nullptr;
    QVERIFY(openFromMenu([&] {
        active = about->state().active;
        focused = about->focusChild();
    }));
    QVERIFY(active);
    QCOMPARE(focused, box);
}

// Opened by the keys, Alt then Enter on "О программе", the About window gives the focus
// back, once it is closed, to the control that had it before the menu bar took it.
void TestAbout::focusComesBackFromTheMenuBar()
{
    auto *button = control<QPushButton>(Form1, "Button2");
    button->setFocus(Qt::TabFocusReason);
    auto *bar = control<QMenuBar>(Form1, "MainMenu1");
    QTest::keyClick(Form1, Qt::Key_Alt);
    QCOMPARE(QApplication::focusWidget(), bar);

    bool closed = false;
    QTimer::singleShot(0, this, [&] {
        if (QTest::qWaitForWindowActive(Form2) && QApplication::focusWidget() == memo()) {
            Form2->windowHandle()->close();
            closed = !Form2->isVisible();
        }
        Form2->hide(); // never leave the test waiting in the modal loop
    });
    QTest::keyClick(bar, Qt::Key_Return);
    QVERIFY(closed);
    // Activated as the window manager does once the About window is gone: after the
    // handler has returned.
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTRY_COMPARE(QApplication::focusWidget(), button);
}

NABORIUM_TEST_MAIN(TestAbout)
#include "tst_about.moc"
