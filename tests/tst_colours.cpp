// Both windows in the colour schemes pupils use: every text and every mark measured from
// the windows' pixels against what lies behind it, at start, after a check and after the
// scheme changes while the windows are open.
#include "support.h"
#include "toolkit/contrast.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <map>

namespace {

using Roles = std::map<QPalette::ColorRole, QColor>;

QPalette schemePalette(const Roles &roles)
{
    QPalette palette = QApplication::palette();
    for (const auto &[role, color] : roles)
        palette.setColor(role, color);
    return palette;
}

// What Qt's gtk3 platform theme gives for Adwaita-dark (read from Qt under Xvfb with
// QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita-dark); it leaves the tooltip colours as Qt's.
QPalette adwaitaDark()
{
    return schemePalette({{QPalette::Window, {50, 50, 50}},
                          {QPalette::WindowText, {240, 240, 240}},
                          {QPalette::Base, {36, 36, 36}},
                          {QPalette::Text, {240, 240, 240}},
                          {QPalette::Button, {50, 50, 50}},
                          {QPalette::ButtonText, {240, 240, 240}},
                          {QPalette::Highlight, {48, 140, 198}},
                          {QPalette::HighlightedText, {240, 240, 240}},
                          {QPalette::ToolTipBase, {255, 255, 220}},
                          {QPalette::ToolTipText, {0, 0, 0}}});
}

// KDE's BreezeDark.colors.
QPalette breezeDark()
{
    const QColor text(252, 252, 252);
    return schemePalette({{QPalette::Window, {42, 46, 50}},
                          {QPalette::WindowText, text},
                          {QPalette::Base, {27, 30, 32}},
                          {QPalette::Text, text},
                          {QPalette::Button, {49, 54, 59}},
                          {QPalette::ButtonText, text},
                          {QPalette::Highlight, {61, 174, 233}},
                          {QPalette::HighlightedText, text},
                          {QPalette::ToolTipBase, {49, 54, 59}},
                          {QPalette::ToolTipText, text}});
}

// Windows' contrast themes, as Qt's Windows theme turns system colours into a palette:
// Window from ButtonFace, Base from Window, the tooltip colours from InfoWindow, InfoText.
QPalette windowsContrast(const QColor &ground, const QColor &text, const QColor &selection,
                         const QColor &selectedText)
{
    return schemePalette({{QPalette::Window, ground},
                          {QPalette::WindowText, text},
                          {QPalette::Base, ground},
                          {QPalette::Text, text},
                          {QPalette::Button, ground},
                          {QPalette::ButtonText, text},
                          {QPalette::Highlight, selection},
                          {QPalette::HighlightedText, selectedText},
                          {QPalette::ToolTipBase, ground},
                          {QPalette::ToolTipText, text}});
}

struct Ink
{
    QColor ground; // the rectangle's commonest colour
    int pixels = 0; // pixels that stand out from it by the ratio asked for
    QColor color; // the ink: of the colours on 20 pixels or more, the farthest from the ground
    qreal contrast = 1; // the ink's contrast to the ground
    qreal best = 1; // the strongest contrast of any pixel
};

// The text or the mark in a rectangle of a window's picture, against its background. A
// colour on fewer pixels is an edge's smoothing or a caret, not the ink of a text.
Ink inkOf(const QImage &shot, const QRect &rect, qreal ratio)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[shot.pixel(x, y)];
    Ink ink;
    int most = 0;
    for (const auto &[rgb, count] : counts) {
        if (count > most) {
            most = count;
            ink.ground = QColor(rgb);
        }
    }
    ink.color = ink.ground;
    for (const auto &[rgb, count] : counts) {
        const qreal contrast = contrastRatio(QColor(rgb), ink.ground);
        if (contrast >= ratio)
            ink.pixels += count;
        ink.best = std::max(ink.best, contrast);
        if (count >= 20 && contrast > ink.contrast) {
            ink.contrast = contrast;
            ink.color = QColor(rgb);
        }
    }
    return ink;
}

