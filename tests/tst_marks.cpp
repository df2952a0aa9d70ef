// The mark areas' drawing surface and the three marks, read back as pixels.
#include "support.h"
#include "toolkit/application.h"
#include "unit1.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Each test works on a form that init() builds and cleanup() deletes, so no mark or canvas state
// passes from one to the next. Results are read from the bitmap behind a TImage, not from the
// screen, except where a test grabs a widget. Bitmaps are compared with 26 x 26 pixels, so the
// tests need a device pixel ratio of 1.
class TestMarks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void surfaceIsCreatedOnceWithDefaults();
    void surfaceDrawsUnscaledAtTopLeft();
    void drawingIsClippedAndNotAntiAliased();
    void drawingFailsLoudlyWithoutBitmap();
    void blank_data();
    void blank();
    void checkMark_data();
    void checkMark();
    void cross_data();
    void cross();
    void strokesAreThreePixelsWide_data();
    void strokesAreThreePixelsWide();
    void onlySystemColoursFollowTheScheme();

private:
    TImage *markArea(const char *name) { return control<TImage>(m_form, name); }
    void check() { clickCheck(m_form); }
    void reset() { clickReset(m_form); }

    TForm1 *m_form = nullptr;
};

// True when no pixel differs from both a and b. One blended pixel along a stroke makes it false,
// so it also proves the drawing has no antialiasing; an image without pixels passes.
static bool onlyColors(const QImage &bitmap, const QColor &a, const QColor &b)
{
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixelColor(x, y) != a && bitmap.pixelColor(x, y) != b)
                return false;
    return true;
}

