// What a screen reader learns from the exercise window through Qt's accessibility layer:
// the fields' names, instruction labels and samples, the marks' verdicts as they are
// drawn, the result line, and what the check and the reset announce; and the commands it
// runs through the same layer. Every accessibility event is recorded together with what the
// control said and showed at that moment.
#include "support.h"
#include "toolkit/focusnews.h"
#include "unit1.h"
#include "unit2.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

struct Recorded
{
    QPointer<QObject> object;
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QString description;
    char picture; // markOf() of a mark area at the moment of the event, else 0
};

QList<Recorded> events;

// What a screen reader reads as an interface's name: the text of what labels it, else its
// name (an announcement on Linux is labelled by its line, whose text is in its text
// interface; a label of nothing else gives its name).
QString nameRead(QAccessibleInterface *iface)
{
    QString read;
    for (const auto &[label, relation] : iface->relations(QAccessible::Label)) {
        QAccessibleTextInterface *text = label->textInterface();
        read += text ? text->text(0, text->characterCount()) : label->text(QAccessible::Name);
    }
    return read.isEmpty() ? iface->text(QAccessible::Name) : read;
}

void record(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface)
        return;
    auto *image = qobject_cast<TImage *>(event->object());
    events.append({event->object(), event->type(), iface->role(), nameRead(iface),
                   iface->text(QAccessible::Description), image ? markOf(image) : '\0'});
}

QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

QString exerciseName(int exercise)
{
    return QStringLiteral("Задание %1").arg(exercise);
}

// A mark's name: its exercise, and the verdict that the picture shows.
QString markName(int exercise, char mark)
{
    const QString name = exerciseName(exercise);
    return mark == 'v'   ? name + QStringLiteral(": верно")
           : mark == 'x' ? name + QStringLiteral(": неверно")
                         : name;
}

// Every interface below root, depth first.
void collect(QAccessibleInterface *root, QList<QAccessibleInterface *> &found)
{
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *child = root->child(i)) {
            found.append(child);
            collect(child, found);
        }
    }
}

// A plain text box in a window of its own whose interface is Qt's, made before the
// program's factory is installed: what the About window's memo must answer as, but at the
// end of its text.
QWidget *qtsWindow = nullptr;
QTextEdit *qtsTextBox = nullptr;
// A menu bar's item whose interface is Qt's, made likewise, in a window of its own: what the
// exercise window's menu item must answer as.
QWidget *qtsMenuWindow = nullptr;
QAction *qtsMenuItem = nullptr;

void makeQtsControls()
{
    qtsWindow = new QWidget;
    qtsTextBox = new QTextEdit(qtsWindow);
    QAccessible::queryAccessibleInterface(qtsTextBox);

    qtsMenuWindow = new QWidget;
    auto *bar = new QMenuBar(qtsMenuWindow);
    qtsMenuItem = bar->addAction(QStringLiteral("О программе"));
    // The bar makes its items' interfaces as it is asked for its children.
    QAccessible::queryAccessibleInterface(bar)->child(0);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fields_data();
    void fields();
    void fieldsCarryTheirSamples_data();
    void fieldsCarryTheirSamples();
    void buddiesChangeNothingVisible_data();
    void buddiesChangeNothingVisible();
    void marksSayNothingAtStart();
    void marksAfterCheck_data();
    void marksAfterCheck();
    void markEventsComeWithTheirPicture();
    void resetClearsMarks();
    void resultLineReachesScreenReader();
    void checkIsAnnounced_data();
    void checkIsAnnounced();
    void resetIsAnnounced();
    void announcementIsNoControl();
    void announcementHasItsLine();
    void nothingAnnouncedWithoutScreenReader();
    void fieldCharactersWhereShown_data();
    void fieldCharactersWhereShown();
    void endOfTextIsTheCaret_data();
    void endOfTextIsTheCaret();
    void wordsAreTheCaretsSteps_data();
    void wordsAreTheCaretsSteps();
    void textAtTheEnd_data();
    void textAtTheEnd();
    void textBoxReadsAsQtsOwn_data();
    void textBoxReadsAsQtsOwn();
    void focusIsToldFirst_data();
    void focusIsToldFirst();
    void selectionsOffTheFocusAreNotTold();
    void menuItemReadsAsQtsOwn_data();
    void menuItemReadsAsQtsOwn();
    void actionsReturnAtOnce_data();
    void actionsReturnAtOnce();

private:
    // Types the right answer into the fields of the exercises given by number ("146").
    void answerRight(const char *numbers) { typeAnswers(m_form, rightFor(numbers)); }
    TImage *mark(int exercise) { return markAreaOf(m_form, exercise); }
    QList<Recorded> eventsOf(QObject *object, QAccessible::Event type) const;
    // The notifications shown since the events were last cleared.
    QList<Recorded> announcements() const;

    TForm1 *m_form = nullptr;
    // Qt's own text box (qtsTextBox), owned here once the test runs.
    std::unique_ptr<QWidget> m_qtsWindow;
    QTextEdit *m_qtsTextBox = nullptr;
    // Qt's own menu bar item (qtsMenuItem), likewise.
    std::unique_ptr<QWidget> m_qtsMenuWindow;
    QAction *m_qtsMenuItem = nullptr;
};

void TestAccessibility::initTestCase()
{
    // Qt sends accessibility events only while assistive technology is listening.
    QPlatformAccessibility *platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    platform->setActive(true);
    QAccessible::installUpdateHandler(record);
    m_qtsWindow.reset(qtsWindow);
    m_qtsTextBox = qtsTextBox;
    QVERIFY(accessible(m_qtsTextBox)->textInterface());
    m_qtsMenuWindow.reset(qtsMenuWindow);
    m_qtsMenuItem = qtsMenuItem;
    // What the program puts between Qt's widgets and the screen reader, passing on to record.
    tellFocusFirst();
}

void TestAccessibility::init()
{
    m_form = new TForm1;
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    events.clear();
}

void TestAccessibility::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

QList<Recorded> TestAccessibility::eventsOf(QObject *object, QAccessible::Event type) const
{
    QList<Recorded> found;
    for (const Recorded &event : events)
        if (event.object == object && event.type == type)
            found.append(event);
    return found;
}

QList<Recorded> TestAccessibility::announcements() const
{
    QList<Recorded> found;
    for (const Recorded &event : events)
        if (event.type == QAccessible::ObjectShow && event.role == QAccessible::Notification)
            found.append(event);
    return found;
}

void TestAccessibility::fields_data()
{
    QTest::addColumn<int>("exercise");
    for (int exercise = 1; exercise <= 7; ++exercise)
        QTest::newRow(qPrintable(exercises.at(exercise - 1).field)) << exercise;
}

