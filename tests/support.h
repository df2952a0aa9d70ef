// Small helpers shared by the widget tests: reaching controls by name, typing as a
// pupil does, and reading a mark area back from its pixels.
#pragma once

#include "toolkit/colors.h"
#include "toolkit/image.h"

#include <QFile>
#include <QLineEdit>
#include <QtTest>

template<typename Control>
Control *control(QWidget *window, const char *name)
{
    auto *found = window->findChild<Control *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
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

// Exercise order on screen: which field and which mark area belong to exercise N.
inline const char *const exerciseFields[] = {"Edit1", "Edit2", "Edit6", "Edit3",
                                             "Edit7", "Edit4", "Edit5"};
inline const char *const exerciseMarks[] = {"Image1", "Image2", "Image3", "Image4",
                                            "Image7", "Image5", "Image6"};

// The right answers, in on-screen exercise order, from tests/answers.txt (a field's name,
// a tab, its answer), which the tests of the real binary read too.
inline QStringList readRightAnswers()
{
    QFile file(QStringLiteral(NABORIUM_ANSWERS_FILE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", NABORIUM_ANSWERS_FILE);
    QStringList answers;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            answers << line.section(QLatin1Char('\t'), 1);
    }
    if (answers.size() != 7)
        qFatal("%s gives %d answers, not 7", NABORIUM_ANSWERS_FILE, int(answers.size()));
    return answers;
}

inline const QStringList rightAnswers = readRightAnswers();

inline QString marksOf(QWidget *window)
{
    QString marks;
    for (const char *name : exerciseMarks)
        marks += QLatin1Char(markOf(control<TImage>(window, name)));
    return marks;
}