void TestMarks::init()
{
    m_form = new TForm1;
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

// Puts the default failure report back as well, because drawingFailsLoudlyWithoutBitmap() installs
// one that writes to a list local to that test and must not be called once the list is gone.
void TestMarks::cleanup()
{
    delete m_form;
    m_form = nullptr;
    TApplication::setFailureReport(&TApplication::showFailureReport);
}

void TestMarks::surfaceIsCreatedOnceWithDefaults()
{
    TImage image;
    image.resize(26, 26);
    // A picture exists only from the first call of canvas(), so this has to be asked before that
    // call.
    QVERIFY(!image.hasPicture());
    TCanvas &canvas = image.canvas();
    QVERIFY(image.hasPicture());
    // Compares addresses: a second call must hand out the same canvas, or pen settings and
    // position would be lost between calls.
    QCOMPARE(&image.canvas(), &canvas);
    QCOMPARE(canvas.bitmap().size(), QSize(26, 26));
    QCOMPARE(canvas.pen.color, QColor(Qt::black));
    QCOMPARE(canvas.pen.width, 1);
    QCOMPARE(canvas.brush.color, QColor(Qt::white));

    // Settings stay on the surface between operations.
    canvas.pen.color = clRed;
    canvas.pen.width = 3;
    canvas.moveTo(0, 0);
    canvas.lineTo(5, 5);
    QCOMPARE(image.canvas().pen.color, clRed);
    QCOMPARE(image.canvas().pen.width, 3);
    // lineTo() leaves the pen at its end point, from which a following lineTo() would start.
    QCOMPARE(image.canvas().penPos(), QPoint(5, 5));
}

void TestMarks::surfaceDrawsUnscaledAtTopLeft()
{
    // A control larger than its bitmap shows the bitmap at its corner, unscaled.
    TImage image;
    image.resize(26, 26);
    TCanvas &canvas = image.canvas();
    canvas.pen.color = clBlue;
    canvas.brush.color = clBlue;
    canvas.rectangle(0, 0, 26, 26);
    canvas.pen.color = clRed;
    canvas.moveTo(0, 0);
    // A line that ends where it starts still marks one pixel with a 1-pixel pen, so (0, 0) turns
    // red and its neighbour (1, 1) stays blue. A scaled bitmap would spread the red over (1, 1).
    canvas.lineTo(0, 0);
    // Enlarged only after canvas() has made the bitmap at 26 x 26; the blue pixel at (25, 25) then
    // shows that the picture was not stretched to 40 x 40.
    image.resize(40, 40);
    const QImage shown = image.grab().toImage();
    QCOMPARE(shown.pixelColor(0, 0), clRed);
    QCOMPARE(shown.pixelColor(25, 25), clBlue);
    QCOMPARE(shown.pixelColor(1, 1), clBlue);
}

void TestMarks::drawingIsClippedAndNotAntiAliased()
{
    TImage image;
    image.resize(26, 26);
    TCanvas &canvas = image.canvas();
    canvas.pen.color = clGreen;
    canvas.pen.width = 3;
    // A level 3-pixel line at y = 3 covers rows 2 to 4, so row 0 must stay white.
    canvas.moveTo(-10, 3);
    canvas.lineTo(40, 3); // far past both edges
    QCOMPARE(canvas.bitmap().size(), QSize(26, 26));
    QCOMPARE(canvas.bitmap().pixelColor(0, 3), clGreen);
    QCOMPARE(canvas.bitmap().pixelColor(25, 3), clGreen);
    QCOMPARE(canvas.bitmap().pixelColor(12, 0), QColor(Qt::white));
    // Has to come before the rectangle, which brings in two more colours.
    QVERIFY(onlyColors(canvas.bitmap(), clGreen, Qt::white));

    // The rectangle covers its corners' pixels up to, not including, the far corner.
    canvas.pen.color = clBlue;
    canvas.pen.width = 1;
    canvas.brush.color = clRed;
    // Covers columns and rows 2 to 5: the blue outline lies on 2 and 5, the red fill on 3 and 4,
    // and (6, 6) is already outside. It also paints over the green line, which runs through rows 2
    // to 4.
    canvas.rectangle(2, 2, 6, 6);
    QCOMPARE(canvas.bitmap().pixelColor(2, 2), clBlue);
    QCOMPARE(canvas.bitmap().pixelColor(5, 5), clBlue);
    QCOMPARE(canvas.bitmap().pixelColor(3, 3), clRed);
    QCOMPARE(canvas.bitmap().pixelColor(6, 6), QColor(Qt::white));
}

// Reported, not passed over: once for all that failed before the event loop ran again, and
// nothing kept that a change of scheme would try again.
void TestMarks::drawingFailsLoudlyWithoutBitmap()
{
    QStringList reported;
    TApplication::setFailureReport([&](const QString &text) {
        reported << text;
        return true;
    });
    TImage image;
    image.resize(0, 0); // no pixels to draw on
    TCanvas &canvas = image.canvas();
    canvas.rectangle(0, 0, 26, 26);
    canvas.moveTo(0, 0);
    canvas.lineTo(1, 1);
    // The pen position moves even though nothing could be drawn.
    QCOMPARE(canvas.penPos(), QPoint(1, 1));
    // The report waits for the event loop: three failed operations have run and nothing has
    // arrived yet. processEvents() then delivers a single text for them all.
    QVERIFY(reported.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(reported, QStringList{QStringLiteral("Рисование на этой картинке невозможно")});

    // Draws the recorded operations again. Had the failed ones been kept, they would fail once
    // more and a second report would arrive.
    canvas.redraw();
    QCoreApplication::processEvents();
    QCOMPARE(reported.size(), 1);
}

void TestMarks::blank_data()
{
    QTest::addColumn<int>("checksBefore");
    QTest::addColumn<int>("resets");
    QTest::newRow("fresh area") << 0 << 1;
    QTest::newRow("area with a mark") << 1 << 1;
    QTest::newRow("twice in a row") << 1 << 2;
}

// Runs the checks first and the resets after them, so the last thing drawn in each area is a
// blank, whatever was there before.
void TestMarks::blank()
{
    QFETCH(int, checksBefore);
    QFETCH(int, resets);
    for (int i = 0; i < checksBefore; ++i)
        check();
    for (int i = 0; i < resets; ++i)
        reset();

    // Taken once, after the last reset, and shared by the loop; the areas are found in it by
    // mapping their corners to form coordinates.
    const QImage shot = m_form->grab().toImage();
    for (const Exercise &exercise : exercises) {
        TImage *image = control<TImage>(m_form, exercise.mark);
        QVERIFY(image->hasPicture());
        const QImage bitmap = image->canvas().bitmap();
        QCOMPARE(bitmap.size(), QSize(26, 26));
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 26; ++x)
                QCOMPARE(bitmap.pixelColor(x, y), clInfoBk());
        // Indistinguishable from the window around it.
        const QPoint corner = image->mapTo(m_form, QPoint(0, 0));
        QCOMPARE(shot.pixelColor(corner), clInfoBk());
        QCOMPARE(shot.pixelColor(corner + QPoint(25, 25)), clInfoBk());
        // One blank is enough to leave the pen at 3, though a new surface starts at 1.
        QCOMPARE(image->canvas().pen.width, 3);
    }
}

// Points of a 26 x 26 mark: on a stroke (the mark's colour) or clear of it (background).
void TestMarks::checkMark_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("onStroke");
    QTest::newRow("start of the down stroke") << QPoint(5, 5) << true;
    QTest::newRow("middle of the down stroke") << QPoint(9, 15) << true;
    QTest::newRow("bottom, cut at the edge") << QPoint(13, 25) << true;
    QTest::newRow("middle of the up stroke") << QPoint(19, 13) << true;
    QTest::newRow("top-right corner") << QPoint(25, 1) << true;
    QTest::newRow("before the start") << QPoint(2, 2) << false;
    QTest::newRow("top-left corner") << QPoint(0, 0) << false;
    QTest::newRow("bottom-left corner") << QPoint(0, 25) << false;
    QTest::newRow("bottom-right corner") << QPoint(25, 25) << false;
    QTest::newRow("inside the V") << QPoint(13, 12) << false;
}