// Named by the number on screen, not the control's, and labelled by the instruction.
void TestAccessibility::fields()
{
    QFETCH(int, exercise);
    auto *field = fieldOf(m_form, exercise);
    auto *label = control<QLabel>(m_form, exercises.at(exercise - 1).instruction);
    QVERIFY(label->text().startsWith(QString::number(exercise) + QLatin1Char('.')));

    QAccessibleInterface *iface = accessible(field);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), exerciseName(exercise));
    QCOMPARE(label->buddy(), field);

    const auto labelledBy = iface->relations(QAccessible::Label);
    QCOMPARE(labelledBy.size(), 1);
    QCOMPARE(labelledBy.first().first->object(), label);
    const auto labelFor = accessible(label)->relations(QAccessible::Labelled);
    QCOMPARE(labelFor.size(), 1);
    QCOMPARE(labelFor.first().first->object(), field);
}

void TestAccessibility::buddiesChangeNothingVisible_data()
{
    QTest::addColumn<QString>("name");
    for (const Exercise &exercise : exercises)
        QTest::newRow(qPrintable(exercise.instruction)) << exercise.instruction;
}

// A buddy turns an '&' in the text into an underlined mnemonic; these texts have none,
// so the label looks and measures the same with its buddy as without.
void TestAccessibility::buddiesChangeNothingVisible()
{
    QFETCH(QString, name);
    auto *label = m_form->findChild<QLabel *>(name);
    QVERIFY(label);
    QVERIFY(label->buddy());
    QVERIFY(!label->text().contains(QLatin1Char('&')));
    const QImage withBuddy = label->grab().toImage();
    const QSize hintWithBuddy = label->sizeHint();
    const QRect geometryWithBuddy = label->geometry();
    label->setBuddy(nullptr);
    QCOMPARE(label->grab().toImage(), withBuddy);
    QCOMPARE(label->sizeHint(), hintWithBuddy);
    QCOMPARE(label->geometry(), geometryWithBuddy);
}

void TestAccessibility::marksSayNothingAtStart()
{
    for (int exercise = 1; exercise <= 7; ++exercise) {
        QAccessibleInterface *iface = accessible(mark(exercise));
        QCOMPARE(iface->role(), QAccessible::Graphic);
        QCOMPARE(iface->text(QAccessible::Name), exerciseName(exercise));
        QCOMPARE(iface->text(QAccessible::Description), QString());
    }
}

void TestAccessibility::marksAfterCheck_data()
{
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<QString>("marks"); // in on-screen order, as markOf() reads them
    QTest::newRow("none") << QByteArray() << QStringLiteral("xxxxxxx");
    QTest::newRow("1346") << QByteArray("1346") << QStringLiteral("vxvvxvx");
    QTest::newRow("257") << QByteArray("257") << QStringLiteral("xvxxvxv");
    QTest::newRow("all") << QByteArray("1234567") << QStringLiteral("vvvvvvv");
}

void TestAccessibility::marksAfterCheck()
{
    QFETCH(QByteArray, right);
    QFETCH(QString, marks);
    answerRight(right.constData());
    clickCheck(m_form);
    QCOMPARE(marksOf(m_form), marks);
    for (int exercise = 1; exercise <= 7; ++exercise) {
        QAccessibleInterface *iface = accessible(mark(exercise));
        QCOMPARE(iface->text(QAccessible::Name),
                 markName(exercise, marks.at(exercise - 1).toLatin1()));
        QCOMPARE(iface->text(QAccessible::Description), QString());
        // The field never reads like its mark.
        QVERIFY(accessible(fieldOf(m_form, exercise))->text(QAccessible::Name)
                != iface->text(QAccessible::Name));
    }
}

// Each change of the name is announced, and at that moment the picture already shows what
// the name says: blank first, then the mark.
void TestAccessibility::markEventsComeWithTheirPicture()
{
    answerRight("146");
    clickCheck(m_form);
    clickCheck(m_form); // a second check blanks and marks again, and says so again
    const QString marks = QStringLiteral("vxxvxvx");
    QCOMPARE(marksOf(m_form), marks);
    for (int exercise = 1; exercise <= 7; ++exercise) {
        const QList<Recorded> changes = eventsOf(mark(exercise), QAccessible::NameChanged);
        QCOMPARE(changes.size(), 4);
        for (int i = 0; i < changes.size(); ++i) {
            const char expected = i % 2 == 0 ? '-' : marks.at(exercise - 1).toLatin1();
            QCOMPARE(changes.at(i).picture, expected);
            QCOMPARE(changes.at(i).name, markName(exercise, expected));
        }
    }
}

void TestAccessibility::resetClearsMarks()
{
    answerRight("25");
    clickCheck(m_form);
    events.clear();
    clickReset(m_form);
    QCOMPARE(marksOf(m_form), QStringLiteral("-------"));
    for (int exercise = 1; exercise <= 7; ++exercise) {
        QCOMPARE(accessible(mark(exercise))->text(QAccessible::Name), exerciseName(exercise));
        const QList<Recorded> changes = eventsOf(mark(exercise), QAccessible::NameChanged);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().picture, '-');
        QCOMPARE(changes.first().name, exerciseName(exercise));
    }
}

// The new message is announced as the line's new name, and so is its clearing by the reset.
void TestAccessibility::resultLineReachesScreenReader()
{
    QLabel *result = control<QLabel>(m_form, "Label13");
    answerRight("12345");
    clickCheck(m_form);
    const QString &message = grade4;
    QCOMPARE(result->text(), message);
    QList<Recorded> changes = eventsOf(result, QAccessible::NameChanged);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().name, message);
    QCOMPARE(accessible(result)->text(QAccessible::Name), message);

    events.clear();
    clickReset(m_form);
    changes = eventsOf(result, QAccessible::NameChanged);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().name, QString());
}

void TestAccessibility::fieldsCarryTheirSamples_data()
{
    QTest::addColumn<int>("exercise");
    for (int exercise = 1; exercise <= 7; ++exercise)
        QTest::newRow(qPrintable(exercises.at(exercise - 1).field)) << exercise;
}

// The sample a field works from is its description, from the start and after a check and a
// reset; the fields of exercises 3 and 5 hold their text to work on themselves.
void TestAccessibility::fieldsCarryTheirSamples()
{
    QFETCH(int, exercise);
    auto *field = fieldOf(m_form, exercise);
    const QString &sample = exercises.at(exercise - 1).sample;
    const QString expected = sample.isEmpty() ? QString() : control<QLabel>(m_form, sample)->text();
    QVERIFY(sample.isEmpty() || !expected.isEmpty());
    QAccessibleInterface *iface = accessible(field);
    QCOMPARE(iface->text(QAccessible::Description), expected);
    if (sample.isEmpty())
        QVERIFY(!iface->textInterface()
                         ->text(0, iface->textInterface()->characterCount())
                         .isEmpty());
    clickCheck(m_form);
    QCOMPARE(iface->text(QAccessible::Description), expected);
    clickReset(m_form);
    QCOMPARE(iface->text(QAccessible::Description), expected);
}

