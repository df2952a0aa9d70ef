// "Проверить" and "Сброс" driven as a pupil drives them: typing into the real fields
// and clicking the real buttons; marks are read back from their pixels.
#include "support.h"
#include "toolkit/application.h"
#include "unit1.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// The misspellings belong to the text: reset() compares it character by character with what the
// third field holds after a reset, so tidying the spelling here would fail that test.
const QString edit6Start = QStringLiteral("Наступлило утро. Прассснулся кот мурзик и началл "
                                          "умываться. Потом он сталл прасить у машеньки малако.");
const QString edit7Start =
        QStringLiteral("Самые длинные реки россии: обь, енисей, лена, амур, волга, дон. Самые "
                       "большие озера россии: байкал, онежское, чудское.");

// ANSWERS with the answer of one exercise, by its number on screen, replaced by TEXT.
QStringList with(QStringList answers, int exercise, const QString &text)
{
    // Exercises count from 1 and the list from 0, so exercise 7 goes to index 6. The list must
    // already hold that entry, because indexing does not lengthen it. The parameter is a copy, so
    // the caller's list stays as it was.
    answers[exercise - 1] = text;
    return answers;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function and each data row, so every
// run gets a form of its own and no typed text or mark carries over. The tests combine typing,
// checking and resetting, then compare marks, count, message and fields.
class TestChecking : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void check_data();
    void check();
    void checkingTwiceGivesTheSamePicture();
    void correctingOneAnswerChangesOnlyItsMark();
    void checkLeavesFieldsFocusAndSelection();
    void reset_data();
    void reset();
    void resetThenCheckEqualsCheckAtStart();
    void failureInsideCheckDoesTheRest();

private:
    void answer(const QStringList &answers) { typeAnswers(m_form, answers); }
    QList<QImage> bitmaps();
    QLabel *result() { return control<QLabel>(m_form, "Label13"); }
    QLineEdit *field(int exercise) { return fieldOf(m_form, exercise); }

    // Owned by the fixture and valid only between init() and cleanup(); the form has no parent
    // that would delete it.
    TForm1 *m_form = nullptr;
};

void TestChecking::init()
{
    m_form = new TForm1;
    m_form->show();
    // Typing and the focus comparison depend on an active window, so a window that does not become
    // active fails here and not later in a confusing place.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TestChecking::cleanup()
{
    delete m_form;
    m_form = nullptr;
    // The report handler is static and outlives a test. failureInsideCheckDoesTheRest() installs a
    // lambda that refers to its local list; putting the standard one back here also covers a test
    // that a failed comparison ended early.
    TApplication::setFailureReport(&TApplication::showFailureReport);
}

QList<QImage> TestChecking::bitmaps()
{
    QList<QImage> images;
    // The images follow the order of the exercises, so index 0 is the mark of exercise 1 and two
    // such lists can be compared entry by entry.
    for (const Exercise &exercise : exercises)
        images << control<TImage>(m_form, exercise.mark)->canvas().bitmap();
    return images;
}

void TestChecking::check_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("marks"); // per exercise on screen: v right, x wrong
    QTest::addColumn<int>("correct");
    QTest::addColumn<QString>("message");

    const QStringList none(7);
    QTest::newRow("as at start") << none << "xxxxxxx" << 0 << gradeBelow3;
    // One right answer at a time ties each field to its own mark. Two swapped marks would go
    // unnoticed in a row where all seven are right.
    QTest::newRow("1 alone") << rightFor("1") << "vxxxxxx" << 1 << gradeBelow3;
    QTest::newRow("2 alone") << rightFor("2") << "xvxxxxx" << 1 << gradeBelow3;
    QTest::newRow("3 alone") << rightFor("3") << "xxvxxxx" << 1 << gradeBelow3;
    QTest::newRow("4 alone") << rightFor("4") << "xxxvxxx" << 1 << gradeBelow3;
    QTest::newRow("5 alone") << rightFor("5") << "xxxxvxx" << 1 << gradeBelow3;
    QTest::newRow("6 alone") << rightFor("6") << "xxxxxvx" << 1 << gradeBelow3;
    QTest::newRow("7 alone") << rightFor("7") << "xxxxxxv" << 1 << gradeBelow3;

    // From here to "5 with yo" each row differs from a right answer in one small way and must
    // count as wrong: the comparison is exact in spaces, case, punctuation and spelling.
    QTest::newRow("2 with a trailing space")
            << with(none, 2, exercises[1].answer + QLatin1Char(' ')) << "xxxxxxx" << 0
            << gradeBelow3;
    QTest::newRow("2 in lower case")
            << with(none, 2, exercises[1].answer.toLower()) << "xxxxxxx" << 0 << gradeBelow3;
    QTest::newRow("4 with spaces around the signs")
            << with(none, 4, QStringLiteral("27 + 83 - 5 * 4 = 90")) << "xxxxxxx" << 0
            << gradeBelow3;
    QTest::newRow("4 as the bare result")
            << with(none, 4, QStringLiteral("90")) << "xxxxxxx" << 0 << gradeBelow3;
    QTest::newRow("4 with a full stop")
            << with(none, 4, QStringLiteral("27+83-5*4=90.")) << "xxxxxxx" << 0 << gradeBelow3;
    QTest::newRow("6 with decimal points")
            << with(none, 6, QStringLiteral("(12.5+45.5)*45/10*25%=65.25")) << "xxxxxxx" << 0
            << gradeBelow3;
    QTest::newRow("7 without spaces around the hyphen") << with(
            none, 7, QStringLiteral("A sound mind in a sound body. (В здоровом теле-здоровый дух)"))
                                                        << "xxxxxxx" << 0 << gradeBelow3;
    QTest::newRow("3 with a leading space") << with(none, 3, QLatin1Char(' ') + exercises[2].answer)
                                            << "xxxxxxx" << 0 << gradeBelow3;
    // replace() changes the string it is called on, so it works on a copy of the answer. The row
    // needs the replaced word to occur there; otherwise the text would stay right and earn a "v".
    QTest::newRow("5 with yo") << with(
            none, 5,
            QString(exercises[4].answer).replace(QStringLiteral("озера"), QStringLiteral("озёра")))
                               << "xxxxxxx" << 0 << gradeBelow3;

    // These rows stand on both sides of each grade boundary: 2 is below grade 3, 3 and 4 give
    // grade 3, 5 and 6 give grade 4, and 7 gives grade 5.
    QTest::newRow("2 right") << rightFor("12") << "vvxxxxx" << 2 << gradeBelow3;
    QTest::newRow("3 right") << rightFor("124") << "vvxvxxx" << 3 << grade3;
    QTest::newRow("4 right") << rightFor("3567") << "xxvxvvv" << 4 << grade3;
    QTest::newRow("5 right") << rightFor("13567") << "vxvxvvv" << 5 << grade4;
    QTest::newRow("6 right") << rightFor("123456") << "vvvvvvx" << 6 << grade4;
    QTest::newRow("7 right") << rightFor("1234567") << "vvvvvvv" << 7 << grade5;
}

