// The exercise window as built from its layout: controls, texts, font, focus, keys.
#include "support.h"
#include "unit1.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

// Checks a freshly shown exercise window against the layout it was designed with. Each test
// function and each data row gets a new TForm1, shown in init() and deleted in cleanup(), so a
// test may type, resize or move the focus without disturbing the next. The table in
// controls_data() drives controls(), which finds each control by object name; sizes that depend on
// the font are measured separately against the font's own metrics. The remaining tests cover the
// window, fonts, menu, start state and keyboard.
class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void autoSizedLabelsFitTheirText_data();
    void autoSizedLabelsFitTheirText();
    void instructionOfExercise7ShowsWhole();
    void window();
    void font();
    void menu();
    void startState();
    void tabOrder();
    void focusAndSelection();
    void enterPressesNoButton();
    void resizingMovesNothing();
    void fieldKeepsSpaces();

private:
    TForm1 *m_form = nullptr;
};

// Waits until the window is active, not merely exposed, because tabOrder() and focusAndSelection()
// read QApplication::focusWidget(), which is null while the program has no keyboard focus.
void TestLayout::init()
{
    m_form = new TForm1;
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TestLayout::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

// Positions are relative to the central widget, so y = 14 means 14 pixels below the menu bar,
// however tall that is. controls() looks only at names listed here, so a new control needs its own
// row.
void TestLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry"); // width and height are checked for fixed sizes only
    QTest::addColumn<bool>("fixedSize");
    QTest::addColumn<QString>("text");

    auto row = [](const char *name, const char *kind, QRect geometry, bool fixed,
                  const char *text) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << geometry
                            << fixed << QString::fromUtf8(text);
    };
    row("Label1", "QLabel", {8, 14, 232, 18}, false, "1. Перепечатайте предложение:");
    row("Label2", "QLabel", {8, 43, 299, 18}, false, "Без труда не выловишь и рыбку из пруда.");
    row("Edit1", "QLineEdit", {8, 72, 344, 26}, true, "");
    row("Image1", "TImage", {360, 72, 26, 26}, true, "");
    row("Label3", "QLabel", {8, 112, 366, 18}, false,
        "2. Перепечатайте пословицу на английском языке:");
    row("Label4", "QLabel", {8, 144, 269, 18}, false, "No bees, no honey; no work, no money.");
    row("Edit2", "QLineEdit", {8, 176, 344, 26}, true, "");
    row("Image2", "TImage", {360, 176, 26, 26}, true, "");
    row("Label5", "QLabel", {8, 216, 268, 18}, false, "3. Исправьте ошибки в предложении:");
    // The misspellings are the exercise itself: the pupil has to correct this text, so they must
    // stay.
    row("Edit6", "QLineEdit", {8, 248, 800, 26}, true,
        "Наступлило утро. Прассснулся кот мурзик и началл умываться. Потом он сталл прасить у "
        "машеньки малако.");
    row("Image3", "TImage", {824, 248, 26, 26}, true, "");
    row("Label6", "QLabel", {8, 288, 580, 18}, false,
        "4. Запишите цифрами и знаками арифметическое выражение, вычислите ответ:");
    row("Label7", "QLabel", {8, 320, 704, 18}, false,
        "К двадцати семи прибавить восемьдесят три, вычесть пять, умноженное на четыре, "
        "получится...");
    row("Edit3", "QLineEdit", {8, 352, 344, 26}, true, "");
    row("Image4", "TImage", {360, 352, 26, 26}, true, "");
    row("Label12", "QLabel", {8, 392, 447, 18}, false,
        "5. Исправьте ошибки, заменив некоторые буквы заглавными:");
    row("Edit7", "QLineEdit", {8, 416, 944, 26}, true,
        "Самые длинные реки россии: обь, енисей, лена, амур, волга, дон. Самые большие озера "
        "россии: байкал, онежское, чудское.");
    row("Image7", "TImage", {960, 416, 26, 26}, true, "");
    row("Label8", "QLabel", {448, 14, 448, 18}, false,
        "6. Перепечатайте, используя специальные знаки, выражение:");
    row("Label9", "QLabel", {448, 43, 214, 18}, false, "(12,5+45,5)*45/10*25%=65,25");
    row("Edit4", "QLineEdit", {448, 72, 344, 26}, true, "");
    row("Image5", "TImage", {824, 72, 26, 26}, true, "");
    // 484 wide, not the designed 479: the instruction must stay on one line in Liberation Sans.
    row("Label10", "QLabel", {448, 112, 484, 24}, true,
        "7. Перепечатайте пословицу на английском языке и ее перевод:");
    row("Label11", "QLabel", {448, 144, 459, 18}, false,
        "A sound mind in a sound body. (В здоровом теле - здоровый дух)");
    row("Edit5", "QLineEdit", {448, 176, 504, 26}, true, "");
    row("Image6", "TImage", {960, 176, 26, 26}, true, "");
    row("Label13", "QLabel", {232, 454, 562, 19}, true, "");
    row("Button1", "QPushButton", {328, 488, 107, 25}, true, "Проверить");
    row("Button2", "QPushButton", {536, 488, 97, 25}, true, "Сброс");
}

void TestLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(bool, fixedSize);
    QFETCH(QString, text);

    auto *widget = m_form->findChild<QWidget *>(name);
    QVERIFY(widget);
    // className() names the object's own class, so a subclass with its own Q_OBJECT fails here
    // even though a cast to the expected class would succeed.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->parentWidget(), m_form->centralWidget());
    QCOMPARE(widget->pos(), geometry.topLeft());
    // A self-sizing label may differ in height by 2 pixels, as line height varies with the font:
    // 18 in the table accepts 16 to 20. Its width is left to autoSizedLabelsFitTheirText().
    if (fixedSize)
        QCOMPARE(widget->size(), geometry.size());
    else
        QVERIFY2(qAbs(widget->height() - geometry.height()) <= 2,
                 qPrintable(QString::number(widget->height())));
    QVERIFY(widget->isVisible());
    QVERIFY(widget->isEnabled());
    QVERIFY(widget->toolTip().isEmpty());

    QString shown;
    if (auto *label = qobject_cast<QLabel *>(widget))
        shown = label->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        shown = edit->text();
    else if (auto *button = qobject_cast<QPushButton *>(widget))
        shown = button->text();
    QCOMPARE(shown, text);
    if (qobject_cast<QLabel *>(widget))
        QCOMPARE(qobject_cast<QLabel *>(widget)->textFormat() == Qt::RichText, false);
}

// Label10 and Label13 are absent because their sizes are fixed; instructionOfExercise7ShowsWhole()
// and font() look at those two.
void TestLayout::autoSizedLabelsFitTheirText_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7",
                             "Label8", "Label9", "Label11", "Label12"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestLayout::autoSizedLabelsFitTheirText()
{
    QFETCH(QString, name);
    auto *label = m_form->findChild<QLabel *>(name);
    QVERIFY(label);
    // The text's advance is fractional; the label takes the next whole pixel.
    const QFontMetricsF metrics(label->font());
    // Rounding up leaves room for the last glyph: an advance of 231.3 calls for a width of 232,
    // where rounding to the nearest would give 231.
    QCOMPARE(label->width(), qCeil(metrics.horizontalAdvance(label->text())));
    QVERIFY(label->height() >= metrics.height());
    // 986 is where the rightmost mark areas end, 960 + 26. right() is the last pixel inside, so
    // 985 is the largest value allowed.
    QVERIFY(label->geometry().right() < 986);
}

void TestLayout::instructionOfExercise7ShowsWhole()
{
    auto *label = control<QLabel>(m_form, "Label10");
    QVERIFY(label->wordWrap());
    QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop); // level with Label3 beside it
    const QFontMetrics metrics(label->font());
    // Lays the text out twice: wrapped at the label's width, then in a box too wide to need a
    // break. Equal heights mean that it stays on one line at the real width. The 1000 only leaves
    // room, as the result is the text's own rectangle.
    const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap,
                                              label->text());
    const QRect oneLine = metrics.boundingRect(QRect(0, 0, 10000, 1000), 0, label->text());
    QCOMPARE(needed.height(), oneLine.height());
    QVERIFY(needed.height() <= label->height());
    QVERIFY(metrics.horizontalAdvance(label->text()) <= label->width());
    QVERIFY(label->geometry().right() < 986);
}