void TestAccessibility::checkIsAnnounced_data()
{
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<QString>("said");
    QTest::newRow("none") << QByteArray()
                          << QStringLiteral("Ты не выполнил задания. Попробуй еще. Неверно: "
                                            "задания 1, 2, 3, 4, 5, 6, 7.");
    // Exercise 5 is judged last (Edit7, Image7) and still comes in its place.
    QTest::newRow("1246")
            << QByteArray("1246")
            << QStringLiteral("Ты выполнил только половину заданий. Оценка - 3. Попробуй еще. "
                              "Неверно: задания 3, 5, 7.");
    QTest::newRow("all but 5")
            << QByteArray("123467")
            << QStringLiteral(
                       "Хорошо! Ты почти справился с заданиями. Оценка - 4. Неверно: задание 5.");
    QTest::newRow("all but 3")
            << QByteArray("124567")
            << QStringLiteral(
                       "Хорошо! Ты почти справился с заданиями. Оценка - 4. Неверно: задание 3.");
    QTest::newRow("all") << QByteArray("1234567")
                         << QStringLiteral("Молодец! Ты выполнил все задания. Оценка - 5.");
}

// One announcement per check, after every mark and the result line have changed, so that
// a screen reader that reads them on hearing it finds them done.
void TestAccessibility::checkIsAnnounced()
{
    QFETCH(QByteArray, right);
    QFETCH(QString, said);
    answerRight(right.constData());
    const int windows = QApplication::topLevelWidgets().size();
    const int widgets = m_form->findChildren<QWidget *>().size();
    events.clear();
    clickCheck(m_form);
    const QList<Recorded> said1 = announcements();
    QCOMPARE(said1.size(), 1);
    QCOMPARE(said1.first().name, said);
    QVERIFY(said.startsWith(control<QLabel>(m_form, "Label13")->text() + u'.'));
    QCOMPARE(events.last().type, QAccessible::ObjectShow);
    QCOMPARE(events.last().role, QAccessible::Notification);
    // Nothing is shown for it: no window, no control.
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QCOMPARE(m_form->findChildren<QWidget *>().size(), widgets);

    // A second check, with Space on the button the click focused, says it all again, from
    // the same object, and leaves the focus where it was.
    auto *button = control<QPushButton>(m_form, "Button1");
    QCOMPARE(QApplication::focusWidget(), button);
    events.clear();
    QTest::keyClick(button, Qt::Key_Space);
    const QList<Recorded> said2 = announcements();
    QCOMPARE(said2.size(), 1);
    QCOMPARE(said2.first().name, said);
    QCOMPARE(said2.first().object, said1.first().object);
    QCOMPARE(QApplication::focusWidget(), button);
}

void TestAccessibility::resetIsAnnounced()
{
    answerRight("25");
    clickCheck(m_form);
    events.clear();
    clickReset(m_form);
    const QList<Recorded> said = announcements();
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.first().name, QStringLiteral("Задания снова как в начале."));
    QCOMPARE(events.last().type, QAccessible::ObjectShow);
    QCOMPARE(nameRead(accessible(said.first().object)), said.first().name);
}

// The announcement belongs to the window but is none of its controls: reviewing the
// window never comes across it, and it has no place on screen.
void TestAccessibility::announcementIsNoControl()
{
    clickCheck(m_form);
    const QList<Recorded> said = announcements();
    QCOMPARE(said.size(), 1);
    QAccessibleInterface *announcement = accessible(said.first().object);
    QCOMPARE(announcement->parent(), accessible(m_form));
    QVERIFY(announcement->rect().isEmpty());
    QList<QAccessibleInterface *> all;
    collect(accessible(m_form), all);
    QVERIFY(all.size() > 30);
    for (QAccessibleInterface *iface : all)
        QVERIFY2(iface->role() != QAccessible::Notification,
                 qPrintable(iface->text(QAccessible::Name)));
    QVERIFY(!all.contains(announcement));
    for (int i = 0; i < announcement->childCount(); ++i) {
        QVERIFY(!all.contains(announcement->child(i)));
        QVERIFY(announcement->child(i)->rect().isEmpty());
    }
    QVERIFY(!qobject_cast<QWidget *>(said.first().object));
}

// Orca brailles a notification's lines: its children that are labels of nothing and
// whose text is not in its name, and speaks those that have a name after the notification's
// own label. So on Linux the text is in one line, a label with no name, that labels the
// notification from the notification's side alone; spoken once, brailled once.
void TestAccessibility::announcementHasItsLine()
{
#ifdef Q_OS_WIN
    QSKIP("on Windows the notification event carries the text");
#endif
    answerRight("25");
    clickCheck(m_form);
    clickReset(m_form);
    const QList<Recorded> said = announcements();
    QCOMPARE(said.size(), 2);
    QCOMPARE(said.last().object, said.first().object);
    QAccessibleInterface *announcement = accessible(said.first().object);
    QCOMPARE(announcement->text(QAccessible::Name), QString());
    QCOMPARE(announcement->text(QAccessible::Description), QString());
    QCOMPARE(announcement->childCount(), 1);
    QAccessibleInterface *line = announcement->child(0);
    QVERIFY(line);
    QCOMPARE(line->role(), QAccessible::StaticText);
    QCOMPARE(line->parent(), announcement);
    QCOMPARE(announcement->indexOfChild(line), 0);
    QCOMPARE(line->childCount(), 0);
    QVERIFY(!line->state().invisible);
    QCOMPARE(line->text(QAccessible::Name), QString());
    QAccessibleTextInterface *text = line->textInterface();
    QVERIFY(text);
    const QString reset = QStringLiteral("Задания снова как в начале.");
    QCOMPARE(text->characterCount(), reset.size());
    QCOMPARE(text->text(0, text->characterCount()), reset);
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("Задания"));
    QCOMPARE(start, 0);
    QCOMPARE(end, 7);
    const auto labels = announcement->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first, line);
    QVERIFY(announcement->relations(QAccessible::Labelled).isEmpty());
    QVERIFY(line->relations().isEmpty());
}

// Without a screen reader no announcement is made, and nothing is made for one.
void TestAccessibility::nothingAnnouncedWithoutScreenReader()
{
    QPlatformAccessibility *platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
    const int objects = m_form->findChildren<QObject *>().size();
    platform->setActive(false);
    clickCheck(m_form);
    clickReset(m_form);
    platform->setActive(true);
    QCOMPARE(m_form->findChildren<QObject *>().size(), objects);
    QVERIFY(announcements().isEmpty());
    clickCheck(m_form);
    QCOMPARE(announcements().size(), 1);
    // The notification, and on Linux its line.
#ifdef Q_OS_WIN
    QCOMPARE(m_form->findChildren<QObject *>().size(), objects + 1);
#else
    QCOMPARE(m_form->findChildren<QObject *>().size(), objects + 2);
#endif
}