void TestChecking::check()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, marks);
    QFETCH(int, correct);
    QFETCH(QString, message);

    answer(answers);
    clickCheck(m_form);

    QCOMPARE(marksOf(m_form), marks);
    QCOMPARE(K, correct);
    QCOMPARE(result()->text(), message);
    QCOMPARE(result()->palette().color(QPalette::WindowText), clGreen);
}

void TestChecking::checkingTwiceGivesTheSamePicture()
{
    answer(rightFor("246"));
    clickCheck(m_form);
    const QList<QImage> first = bitmaps();
    const QString message = result()->text();
    clickCheck(m_form);
    QCOMPARE(bitmaps(), first);
    QCOMPARE(result()->text(), message);
    // A count that was not started afresh would reach 6 on the second check, and the message would
    // change with it.
    QCOMPARE(K, 3);
}

void TestChecking::correctingOneAnswerChangesOnlyItsMark()
{
    answer(with(rightFor("1236"), 7, QStringLiteral("A sound mind")));
    clickCheck(m_form);
    QCOMPARE(marksOf(m_form), QStringLiteral("vvvxxvx"));
    const QList<QImage> before = bitmaps();

    // The fifth right answer also lifts the grade: 4 right gave grade 3, 5 give grade 4.
    typeInto(field(7), exercises[6].answer);
    clickCheck(m_form);
    QCOMPARE(marksOf(m_form), QStringLiteral("vvvxxvv"));
    const QList<QImage> after = bitmaps();
    // Indexes 0 to 5 are exercises 1 to 6; the seventh is left out because its mark has just
    // changed from wrong to right.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(after.at(i), before.at(i));
    QCOMPARE(result()->text(), grade4);
}