void TestMarks::checkMark()
{
    QFETCH(QPoint, point);
    QFETCH(bool, onStroke);
    // Copying the text of Label2 into Edit1 makes the first exercise right, so Image1 gets the
    // check mark; without this step it would get the cross.
    typeText(control<QLineEdit>(m_form, "Edit1"), control<QLabel>(m_form, "Label2")->text());
    check();
    const QImage bitmap = markArea("Image1")->canvas().bitmap();
    QVERIFY(onlyColors(bitmap, clGreen, clInfoBk()));
    QCOMPARE(bitmap.pixelColor(point), onStroke ? clGreen : clInfoBk());
}

// The diagonals meet the corners and the centre; the middle of an edge is about 13 pixels from the
// nearest corner, well clear of a 3-pixel stroke.
void TestMarks::cross_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("onStroke");
    QTest::newRow("top-left corner") << QPoint(0, 0) << true;
    QTest::newRow("centre") << QPoint(13, 13) << true;
    QTest::newRow("bottom-right, cut at the edge") << QPoint(25, 25) << true;
    QTest::newRow("top-right corner") << QPoint(25, 0) << true;
    QTest::newRow("bottom-left corner") << QPoint(0, 25) << true;
    QTest::newRow("middle of the top edge") << QPoint(13, 0) << false;
    QTest::newRow("middle of the left edge") << QPoint(0, 13) << false;
    QTest::newRow("middle of the right edge") << QPoint(25, 13) << false;
    QTest::newRow("middle of the bottom edge") << QPoint(13, 25) << false;
}

void TestMarks::cross()
{
    QFETCH(QPoint, point);
    QFETCH(bool, onStroke);
    check(); // every field as at start is wrong
    const QImage bitmap = markArea("Image1")->canvas().bitmap();
    QVERIFY(onlyColors(bitmap, clRed, clInfoBk()));
    QCOMPARE(bitmap.pixelColor(point), onStroke ? clRed : clInfoBk());
}

// Across a row, each stroke of a 3-pixel pen covers 3 to 5 pixels, depending on its slope.
void TestMarks::strokesAreThreePixelsWide_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("row");
    QTest::newRow("check mark, row 15") << true << 15;
    QTest::newRow("check mark, row 10") << true << 10;
    QTest::newRow("cross, row 5") << false << 5;
    QTest::newRow("cross, row 20") << false << 20;
}

void TestMarks::strokesAreThreePixelsWide()
{
    QFETCH(bool, right);
    QFETCH(int, row);
    if (right)
        typeText(control<QLineEdit>(m_form, "Edit1"), control<QLabel>(m_form, "Label2")->text());
    check();
    const QImage bitmap = markArea("Image1")->canvas().bitmap();
    const QList<int> strokes = runs(bitmap, QPoint(0, row), QPoint(1, 0), right ? clGreen : clRed);
    QCOMPARE(strokes.size(), 2);
    for (int length : strokes)
        QVERIFY2(length >= 3 && length <= 5, qPrintable(QString::number(length)));
}

// A fixed colour that happens to be today's tooltip colour is still a fixed colour: when the
// scheme changes, a fill in it stays as it was, and only a fill in clInfoBk itself follows.
void TestMarks::onlySystemColoursFollowTheScheme()
{
    TImage *image = markArea("Image1");
    TCanvas &canvas = image->canvas();
    // Holds the present colour as a plain value, while TColor::InfoBk below names the system
    // colour. Both halves look the same until the palette changes.
    const QColor today = clInfoBk();
    canvas.pen.color = today;
    canvas.brush.color = today;
    canvas.rectangle(0, 0, 13, 26);
    canvas.pen.color = TColor::InfoBk;
    canvas.brush.color = TColor::InfoBk;
    canvas.rectangle(13, 0, 26, 26);

    const QPalette before = QApplication::palette();
    // The palette belongs to the whole application and a failing comparison returns at once, so a
    // guard restores it on every way out.
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    QPalette changed = before;
    const QColor tomorrow(49, 54, 59);
    changed.setColor(QPalette::ToolTipBase, tomorrow);
    QApplication::setPalette(changed);

    // The surface has drawn everything again once the clInfoBk fill is in the new colour.
    QTRY_COMPARE(canvas.bitmap().pixelColor(19, 13), tomorrow);
    QCOMPARE(canvas.bitmap().pixelColor(6, 13), today);
}

NABORIUM_TEST_MAIN(TestMarks)
#include "tst_marks.moc"