namespace {

// Where a field draws its caret, on the screen: in the middle of its cursor rectangle.
int caretOnScreen(QLineEdit *field)
{
    struct Field : QLineEdit
    {
        using QLineEdit::cursorRect;
    };
    const QRect cursor = (field->*(&Field::cursorRect))();
    return field->mapToGlobal(cursor.center()).x();
}

} // namespace

void TestAccessibility::fieldCharactersWhereShown_data()
{
    const QString latin = QStringLiteral("No bees, no honey; no work, no money. ").repeated(4);
    const QString cyrillic = QStringLiteral("Без труда не выловишь и рыбку из пруда. ").repeated(4);
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::newRow("Latin, short") << QStringLiteral("No bees") << 7;
    QTest::newRow("Cyrillic, short, caret inside") << QStringLiteral("Без труда") << 3;
    QTest::newRow("Latin, scrolled to the end") << latin << int(latin.size());
    QTest::newRow("Cyrillic, scrolled to the end") << cyrillic << int(cyrillic.size());
    QTest::newRow("Latin, scrolled back to the start") << latin << 0;
    QTest::newRow("Cyrillic, scrolled, caret inside") << cyrillic << 70;
}

// A text wider than the field scrolls: the characters at the caret are where the field
// draws them, inside its box, and pointing there finds them again. Each text is first
// shown to its end, so that the field has scrolled before the caret moves back.
void TestAccessibility::fieldCharactersWhereShown()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    auto *field = control<QLineEdit>(m_form, "Edit1");
    field->setFocus();
    field->setText(text);
    // The field scrolls to its caret as it paints.
    field->end(false);
    field->repaint();
    field->setCursorPosition(caret);
    field->repaint();
    QAccessibleTextInterface *textIface = accessible(field)->textInterface();
    QVERIFY(textIface);
    QCOMPARE(textIface->cursorPosition(), caret);

    const QRect box(field->mapToGlobal(QPoint(0, 0)), field->size());
    const int caretX = caretOnScreen(field);
    QVERIFY2(box.contains(caretX, box.center().y()), "the field draws its caret outside itself");
    struct Side
    {
        int offset;
        bool caretOnLeft;
    };
    for (const Side side : {Side{caret, true}, Side{caret - 1, false}}) {
        if (side.offset < 0 || side.offset >= text.size())
            continue;
        const QRect ch = textIface->characterRect(side.offset);
        const QByteArray where =
                QStringLiteral("character %1 at %2,%3 %4x%5, the field at %6..%7, its caret at %8")
                        .arg(side.offset)
                        .arg(ch.x())
                        .arg(ch.y())
                        .arg(ch.width())
                        .arg(ch.height())
                        .arg(box.left())
                        .arg(box.right())
                        .arg(caretX)
                        .toUtf8();
        QVERIFY2(ch.width() > 0 && ch.height() > 0, where.constData());
        const int edge = side.caretOnLeft ? ch.left() : ch.left() + ch.width();
        QVERIFY2(qAbs(edge - caretX) <= 1, where.constData());
        QVERIFY2(box.contains(ch.center()), where.constData());
        // Nearer its left edge than its right, a point in the character is before it.
        QCOMPARE(textIface->offsetAtPoint(QPoint(ch.left() + ch.width() / 4, ch.center().y())),
                 side.offset);
    }
}

void TestAccessibility::endOfTextIsTheCaret_data()
{
    const QString latin = QStringLiteral("No bees, no honey; no work, no money. ").repeated(4);
    const QString cyrillic = QStringLiteral("Без труда не выловишь и рыбку из пруда. ").repeated(4);
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("emptied"); // before typing
    QTest::addColumn<QString>("typed"); // at the end; a line feed is Enter
    QTest::newRow("field, empty") << "Edit1" << true << QString();
    QTest::newRow("field, Latin") << "Edit1" << true << QStringLiteral("No bees");
    QTest::newRow("field, Cyrillic") << "Edit1" << true << QStringLiteral("Без труда");
    QTest::newRow("field, Latin, scrolled") << "Edit1" << true << latin;
    QTest::newRow("field, Cyrillic, scrolled") << "Edit1" << true << cyrillic;
    QTest::newRow("prefilled field, typed on") << "Edit7" << false << QStringLiteral(" Ока");
    QTest::newRow("memo, as designed") << "Memo1" << false << QString();
    QTest::newRow("memo, empty") << "Memo1" << true << QString();
    QTest::newRow("memo, a short line") << "Memo1" << true << QStringLiteral("Без труда");
    QTest::newRow("memo, scrolled down")
            << "Memo1" << false
            << QStringLiteral("\nБез труда не выловишь\nи рыбку\nиз пруда.").repeated(3);
}

// Where the pupil types, after the last character (or in an empty box), the box asked for
// is the caret's own as drawn, a line high, inside the control however far it has
// scrolled: a magnifier that follows the caret asks for the box at the caret's offset.
void TestAccessibility::endOfTextIsTheCaret()
{
    QFETCH(QString, name);
    QFETCH(bool, emptied);
    QFETCH(QString, typed);
    TForm2 about;
    QWidget *control = m_form->findChild<QLineEdit *>(name);
    if (!control) {
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        control = ::control<QTextEdit>(&about, qPrintable(name));
    }
    control->setFocus();
    QTest::keyClick(control, Qt::Key_End);
    QTest::keyClick(control, Qt::Key_End, Qt::ControlModifier);
    if (emptied) {
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(control, Qt::Key_Delete);
    }
    const QStringList lines = typed.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(control, Qt::Key_Return);
        typeText(control, lines.at(i));
    }
    // A field scrolls to its caret as it paints.
    control->repaint();

    QAccessibleTextInterface *text = accessible(control)->textInterface();
    QVERIFY(text);
    const int count = text->characterCount();
    QCOMPARE(text->cursorPosition(), count);
    QVERIFY(typed.isEmpty() || text->text(0, count).endsWith(lines.last()));
    QCOMPARE(count == 0, emptied && typed.isEmpty());

    // The caret as the control draws it, on the screen, and what of the control shows.
    QRect caret;
    QRect shown;
    if (auto *field = qobject_cast<QLineEdit *>(control)) {
        struct Field : QLineEdit
        {
            using QLineEdit::cursorRect;
        };
        const QRect cursor = (field->*(&Field::cursorRect))();
        // The field's cursor rectangle reaches round the caret, drawn a line high.
        caret = QRect(caretOnScreen(field), field->mapToGlobal(cursor.topLeft()).y(), 1,
                      cursor.height());
        shown = QRect(field->mapToGlobal(QPoint(0, 0)), field->size());
    } else {
        auto *box = static_cast<QTextEdit *>(control);
        const QRect cursor = box->cursorRect();
        caret = QRect(box->viewport()->mapToGlobal(cursor.topLeft()), cursor.size());
        shown = QRect(box->viewport()->mapToGlobal(QPoint(0, 0)), box->viewport()->size());
    }
    const QRect box = text->characterRect(count);
    const QByteArray where = QStringLiteral("the box after %1 characters at %2,%3 %4x%5, the caret "
                                            "at %6,%7 %8x%9, the control shows %10,%11 %12x%13")
                                     .arg(count)
                                     .arg(box.x())
                                     .arg(box.y())
                                     .arg(box.width())
                                     .arg(box.height())
                                     .arg(caret.x())
                                     .arg(caret.y())
                                     .arg(caret.width())
                                     .arg(caret.height())
                                     .arg(shown.x())
                                     .arg(shown.y())
                                     .arg(shown.width())
                                     .arg(shown.height())
                                     .toUtf8();
    QVERIFY2(shown.contains(caret.center()), where.constData());
    QVERIFY2(qAbs(box.left() - caret.left()) <= 1, where.constData());
    QVERIFY2(qAbs(box.top() - caret.top()) <= 1, where.constData());
    QVERIFY2(qAbs(box.height() - caret.height()) <= 1, where.constData());
    QVERIFY2(box.width() >= 1 && box.width() <= caret.width() + 1, where.constData());
}