// A window's picture at one device pixel a layout pixel.
QImage shotOf(QWidget *window)
{
    QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shot.scaled(window->size());
}

QRect inWindow(QWidget *control, QWidget *window)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// Every place of the two windows where text is written, with the contrast it must reach.
struct Place
{
    const char *name;
    QRect rect;
    qreal ratio;
};

QList<Place> textPlaces(TForm1 *form, TForm2 *about)
{
    QList<Place> places;
    auto *bar = control<QMenuBar>(form, "MainMenu1");
    places.append(
            {"MenuItem1", bar->actionGeometry(bar->actions().first()).translated(bar->pos()), 4.5});
    for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7",
                             "Label8", "Label9", "Label10", "Label11", "Label12", "Label13"})
        places.append({name, inWindow(control<QLabel>(form, name), form), 4.5});
    // Inside the frames and the buttons' edges: what is left is text on the box's colour.
    for (const char *name : {"Edit6", "Edit7", "Button1", "Button2"})
        places.append(
                {name, inWindow(control<QWidget>(form, name), form).adjusted(3, 3, -3, -3), 4.5});
    places.append({"About Label1", inWindow(control<QLabel>(about, "Label1"), about), 3.0});
    places.append({"About Label3", inWindow(control<QLabel>(about, "Label3"), about), 4.5});
    places.append({"About Memo1",
                   inWindow(control<QTextEdit>(about, "Memo1"), about).adjusted(3, 3, -3, -3),
                   4.5});
    return places;
}

// The About window's places are those whose name starts so.
bool inAbout(const Place &place)
{
    return QByteArray(place.name).startsWith("About ");
}

// The hue of a mark tells its verdict: green for right, red for wrong.
bool hueMeans(const QColor &ink, bool right)
{
    const int hue = ink.hslHue();
    return right ? hue >= 90 && hue <= 150 : hue >= 0 && (hue <= 15 || hue >= 345);
}

} // namespace

class TestColours : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readable_data();
    void readable();
    void followsSchemeChange();

private:
    void schemes();
    void openWindows();
    // Exercise 1 right, the others left as at start: one check mark and six crosses.
    void checkOneRight();
    // Adds each mark's contrast to measured.
    void expectMarks(const QImage &shot, const QString &scheme, QStringList &measured);

    QPalette m_light;
    TForm1 *m_form = nullptr;
    TForm2 *m_about = nullptr;
};

void TestColours::initTestCase()
{
    m_light = QApplication::palette();
}

void TestColours::cleanup()
{
    delete m_form;
    delete m_about;
    m_form = nullptr;
    m_about = nullptr;
    QApplication::setPalette(m_light);
}

void TestColours::schemes()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << m_light;
    QTest::newRow("adwaita-dark") << adwaitaDark();
    QTest::newRow("breeze-dark") << breezeDark();
    QTest::newRow("high-contrast-black")
            << windowsContrast(Qt::black, Qt::white, {26, 235, 255}, Qt::black);
    QTest::newRow("high-contrast-white")
            << windowsContrast(Qt::white, Qt::black, {55, 0, 110}, Qt::white);
}

void TestColours::openWindows()
{
    m_form = new TForm1;
    m_about = new TForm2;
    m_form->show();
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QVERIFY(QTest::qWaitForWindowExposed(m_about));
}

void TestColours::checkOneRight()
{
    typeInto(control<QLineEdit>(m_form, "Edit1"), exercises.at(0).answer);
    clickCheck(m_form);
}

