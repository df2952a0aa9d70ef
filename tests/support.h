// Small helpers shared by the widget tests: the exercises as the tests know them, reaching
// controls by name, typing and clicking as a pupil does, the grade messages, and reading a
// mark area back from its pixels.
#pragma once

#include "toolkit/accessiblefactory.h"
#include "toolkit/colors.h"
#include "toolkit/image.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// QTEST_MAIN, with our accessible interfaces installed before the first window, as the
// program's TApplication::Initialize installs them.
#define NABORIUM_TEST_MAIN(TestObject) NABORIUM_TEST_MAIN_AFTER(TestObject, )
// The same, with a statement run before the factory is installed.
#define NABORIUM_TEST_MAIN_AFTER(TestObject, before) \
    QTEST_MAIN_WRAPPER(TestObject, QApplication app(argc, argv); \
                       app.setAttribute(Qt::AA_Use96Dpi, true); before; \
                       useOwnAccessibleInterfaces();)

template<typename Control>
Control *control(QWidget *window, const QString &name)
{
    auto *found = window->findChild<Control *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

template<typename Control>
Control *control(QWidget *window, const char *name)
{
    return control<Control>(window, QString::fromLatin1(name));
}

// Types any text, one character (or surrogate pair) per key press, as a keyboard
// would deliver it; QTest::keyClicks knows only ASCII.
inline void typeText(QWidget *widget, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, length);
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, key, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, key, Qt::NoModifier);
        i += length - 1;
    }
}

// Replaces a field's text through the keyboard: select all, then type.
inline void typeInto(QLineEdit *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        typeText(field, text);
}

// '-' blank or never drawn, 'v' check mark, 'x' cross, '?' anything else.
inline char markOf(TImage *image)
{
    if (!image->hasPicture())
        return '-';
    const QImage bitmap = image->canvas().bitmap();
    bool green = false, red = false, other = false;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const QColor pixel = bitmap.pixelColor(x, y);
            if (pixel == clGreen)
                green = true;
            else if (pixel == clRed)
                red = true;
            else if (pixel != clInfoBk())
                other = true;
        }
    }
    if (other || (green && red))
        return '?';
    return green ? 'v' : red ? 'x' : '-';
}

// Lengths of the runs of device pixels of one colour along a row or a column.
inline QList<int> runs(const QImage &bitmap, QPoint from, QPoint step, const QColor &color)
{
    QList<int> found;
    int length = 0;
    for (QPoint p = from;; p += step) {
        const bool inside = bitmap.rect().contains(p);
        if (inside && bitmap.pixelColor(p) == color) {
            ++length;
        } else if (length > 0) {
            found << length;
            length = 0;
        }
        if (!inside)
            return found;
    }
}

// One exercise as the tests know it (tests/answers.txt): the controls the layout gives it
// and its right answer.
struct Exercise
{
    QString field;
    QString mark;
    QString instruction; // the label with the exercise's number and what to do
    QString sample; // the label the field works from, empty where the field holds its text
    QString answer; // exactly as the check wants it
};

// The exercises in the order they stand on the screen, 1 to 7, from tests/answers.txt, which
// the tests of the real binary read too.
inline QList<Exercise> readExercises()
{
    QFile file(QStringLiteral(NABORIUM_ANSWERS_FILE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", NABORIUM_ANSWERS_FILE);
    QList<Exercise> exercises;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList columns = line.split(QLatin1Char('\t'));
        if (columns.size() != 5)
            qFatal("%s: not five columns: %s", NABORIUM_ANSWERS_FILE, qPrintable(line));
        const QString sample = columns.at(3) == QLatin1String("-") ? QString() : columns.at(3);
        exercises.append({columns.at(0), columns.at(1), columns.at(2), sample, columns.at(4)});
    }
    if (exercises.size() != 7)
        qFatal("%s gives %d exercises, not 7", NABORIUM_ANSWERS_FILE, int(exercises.size()));
    return exercises;
}

inline const QList<Exercise> exercises = readExercises();

// exercise is the number on screen.
inline QLineEdit *fieldOf(QWidget *window, int exercise)
{
    return control<QLineEdit>(window, exercises.at(exercise - 1).field);
}

inline TImage *markAreaOf(QWidget *window, int exercise)
{
    return control<TImage>(window, exercises.at(exercise - 1).mark);
}

// One answer per exercise on screen, a null one leaving that field as it is: the right
// answers of the exercises given by number ("135" = 1, 3 and 5), the others null.
inline QStringList rightFor(const char *numbers)
{
    QStringList answers(7);
    for (const char *n = numbers; *n; ++n)
        answers[*n - '1'] = exercises.at(*n - '1').answer;
    return answers;
}

// Types each answer that is not null into its exercise's field.
inline void typeAnswers(QWidget *window, const QStringList &answers)
{
    for (int i = 0; i < answers.size(); ++i)
        if (!answers.at(i).isNull())
            typeInto(fieldOf(window, i + 1), answers.at(i));
}

// Clicks on «Проверить» and on «Сброс», with the mouse.
inline void clickCheck(QWidget *window)
{
    QTest::mouseClick(control<QPushButton>(window, "Button1"), Qt::LeftButton);
}

inline void clickReset(QWidget *window)
{
    QTest::mouseClick(control<QPushButton>(window, "Button2"), Qt::LeftButton);
}

// The result line after a check, by the number of right answers.
inline const QString gradeBelow3 = QStringLiteral("Ты не выполнил задания. Попробуй еще");
inline const QString grade3 =
        QStringLiteral("Ты выполнил только половину заданий. Оценка - 3. Попробуй еще");
inline const QString grade4 = QStringLiteral("Хорошо! Ты почти справился с заданиями. Оценка - 4");
inline const QString grade5 = QStringLiteral("Молодец! Ты выполнил все задания. Оценка - 5");

// The marks of exercises 1 to 7, as markOf() reads them.
inline QString marksOf(QWidget *window)
{
    QString marks;
    for (const Exercise &exercise : exercises)
        marks += QLatin1Char(markOf(control<TImage>(window, exercise.mark)));
    return marks;
}