void TestAccessibility::wordsAreTheCaretsSteps_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("words"); // as Ctrl+Right steps over them from Home, '|' between
    QTest::newRow("hyphen, space, «ё»")
            << QStringLiteral("кто-то пришёл") << QStringLiteral("кто|-|то |пришёл");
    QTest::newRow("digits and signs")
            << QStringLiteral("27+83-5*4=90") << QStringLiteral("27|+|83|-|5|*|4|=|90");
    QTest::newRow("brackets, decimal commas, signs side by side")
            << QStringLiteral("(12,5+45,5)*45/10*25%=65,25")
            << QStringLiteral("(|12|,|5|+|45|,|5|)*|45|/|10|*|25|%=|65|,|25");
    QTest::newRow("one word") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("empty") << QString() << QString();
}

// A screen reader says the word at the caret after Ctrl+Right and Ctrl+Left: the word is
// the one the caret has just stepped onto, from the caret to the next step, by the field's
// own steps.
void TestAccessibility::wordsAreTheCaretsSteps()
{
    QFETCH(QString, typed);
    QFETCH(QString, words);
    auto *field = control<QLineEdit>(m_form, "Edit1");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    typeText(field, typed);
    QCOMPARE(field->text(), typed);
    QAccessibleTextInterface *text = accessible(field)->textInterface();
    QVERIFY(text);

    // The caret's steps from Home to the end.
    QTest::keyClick(field, Qt::Key_Home);
    QList<int> stops{field->cursorPosition()};
    QCOMPARE(stops.first(), 0);
    for (int step = 0; step <= typed.size() && stops.last() < typed.size(); ++step) {
        QTest::keyClick(field, Qt::Key_Right, Qt::ControlModifier);
        QVERIFY2(field->cursorPosition() > stops.last(), "Ctrl+Right did not move the caret");
        stops.append(field->cursorPosition());
    }
    QCOMPARE(stops.last(), int(typed.size()));
    QStringList stepped;
    for (int i = 0; i + 1 < stops.size(); ++i)
        stepped.append(typed.mid(stops.at(i), stops.at(i + 1) - stops.at(i)));
    QCOMPARE(stepped, words.split(u'|', Qt::SkipEmptyParts));

    // The word at the caret after each step, forward and back, and its neighbours.
    struct Word
    {
        QString text;
        int start = -1;
        int end = -1;
    };
    using Ask = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int *,
                                                      int *) const;
    const auto ask = [text](Ask asked, int offset) {
        Word word;
        word.text = (text->*asked)(offset, QAccessible::WordBoundary, &word.start, &word.end);
        return word;
    };
    const auto wordAtStop = [&](int i) {
        // The end of the text is a word of its own, empty; there is none past either end.
        if (i < 0 || i >= stops.size())
            return Word();
        const int end = i + 1 < stops.size() ? stops.at(i + 1) : stops.at(i);
        return Word{typed.mid(stops.at(i), end - stops.at(i)), stops.at(i), end};
    };
    const auto compare = [](const Word &actual, const Word &expected, const char *asked,
                            int offset) {
        const QByteArray where = QStringLiteral("%1 %2: «%3» [%4, %5), expected «%6» [%7, %8)")
                                         .arg(QLatin1String(asked))
                                         .arg(offset)
                                         .arg(actual.text)
                                         .arg(actual.start)
                                         .arg(actual.end)
                                         .arg(expected.text)
                                         .arg(expected.start)
                                         .arg(expected.end)
                                         .toUtf8();
        QVERIFY2(actual.text == expected.text && actual.start == expected.start
                         && actual.end == expected.end,
                 where.constData());
    };
    const auto checkAtCaret = [&](int i) {
        const int caret = field->cursorPosition();
        QCOMPARE(caret, stops.at(i));
        QCOMPARE(text->cursorPosition(), caret);
        compare(ask(&QAccessibleTextInterface::textAtOffset, caret), wordAtStop(i), "at", caret);
        compare(ask(&QAccessibleTextInterface::textAtOffset, -2), wordAtStop(i), "at caret", -2);
        compare(ask(&QAccessibleTextInterface::textBeforeOffset, caret), wordAtStop(i - 1),
                "before", caret);
        // After the last word there is none: the empty end is no word after it.
        compare(ask(&QAccessibleTextInterface::textAfterOffset, caret),
                i + 2 < stops.size() ? wordAtStop(i + 1) : Word(), "after", caret);
    };
    QTest::keyClick(field, Qt::Key_Home);
    for (int i = 0; i < stops.size(); ++i) {
        checkAtCaret(i);
        if (QTest::currentTestFailed())
            return;
        if (i + 1 < stops.size())
            QTest::keyClick(field, Qt::Key_Right, Qt::ControlModifier);
    }
    for (int i = int(stops.size()) - 1; i >= 0; --i) {
        checkAtCaret(i);
        if (QTest::currentTestFailed())
            return;
        if (i > 0)
            QTest::keyClick(field, Qt::Key_Left, Qt::ControlModifier);
    }

    // Inside a word, the word is the one whose step is the last before the offset.
    for (int i = 0; i + 1 < stops.size(); ++i)
        for (int offset = stops.at(i); offset < stops.at(i + 1); ++offset)
            compare(ask(&QAccessibleTextInterface::textAtOffset, offset), wordAtStop(i), "at",
                    offset);
    // Outside the text there is none; -1 is the end of the text.
    compare(ask(&QAccessibleTextInterface::textAtOffset, typed.size() + 1), Word(), "at",
            int(typed.size()) + 1);
    compare(ask(&QAccessibleTextInterface::textAtOffset, -1), wordAtStop(int(stops.size()) - 1),
            "at", -1);
}