void TestChecking::checkLeavesFieldsFocusAndSelection()
{
    answer(with(rightFor("1"), 2, QStringLiteral("  no bees ")));
    QLineEdit *edit2 = field(2);
    QTest::mouseClick(edit2, Qt::LeftButton);
    // Selected after the click, which would clear a selection. Position 2 skips the two leading
    // spaces, so three characters give "no ". The outer spaces would also reveal a check that
    // trims the field.
    edit2->setSelection(2, 3);
    QStringList texts;
    for (int exercise = 1; exercise <= 7; ++exercise)
        texts << field(exercise)->text();

    // The button is pressed with the mouse, which may move the focus; judge by the keyboard too.
    edit2->setFocus();
    // click() sends no mouse events and so does not move the focus itself; a change of focus would
    // come from the check.
    control<QPushButton>(m_form, "Button1")->click();

    for (int exercise = 1; exercise <= 7; ++exercise)
        QCOMPARE(field(exercise)->text(), texts.at(exercise - 1));
    QCOMPARE(QApplication::focusWidget(), edit2);
    QCOMPARE(edit2->selectionStart(), 2);
    // QLineEdit::setText() drops the selection, so this catches even a check that writes the same
    // text back.
    QCOMPARE(edit2->selectedText(), QStringLiteral("no "));
}

void TestChecking::reset_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("checkFirst");
    QTest::newRow("before any check") << QStringList(7) << false;
    QTest::newRow("after a check") << rightFor("1246") << true;
    QTest::newRow("prefilled texts corrected") << rightFor("1234567") << true;
    QTest::newRow("prefilled texts deleted") << with(
            with(QStringList(7), 3, QString(QLatin1String(""))), 5, QString(QLatin1String("")))
                                             << true;
    // Without a check first, the reset has to clear typed text and draw the blanks with no earlier
    // marks to replace.
    QTest::newRow("typed, not checked") << rightFor("135") << false;
}

void TestChecking::reset()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, checkFirst);

    answer(answers);
    if (checkFirst)
        clickCheck(m_form);
    clickReset(m_form);

    QCOMPARE(K, 0);
    QCOMPARE(marksOf(m_form), QStringLiteral("-------"));
    // A "-" alone does not prove a blank was drawn: an area with no bitmap reads as "-" too, as
    // failureInsideCheckDoesTheRest() shows. Hence the separate look for a picture.
    for (const Exercise &exercise : exercises)
        QVERIFY(control<TImage>(m_form, exercise.mark)->hasPicture());
    for (int exercise : {1, 2, 4, 6, 7})
        QCOMPARE(field(exercise)->text(), QString());
    // Numbers on screen and control names differ: exercise 3 is Edit6 and exercise 5 is Edit7.
    // These two return to their starting texts while the other five become empty.
    QCOMPARE(field(3)->text(), edit6Start);
    QCOMPARE(field(5)->text(), edit7Start);
    QVERIFY(result()->text().isEmpty());

    // The reset restores what the layout showed at start.
    TForm1 fresh;
    QCOMPARE(field(3)->text(), control<QLineEdit>(&fresh, "Edit6")->text());
    QCOMPARE(field(5)->text(), control<QLineEdit>(&fresh, "Edit7")->text());
}

void TestChecking::resetThenCheckEqualsCheckAtStart()
{
    clickCheck(m_form);
    const QList<QImage> atStart = bitmaps();
    const QString messageAtStart = result()->text();

    // All seven right is the farthest state from the start, so a mark, text or count that survives
    // the reset shows in the comparison below.
    answer(rightFor("1234567"));
    clickCheck(m_form);
    clickReset(m_form);
    clickCheck(m_form);
    QCOMPARE(bitmaps(), atStart);
    QCOMPARE(result()->text(), messageAtStart);
    QCOMPARE(K, 0);
}

// A mark area without pixels fails to draw, and the check does the rest as ever: every other
// mark, the count and the grade; the failure is reported once it has ended.
void TestChecking::failureInsideCheckDoesTheRest()
{
    QStringList reported;
    TApplication::setFailureReport([&](const QString &text) {
        reported << text;
        return true;
    });
    control<TImage>(m_form, "Image4")->resize(0, 0);
    answer(rightFor("123456"));
    clickCheck(m_form);

    QCOMPARE(marksOf(m_form), QStringLiteral("vvv-vvx"));
    QVERIFY(control<TImage>(m_form, "Image4")->canvas().bitmap().isNull());
    // Exercise 4 was answered rightly and counts although its mark is missing: six right, hence
    // grade 4.
    QCOMPARE(K, 6);
    QCOMPARE(result()->text(), grade4);
    QCOMPARE(field(1)->text(), exercises[0].answer);
    // Pending events run first so that a report waiting in the event loop arrives. The comparison
    // with a list of one also demands that it came exactly once.
    QCoreApplication::processEvents();
    QCOMPARE(reported, QStringList{QStringLiteral("Рисование на этой картинке невозможно")});
}

NABORIUM_TEST_MAIN(TestChecking)
#include "tst_checking.moc"
