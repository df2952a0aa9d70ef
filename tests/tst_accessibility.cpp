// What a screen reader learns from the exercise window through Qt's accessibility layer:
// the fields' names and instruction labels, the marks' states as they are drawn, and the
// result line. Every accessibility event is recorded together with what the control said
// and showed at that moment.
#include "support.h"
#include "unit1.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

struct Recorded {
    QPointer<QObject> object;
    QAccessible::Event type;
    QString name;
    QString description;
    char picture; // markOf() of a mark area at the moment of the event, else 0
};

QList<Recorded> events;

void record(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface)
        return;
    auto *image = qobject_cast<TImage *>(event->object());
    events.append({event->object(), event->type(), iface->text(QAccessible::Name),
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

QString said(char mark)
{
    return mark == 'v' ? QStringLiteral("верно") : mark == 'x' ? QStringLiteral("неверно") : QString();
}

const char *const instructionLabels[] = {"Label1", "Label3", "Label5", "Label6",
                                         "Label12", "Label8", "Label10"};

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
    void buddiesChangeNothingVisible_data();
    void buddiesChangeNothingVisible();
    void marksSayNothingAtStart();
    void marksAfterCheck_data();
    void marksAfterCheck();
    void markEventsComeWithTheirPicture();
    void resetClearsMarks();
    void resultLineReachesScreenReader();

private:
    // Types the right answer into the fields of the exercises given by number ("146").
    void answerRight(const char *exercises);
    void click(const char *button) { QTest::mouseClick(control<QPushButton>(m_form, button), Qt::LeftButton); }
    TImage *mark(int exercise) { return control<TImage>(m_form, exerciseMarks[exercise - 1]); }
    QList<Recorded> eventsOf(QObject *object, QAccessible::Event type) const;

    TForm1 *m_form = nullptr;
};

void TestAccessibility::initTestCase()
{
    // Qt sends accessibility events only while assistive technology is listening.
    QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    platform->setActive(true);
    QAccessible::installUpdateHandler(record);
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

void TestAccessibility::answerRight(const char *exercises)
{
    for (const char *n = exercises; *n; ++n)
        typeInto(control<QLineEdit>(m_form, exerciseFields[*n - '1']), rightAnswers.at(*n - '1'));
}

QList<Recorded> TestAccessibility::eventsOf(QObject *object, QAccessible::Event type) const
{
    QList<Recorded> found;
    for (const Recorded &event : events)
        if (event.object == object && event.type == type)
            found.append(event);
    return found;
}

void TestAccessibility::fields_data()
{
    QTest::addColumn<int>("exercise");
    for (int exercise = 1; exercise <= 7; ++exercise)
        QTest::newRow(exerciseFields[exercise - 1]) << exercise;
}

// Named by the number on screen, not the control's, and labelled by the instruction.
void TestAccessibility::fields()
{
    QFETCH(int, exercise);
    auto *field = control<QLineEdit>(m_form, exerciseFields[exercise - 1]);
    auto *label = control<QLabel>(m_form, instructionLabels[exercise - 1]);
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
    for (const char *name : instructionLabels)
        QTest::newRow(name) << QString::fromLatin1(name);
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
    click("Button1");
    QCOMPARE(marksOf(m_form), marks);
    for (int exercise = 1; exercise <= 7; ++exercise) {
        QAccessibleInterface *iface = accessible(mark(exercise));
        QCOMPARE(iface->text(QAccessible::Name), exerciseName(exercise));
        QCOMPARE(iface->text(QAccessible::Description), said(marks.at(exercise - 1).toLatin1()));
    }
}

// Each change of the description is announced, and at that moment the picture already
// shows what the description says: blank first, then the mark.
void TestAccessibility::markEventsComeWithTheirPicture()
{
    answerRight("146");
    click("Button1");
    click("Button1"); // a second check blanks and marks again, and says so again
    const QString marks = QStringLiteral("vxxvxvx");
    QCOMPARE(marksOf(m_form), marks);
    for (int exercise = 1; exercise <= 7; ++exercise) {
        const QList<Recorded> changes = eventsOf(mark(exercise), QAccessible::DescriptionChanged);
        QCOMPARE(changes.size(), 4);
        for (int i = 0; i < changes.size(); ++i) {
            const char expected = i % 2 == 0 ? '-' : marks.at(exercise - 1).toLatin1();
            QCOMPARE(changes.at(i).picture, expected);
            QCOMPARE(changes.at(i).description, said(expected));
        }
    }
}

void TestAccessibility::resetClearsMarks()
{
    answerRight("25");
    click("Button1");
    events.clear();
    click("Button2");
    QCOMPARE(marksOf(m_form), QStringLiteral("-------"));
    for (int exercise = 1; exercise <= 7; ++exercise) {
        QCOMPARE(accessible(mark(exercise))->text(QAccessible::Description), QString());
        const QList<Recorded> changes = eventsOf(mark(exercise), QAccessible::DescriptionChanged);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().picture, '-');
    }
}

// The new message is announced as the line's new name, and so is its clearing by the reset.
void TestAccessibility::resultLineReachesScreenReader()
{
    QLabel *result = control<QLabel>(m_form, "Label13");
    answerRight("12345");
    click("Button1");
    const QString message = QStringLiteral("Хорошо! Ты почти справился с заданиями. Оценка - 4");
    QCOMPARE(result->text(), message);
    QList<Recorded> changes = eventsOf(result, QAccessible::NameChanged);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().name, message);
    QCOMPARE(accessible(result)->text(QAccessible::Name), message);

    events.clear();
    click("Button2");
    changes = eventsOf(result, QAccessible::NameChanged);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().name, QString());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