void TestLayout::window()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Набориум"));
    QCOMPARE(m_form->size(), QSize(993, 550));
    // pos() includes the window manager's frame, size() does not. This corner needs a large enough
    // screen: with the 995 × 575 frame used in tst_placement.cpp that is at least 1194 × 692, as
    // placeOnScreen() moves the window left or up on a smaller one.
    QCOMPARE(m_form->pos(), QPoint(199, 117));
    // Only the menu bar's own height keeps the window from shrinking to nothing.
    QCOMPARE(m_form->minimumSize().width(), 0);
    QVERIFY(m_form->minimumSize().height() <= m_form->menuBar()->height());
    QCOMPARE(m_form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::Tool));

    // The menu bar is the desktop's, as tall as its font wants; the client area lies
    // directly under it, across the whole window, and holds every control.
    const QRect bar = m_form->menuBar()->geometry();
    QVERIFY(bar.height() > 0);
    QCOMPARE(bar.topLeft(), QPoint(0, 0));
    QCOMPARE(bar.width(), m_form->width());
    // QRect::bottom() is the last row inside, hence the + 1. A bar 22 pixels tall has bottom() 21,
    // so the client area starts at 22 and is 550 - 22 = 528 high.
    QCOMPARE(m_form->centralWidget()->geometry(),
             QRect(0, bar.bottom() + 1, m_form->width(), m_form->height() - bar.height()));
    // The buttons reach lowest, to 488 + 25 = 513, so the last row used is 512. The next check
    // then limits the menu bar: the client area must be at least 513 high, which leaves the bar at
    // most 37 of the window's 550 pixels.
    QVERIFY(m_form->centralWidget()->childrenRect().bottom() < 513);
    QVERIFY(m_form->centralWidget()->childrenRect().bottom() < m_form->centralWidget()->height());
    QCOMPARE(m_form->palette().color(QPalette::Window), clInfoBk());
    QVERIFY(m_form->autoFillBackground());
}

void TestLayout::font()
{
    // QFontInfo describes the font really found, not the one asked for, so a substitute shows up
    // here. Liberation Sans is accepted because its glyphs are as wide as Arial's.
    const QFontInfo info(m_form->centralWidget()->font());
    QVERIFY2(info.family() == QLatin1String("Arial")
                     || info.family() == QLatin1String("Liberation Sans"),
             qPrintable(info.family()));
    QCOMPARE(info.pixelSize(), 16);

    for (QWidget *widget : m_form->centralWidget()->findChildren<QWidget *>()) {
        QCOMPARE(QFontInfo(widget->font()).pixelSize(), 16);
        QCOMPARE(QFontInfo(widget->font()).family(), info.family());
        const bool resultLine = widget->objectName() == QLatin1String("Label13");
        QCOMPARE(widget->font().bold(), resultLine);
    }
    auto *result = control<QLabel>(m_form, "Label13");
    QCOMPARE(result->palette().color(QPalette::WindowText), clGreen);
    QCOMPARE(result->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    QVERIFY(!result->wordWrap());

    // The menu bar keeps the desktop's own font.
    QCOMPARE(m_form->menuBar()->font(), QApplication::font(m_form->menuBar()));
}

void TestLayout::menu()
{
    QMenuBar *bar = m_form->menuBar();
    QCOMPARE(bar->objectName(), QStringLiteral("MainMenu1"));
    QCOMPARE(bar->actions().size(), 1);
    QAction *item = bar->actions().constFirst();
    QCOMPARE(item->objectName(), QStringLiteral("MenuItem1"));
    QCOMPARE(item->text(), QStringLiteral("О программе"));
    QVERIFY(!item->menu());
    QVERIFY(item->shortcut().isEmpty());
}

void TestLayout::startState()
{
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"})
        QVERIFY(control<QLineEdit>(m_form, name)->text().isEmpty());
    QVERIFY(control<QLabel>(m_form, "Label13")->text().isEmpty());
    QCOMPARE(K, 0);
    // The long prefilled sentences show their beginning.
    QCOMPARE(control<QLineEdit>(m_form, "Edit6")->cursorPosition(), 0);
    QCOMPARE(control<QLineEdit>(m_form, "Edit7")->cursorPosition(), 0);

    // Every mark area shows only the window's background, in every pixel of the screen
    // (the shot has the screen's device pixels).
    const QImage shot = m_form->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    for (const Exercise &exercise : exercises) {
        auto *image = control<TImage>(m_form, exercise.mark);
        // A surface is created by the first canvas() call, so before any check or reset there is
        // none and the window shows through.
        QVERIFY(!image->hasPicture());
        // Control positions are in logical pixels, the shot in device pixels. With a ratio of 1.5
        // and a menu bar 22 tall, Image1 at (360, 72) maps to (360, 94) in the window and (540,
        // 141) in the shot, 39 pixels square. toAlignedRect() widens fractional edges to whole
        // pixels.
        const QRect area = QRectF(QPointF(image->mapTo(m_form, QPoint(0, 0))) * ratio,
                                  QSizeF(image->size()) * ratio)
                                   .toAlignedRect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                QCOMPARE(shot.pixelColor(x, y), clInfoBk());
    }
}

void TestLayout::tabOrder()
{
    const QStringList expected = {
            QStringLiteral("Edit1"), QStringLiteral("Button1"), QStringLiteral("Button2"),
            QStringLiteral("Edit2"), QStringLiteral("Edit3"),   QStringLiteral("Edit4"),
            QStringLiteral("Edit5"), QStringLiteral("Edit6"),   QStringLiteral("Edit7")};
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(m_form, "Edit1"));
    QStringList visited;
    // The name is noted before Tab is pressed, and each key goes to whichever widget has the focus
    // by then. An extra control that accepted Tab would take a place in the list and fail the
    // comparison; the ninth Tab must lead back to the start.
    for (int i = 0; i < expected.size(); ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit1")); // wraps around
}

void TestLayout::focusAndSelection()
{
    auto *edit6 = control<QLineEdit>(m_form, "Edit6");
    auto *edit7 = control<QLineEdit>(m_form, "Edit7");

    // Tab into a field selects all of it, so typing replaces it.
    edit6->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit6, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit7);
    QCOMPARE(edit7->selectedText(), edit7->text());

    // A click only places the caret.
    QTest::mouseClick(edit6, Qt::LeftButton, {}, QPoint(100, 13));
    QCOMPARE(QApplication::focusWidget(), edit6);
    QVERIFY(!edit6->hasSelectedText());
}