void TestAccessibility::textAtTheEnd_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
    QTest::addColumn<bool>("empty"); // else the text's one line, whole
    const QStringList places{
            QStringLiteral("field"),
#ifndef Q_OS_WIN
            QStringLiteral("announcement"),
#endif
    };
    for (const QString &where : places) {
        const QByteArray row = where.toLatin1() + ", ";
        QTest::newRow(row + "character") << where << QAccessible::CharBoundary << true;
        QTest::newRow(row + "word") << where << QAccessible::WordBoundary << true;
        QTest::newRow(row + "sentence") << where << QAccessible::SentenceBoundary << true;
        QTest::newRow(row + "line") << where << QAccessible::LineBoundary << false;
        QTest::newRow(row + "paragraph") << where << QAccessible::ParagraphBoundary << false;
    }
}

// A screen reader asks for the piece of text at the end of a text, where the caret is after
// End: an answer comes, for every kind of piece (Qt 6.4's own never came for a word or a
// sentence, and the program froze).
void TestAccessibility::textAtTheEnd()
{
    QFETCH(QString, where);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(bool, empty);
    QAccessibleTextInterface *text = nullptr;
    if (where == QLatin1String("field")) {
        auto *field = control<QLineEdit>(m_form, "Edit1");
        field->setFocus();
        typeText(field, QStringLiteral("Два слова. Ещё одно"));
        text = accessible(field)->textInterface();
    } else {
        clickReset(m_form);
        const QList<Recorded> said = announcements();
        QCOMPARE(said.size(), 1);
        QAccessibleInterface *announcement = accessible(said.first().object);
        QCOMPARE(announcement->childCount(), 1);
        text = announcement->child(0)->textInterface();
    }
    QVERIFY(text);
    const int length = text->characterCount();
    QVERIFY(length > 0);
    int start = -1;
    int end = -1;
    const QString piece = text->textAtOffset(length, boundary, &start, &end);
    if (empty) {
        // An empty piece: at the end for a word and a sentence, as Qt's own is for a character
        // (nowhere, -1).
        QCOMPARE(piece, QString());
        QCOMPARE(end, start);
        if (boundary != QAccessible::CharBoundary)
            QCOMPARE(start, length);
    } else {
        QCOMPARE(piece, text->text(0, length));
        QCOMPARE(start, 0);
        QCOMPARE(end, length);
    }
}

void TestAccessibility::textBoxReadsAsQtsOwn_data()
{
    QTest::addColumn<int>("offset"); // -1: the end of the text
    QTest::newRow("first") << 0;
    QTest::newRow("in a word") << 5;
    QTest::newRow("a line's last space") << 27;
    QTest::newRow("a line's end") << 28;
    QTest::newRow("a line's first") << 29;
    QTest::newRow("a quote") << 84;
    QTest::newRow("last line") << 210;
    QTest::newRow("last character") << 220;
    QTest::newRow("end") << -1;
}

// What a screen reader reads of the About window's memo is what Qt's own interface for a
// text box tells, for the same text laid out alike: the texts around an offset at every
// boundary, the attributes, where characters are (relative to the box), states, selection.
// At the end of the text Qt's has an empty box, the memo the caret's.
void TestAccessibility::textBoxReadsAsQtsOwn()
{
    QFETCH(int, offset);
    TForm2 about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto *memo = control<QTextEdit>(&about, "Memo1");
    QTextEdit *qts = m_qtsTextBox;
    qts->setDocument(memo->document()->clone(qts));
    qts->setFont(memo->font());
    qts->setFrameStyle(memo->frameStyle());
    qts->setVerticalScrollBarPolicy(memo->verticalScrollBarPolicy());
    qts->setHorizontalScrollBarPolicy(memo->horizontalScrollBarPolicy());
    qts->resize(memo->size());
    m_qtsWindow->resize(about.size());
    m_qtsWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_qtsWindow.get()));
    QCOMPARE(qts->viewport()->size(), memo->viewport()->size());

    QAccessibleInterface *ours = accessible(memo);
    QAccessibleInterface *theirs = accessible(qts);
    QVERIFY(ours != theirs);
    QCOMPARE(ours->role(), theirs->role());
    // Which of the two has the focus is no matter here.
    const auto unfocused = [](QAccessible::State state) {
        state.focused = state.active = false;
        return state;
    };
    QCOMPARE(unfocused(ours->state()), unfocused(theirs->state()));
    QCOMPARE(ours->text(QAccessible::Value), theirs->text(QAccessible::Value));
    QAccessibleTextInterface *text = ours->textInterface();
    QAccessibleTextInterface *qtsText = theirs->textInterface();
    QVERIFY(text && qtsText && ours->editableTextInterface());
    const int count = text->characterCount();
    QCOMPARE(count, qtsText->characterCount());
    QCOMPARE(count, memo->toPlainText().size());
    QCOMPARE(text->text(0, count), qtsText->text(0, count));
    if (offset < 0)
        offset = count;
    QVERIFY(offset <= count);

    using Boundary = QAccessible::TextBoundaryType;
    for (const Boundary boundary :
         {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
          QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
        using Ask = QString (QAccessibleTextInterface::*)(int, Boundary, int *, int *) const;
        for (const Ask ask : {Ask(&QAccessibleTextInterface::textAtOffset),
                              Ask(&QAccessibleTextInterface::textBeforeOffset),
                              Ask(&QAccessibleTextInterface::textAfterOffset)}) {
            int start = -1, end = -1, qtsStart = -1, qtsEnd = -1;
            // Before the first unit both ask the text for an offset of -1, which Qt warns of.
            qtsText->textAtOffset(offset, boundary, &qtsStart, &qtsEnd);
            if (qtsStart == 0 && ask == Ask(&QAccessibleTextInterface::textBeforeOffset))
                continue;
            const QString said = (text->*ask)(offset, boundary, &start, &end);
            QCOMPARE(said, (qtsText->*ask)(offset, boundary, &qtsStart, &qtsEnd));
            QCOMPARE(start, qtsStart);
            QCOMPARE(end, qtsEnd);
        }
    }
    int start = -1, end = -1, qtsStart = -1, qtsEnd = -1;
    QCOMPARE(text->attributes(offset, &start, &end),
             qtsText->attributes(offset, &qtsStart, &qtsEnd));
    QCOMPARE(start, qtsStart);
    QCOMPARE(end, qtsEnd);
    QVERIFY(text->attributes(offset, &start, &end).startsWith(QLatin1String("font-family:")));

    const QPoint origin = memo->viewport()->mapToGlobal(QPoint(0, 0));
    const QPoint qtsOrigin = qts->viewport()->mapToGlobal(QPoint(0, 0));
    const QRect qtsBox = qtsText->characterRect(offset);
    if (offset < count) {
        // A line break has no width, every other character has a box.
        QCOMPARE(qtsBox.isEmpty(), memo->toPlainText().at(offset) == u'\n');
        QCOMPARE(text->characterRect(offset).translated(-origin), qtsBox.translated(-qtsOrigin));
        const QPoint inside = qtsBox.center() - qtsOrigin;
        QCOMPARE(text->offsetAtPoint(origin + inside), qtsText->offsetAtPoint(qtsOrigin + inside));
    } else {
        QCOMPARE(qtsBox.size(), QSize(0, 0));
        QVERIFY(!text->characterRect(offset).isEmpty());
    }

    const int to = qMin(offset + 7, count);
    text->setSelection(0, offset, to);
    qtsText->setSelection(0, offset, to);
    QCOMPARE(text->selectionCount(), qtsText->selectionCount());
    text->selection(0, &start, &end);
    qtsText->selection(0, &qtsStart, &qtsEnd);
    QCOMPARE(start, qtsStart);
    QCOMPARE(end, qtsEnd);
    QCOMPARE(memo->textCursor().selectedText(), qts->textCursor().selectedText());
    QCOMPARE(text->cursorPosition(), qtsText->cursorPosition());
    m_qtsWindow->hide();
}