// Each mark stands out 3:1 from the blank around it in the hue of its verdict, and the
// blank is the window's own background.
void TestColours::expectMarks(const QImage &shot, const QString &scheme, QStringList &measured)
{
    for (int exercise = 1; exercise <= 7; ++exercise) {
        auto *mark = markAreaOf(m_form, exercise);
        const QRect rect = inWindow(mark, m_form);
        const Ink ink = inkOf(shot, rect, 3.0);
        const QString where =
                QStringLiteral("%1, %2: %3 on %4, %5:1")
                        .arg(scheme, mark->objectName(), ink.color.name(), ink.ground.name())
                        .arg(ink.contrast, 0, 'f', 2);
        measured << QStringLiteral("%1 %2").arg(mark->objectName()).arg(ink.contrast, 0, 'f', 2);
        QVERIFY2(ink.ground == shot.pixelColor(rect.topLeft() - QPoint(1, 0)), qPrintable(where));
        QVERIFY2(ink.pixels >= 40, qPrintable(where));
        QVERIFY2(hueMeans(ink.color, exercise == 1), qPrintable(where));
    }
}

void TestColours::readable_data()
{
    schemes();
}

void TestColours::readable()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    openWindows();
    checkOneRight();
    const QImage form = shotOf(m_form);
    const QImage about = shotOf(m_about);

    QStringList measured;
    for (const Place &place : textPlaces(m_form, m_about)) {
        const Ink ink = inkOf(inAbout(place) ? about : form, place.rect, place.ratio);
        const QString where =
                QStringLiteral("%1: %2 on %3, %4:1, %5 pixels reach %6:1")
                        .arg(QLatin1String(place.name), ink.color.name(), ink.ground.name())
                        .arg(ink.contrast, 0, 'f', 2)
                        .arg(ink.pixels)
                        .arg(place.ratio);
        measured << QStringLiteral("%1 %2")
                            .arg(QLatin1String(place.name))
                            .arg(ink.contrast, 0, 'f', 2);
        // A glyph or two are not a text: the shortest text here, "Сброс", has some hundred.
        QVERIFY2(ink.pixels >= 30, qPrintable(where));
    }
    expectMarks(form, QLatin1String(QTest::currentDataTag()), measured);
    qInfo("%s: %s", QTest::currentDataTag(), qPrintable(measured.join(QStringLiteral(", "))));
}

void TestColours::followsSchemeChange()
{
    QApplication::setPalette(m_light);
    openWindows();
    checkOneRight();
    const QImage lightMarks = shotOf(m_form);

    QApplication::setPalette(breezeDark());
    QCoreApplication::processEvents();
    QImage shot = shotOf(m_form);
    QVERIFY(shot != lightMarks);
    QStringList measured;
    expectMarks(shot, QStringLiteral("after the change to a dark scheme"), measured);
    for (const char *name : {"Label1", "Label13"}) {
        const Ink ink = inkOf(shot, inWindow(control<QLabel>(m_form, name), m_form), 4.5);
        QVERIFY2(ink.pixels >= 30, name);
    }
    const Ink memo = inkOf(
            shotOf(m_about),
            inWindow(control<QTextEdit>(m_about, "Memo1"), m_about).adjusted(3, 3, -3, -3), 4.5);
    QVERIFY2(memo.pixels >= 30, qPrintable(memo.color.name()));

    // Back to the light scheme: the same picture as before the change.
    QApplication::setPalette(m_light);
    QCoreApplication::processEvents();
    QCOMPARE(shotOf(m_form), lightMarks);

    // Blanks drawn in one scheme are the window's background in the next.
    clickReset(m_form);
    QApplication::setPalette(adwaitaDark());
    QCoreApplication::processEvents();
    shot = shotOf(m_form);
    const QColor background = shot.pixelColor(m_form->width() - 3, m_form->height() - 3);
    for (const Exercise &exercise : exercises) {
        auto *mark = control<TImage>(m_form, exercise.mark);
        QVERIFY(mark->hasPicture());
        const Ink ink = inkOf(shot, inWindow(mark, m_form), 1.0);
        QCOMPARE(ink.ground, background);
        QVERIFY2(ink.best == 1, qPrintable(ink.color.name()));
    }
}

NABORIUM_TEST_MAIN(TestColours)
#include "tst_colours.moc"