void TestLayout::enterPressesNoButton()
{
    for (const char *name : {"Button1", "Button2"}) {
        auto *button = control<QPushButton>(m_form, name);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    auto *edit1 = control<QLineEdit>(m_form, "Edit1");
    typeText(edit1, QStringLiteral("abc"));
    QTest::keyClick(edit1, Qt::Key_Return);
    QTest::keyClick(edit1, Qt::Key_Escape);
    // A check or reset set off by these keys would leave a trace: blank() in tst_marks.cpp shows
    // that even one reset gives a mark area its picture.
    QVERIFY(control<QLabel>(m_form, "Label13")->text().isEmpty());
    QVERIFY(!control<TImage>(m_form, "Image1")->hasPicture());
    QCOMPARE(edit1->text(), QStringLiteral("abc"));
}

void TestLayout::resizingMovesNothing()
{
    QHash<QWidget *, QRect> before;
    for (QWidget *widget : m_form->centralWidget()->findChildren<QWidget *>())
        before.insert(widget, widget->geometry());

    // The small size cuts off most controls and the large one leaves free space, so a layout
    // manager would move or stretch something. A resize goes through the window system and may
    // take effect late, hence QTRY_COMPARE.
    for (const QSize size : {QSize(400, 200), QSize(1400, 900)}) {
        m_form->resize(size);
        QTRY_COMPARE(m_form->size(), size);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(it.key()->geometry(), it.value());
    }
    QVERIFY(m_form->findChildren<QAbstractScrollArea *>().isEmpty());
}

void TestLayout::fieldKeepsSpaces()
{
    auto *edit2 = control<QLineEdit>(m_form, "Edit2");
    const QString typed = QStringLiteral("  No bees,  no honey  ");
    typeInto(edit2, typed);
    QCOMPARE(edit2->text(), typed);
}

// The class uses Q_OBJECT inside a .cpp file, so moc's output is included below, after the full
// class definition; without it the meta-object code would be missing at link time.
NABORIUM_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