void TestAccessibility::focusIsToldFirst_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("typed"); // into the field before, by the mouse and keys
    QTest::newRow("into Edit6") << "Edit5" << int(Qt::Key_Tab) << "Edit6" << QString();
    QTest::newRow("Edit6 to Edit7") << "Edit6" << int(Qt::Key_Tab) << "Edit7" << QString();
    QTest::newRow("back into Edit6") << "Edit7" << int(Qt::Key_Backtab) << "Edit6" << QString();
    QTest::newRow("into typed Edit2")
            << "Button2" << int(Qt::Key_Tab) << "Edit2" << QStringLiteral("No bees");
}

// Tab into a field that holds text: the screen reader is told of the focus, and nothing
// of the selection and caret moves that the field makes on taking it, which the screen
// reader reads as it hears of the focus; nor of the selection the field left behind drops.
// The fields select and deselect as Qt's do.
void TestAccessibility::focusIsToldFirst()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QFETCH(QString, typed);
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    auto *field = control<QLineEdit>(m_form, qPrintable(to));
    if (!typed.isEmpty())
        typeInto(field, typed);
    QWidget *left = control<QWidget>(m_form, qPrintable(from));
    left->setFocus(Qt::TabFocusReason); // as if Tab had brought it there
    auto *leftField = qobject_cast<QLineEdit *>(left);
    QCOMPARE(leftField && !leftField->text().isEmpty(), leftField && leftField->hasSelectedText());
    events.clear();

    QTest::keyClick(left, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), field);
    QVERIFY(!field->text().isEmpty());
    QCOMPARE(field->selectedText(), field->text());
    QVERIFY(!leftField || !leftField->hasSelectedText());

    QList<QAccessible::Event> toldOfField;
    for (const Recorded &event : events) {
        if (event.object == left)
            QVERIFY2(event.type != QAccessible::TextSelectionChanged,
                     "the field left behind told of");
        if (event.object == field)
            toldOfField.append(event.type);
    }
    QCOMPARE(toldOfField.count(QAccessible::Focus), 1);
    QVERIFY(!toldOfField.contains(QAccessible::TextSelectionChanged));
    QVERIFY(!toldOfField.contains(QAccessible::TextCaretMoved));
    QAccessibleTextInterface *text = accessible(field)->textInterface();
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, field->text().size());
    QCOMPARE(text->cursorPosition(), end);
}

// A field without the focus says nothing of its selection: not when the focus leaves it,
// nor when the reset empties it (which goes by selecting its text). That it was emptied is
// told.
void TestAccessibility::selectionsOffTheFocusAreNotTold()
{
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    answerRight("1");
    auto *field = control<QLineEdit>(m_form, "Edit1");
    control<QPushButton>(m_form, "Button1")->setFocus();
    field->setFocus(Qt::TabFocusReason);
    QVERIFY(field->hasSelectedText());
    events.clear();
    clickReset(m_form);
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(m_form, "Button2"));
    QVERIFY(field->text().isEmpty());
    QVERIFY(eventsOf(field, QAccessible::TextSelectionChanged).isEmpty());
    QCOMPARE(eventsOf(field, QAccessible::TextRemoved).size(), 1);
    QCOMPARE(eventsOf(control<QPushButton>(m_form, "Button2"), QAccessible::Focus).size(), 1);
}

void TestAccessibility::menuItemReadsAsQtsOwn_data()
{
    QTest::addColumn<QString>("text"); // null: the layout's own
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("the layout's") << QString() << true << false << QString();
    QTest::newRow("mnemonic") << QStringLiteral("О про&грамме") << true << false << QString();
    QTest::newRow("ampersands") << QStringLiteral("&&О && про&грамме") << true << false
                                << QString();
    QTest::newRow("shortcut") << QStringLiteral("О про&грамме") << true << false
                              << QStringLiteral("F1");
    QTest::newRow("disabled") << QString() << false << false << QString();
    QTest::newRow("checked") << QString() << true << true << QString();
}

// What a screen reader reads of «О программе» in the menu bar is what Qt's own interface
// for a menu bar's item tells, for an item alike: role, name, accelerator, states, place on
// the bar, actions and their names, parent and children.
void TestAccessibility::menuItemReadsAsQtsOwn()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, checkable);
    QFETCH(QString, shortcut);
    auto *bar = control<QMenuBar>(m_form, "MainMenu1");
    auto *item = m_form->findChild<QAction *>(QStringLiteral("MenuItem1"));
    QVERIFY(item);
    QAction *qts = m_qtsMenuItem;
    auto *qtsBar = qobject_cast<QMenuBar *>(qts->associatedObjects().value(0));
    QVERIFY(qtsBar);
    for (QAction *action : {item, qts}) {
        if (!text.isNull())
            action->setText(text);
        action->setEnabled(enabled);
        action->setCheckable(checkable);
        action->setChecked(checkable);
        action->setShortcut(QKeySequence(shortcut));
    }
    qts->setText(item->text());
    qtsBar->setFont(bar->font());
    m_qtsMenuWindow->resize(m_form->size());
    qtsBar->setGeometry(bar->geometry());
    m_qtsMenuWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_qtsMenuWindow.get()));
    QCOMPARE(qtsBar->actionGeometry(qts), bar->actionGeometry(item));

    QAccessibleInterface *ours = accessible(bar)->child(0);
    QAccessibleInterface *theirs = accessible(qtsBar)->child(0);
    QVERIFY(ours && theirs && ours != theirs);
    QCOMPARE(ours, accessible(item));
    QCOMPARE(theirs, accessible(qts));
    QVERIFY(ours->isValid());
    QCOMPARE(ours->object(), item);
    QCOMPARE(ours->window(), m_form->windowHandle());
    QCOMPARE(ours->role(), theirs->role());
    QCOMPARE(ours->state(), theirs->state());
    for (const QAccessible::Text t :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help,
          QAccessible::Accelerator})
        QCOMPARE(ours->text(t), theirs->text(t));
    QCOMPARE(ours->rect().translated(-bar->mapToGlobal(QPoint(0, 0))),
             theirs->rect().translated(-qtsBar->mapToGlobal(QPoint(0, 0))));
    QCOMPARE(ours->parent(), accessible(bar));
    QCOMPARE(ours->parent()->indexOfChild(ours), 0);
    QCOMPARE(ours->childCount(), theirs->childCount());
    QCOMPARE(ours->child(0), nullptr);
    QCOMPARE(ours->childAt(ours->rect().center().x(), ours->rect().center().y()), nullptr);
    QCOMPARE(ours->relations(), theirs->relations());
    QCOMPARE(bool(ours->textInterface()), bool(theirs->textInterface()));
    QCOMPARE(bool(ours->valueInterface()), bool(theirs->valueInterface()));

    QAccessibleActionInterface *action = ours->actionInterface();
    QAccessibleActionInterface *qtsAction = theirs->actionInterface();
    QVERIFY(action && qtsAction);
    QCOMPARE(action->actionNames(), qtsAction->actionNames());
    QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    for (const QString &name : action->actionNames()) {
        QCOMPARE(action->localizedActionName(name), qtsAction->localizedActionName(name));
        QCOMPARE(action->localizedActionDescription(name),
                 qtsAction->localizedActionDescription(name));
        QCOMPARE(action->keyBindingsForAction(name), qtsAction->keyBindingsForAction(name));
    }
    m_qtsMenuWindow->hide();
}

void TestAccessibility::actionsReturnAtOnce_data()
{
    QTest::addColumn<QString>("name");
    // The menu bar too narrow for its item first, which puts it into the bar's overflow menu
    // too, where it stays, as with a wide font before the window's first layout.
    QTest::addColumn<bool>("narrowBar");
    QTest::addColumn<bool>("checkedBefore"); // the result line shows a grade before
    QTest::addColumn<QString>("result"); // what the result line then shows
    QTest::addColumn<QString>("said"); // what is announced, after the call
    const QString wrong = QStringLiteral(". Неверно: задания 1, 2, 3, 4, 5, 6, 7.");
    QTest::newRow("О программе") << QStringLiteral("MenuItem1") << false << false << QString()
                                 << QString();
    QTest::newRow("О программе, once overflowed")
            << QStringLiteral("MenuItem1") << true << false << QString() << QString();
    QTest::newRow("Проверить") << QStringLiteral("Button1") << false << false << gradeBelow3
                               << gradeBelow3 + wrong;
    QTest::newRow("Сброс") << QStringLiteral("Button2") << false << true << QString()
                           << QStringLiteral("Задания снова как в начале.");
}

// Pressed through the accessibility interface, as AT-SPI's DoAction and UI Automation's
// Invoke press it, the menu item and the buttons do their command only after the call has
// returned: the caller waits for no event loop, not even the About window's, which runs for as
// long as the window is open. Then the command is done as a click does it: the About window
// is open and modal, with its menu command waiting; the check's result and the reset are
// shown and announced.
void TestAccessibility::actionsReturnAtOnce()
{
    QFETCH(QString, name);
    QFETCH(bool, narrowBar);
    QFETCH(bool, checkedBefore);
    QFETCH(QString, result);
    QFETCH(QString, said);
    if (narrowBar) {
        auto *bar = control<QMenuBar>(m_form, "MainMenu1");
        const QSize size = bar->size();
        bar->resize(10, size.height());
        bar->resize(size);
        QCOMPARE(m_form->findChild<QAction *>(name)->associatedObjects().size(), 2);
    }
    TForm2 about;
    Form2 = &about;
    const auto noAbout = qScopeGuard([] { Form2 = nullptr; });
    auto *line = control<QLabel>(m_form, "Label13");
    if (checkedBefore)
        clickCheck(m_form);
    const QString before = line->text();
    QObject *object = m_form->findChild<QObject *>(name);
    QVERIFY(object);
    // Found as a screen reader finds it, down the window's tree: a menu bar's item has its
    // interface once the bar is asked for its children.
    QList<QAccessibleInterface *> tree;
    collect(accessible(m_form), tree);
    const auto found = std::find_if(tree.cbegin(), tree.cend(),
                                    [&](QAccessibleInterface *i) { return i->object() == object; });
    QVERIFY(found != tree.cend());
    QAccessibleActionInterface *action = (*found)->actionInterface();
    QVERIFY(action);
    const bool opensAbout = name == QLatin1String("MenuItem1");

    // Connected after the layout's own connection, so it runs once the menu command is done.
    bool commandReturned = false;
    if (opensAbout)
        connect(qobject_cast<QAction *>(object), &QAction::triggered, this,
                [&] { commandReturned = true; });
    // Posted before the call: runs inside it only if an event loop runs there. It ends the
    // About window's, if that is the one, so that the call returns and the test fails.
    bool inside = true;
    bool loopInside = false;
    QTimer::singleShot(0, this, [&] {
        if (!inside)
            return;
        loopInside = true;
        about.hide();
    });
    events.clear();
    action->doAction(QAccessibleActionInterface::pressAction());
    inside = false;
    QVERIFY2(!loopInside, "an event loop ran inside the call");
    QVERIFY(!about.isVisible());
    QCOMPARE(line->text(), before);
    QVERIFY(announcements().isEmpty());

    // Then, in the event loop: the About window open, modal, its command waiting for it.
    bool seen = false;
    bool modal = false;
    bool commandWaiting = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!about.isVisible())
            return;
        seen = true;
        modal = about.windowModality() == Qt::ApplicationModal
                && QApplication::activeModalWidget() == &about;
        commandWaiting = !commandReturned;
        about.hide(); // never leave the test in the modal loop
    });
    poll.start(10);
    if (opensAbout) {
        QTRY_VERIFY(seen);
        QVERIFY(modal);
        QVERIFY(commandWaiting);
        QTRY_VERIFY(commandReturned);
    } else {
        QTRY_COMPARE(line->text(), result);
        QTRY_COMPARE(announcements().size(), 1);
        QCOMPARE(announcements().first().name, said);
        QVERIFY(!seen);
    }
    QCOMPARE(line->text(), result);
}

NABORIUM_TEST_MAIN_AFTER(TestAccessibility, makeQtsControls())
#include "tst_accessibility.moc"
