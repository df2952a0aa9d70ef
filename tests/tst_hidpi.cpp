// The marks on a scaled screen (run with QT_SCALE_FACTOR above 1): a bitmap of 26 x 26
// logical pixels backed by device pixels, strokes 3 logical pixels wide, drawn at the
// screen's resolution in the places they have at ratio 1, and shown pixel for pixel.
#include "support.h"
#include "unit1.h"

#include <QLabel>
#include <QPushButton>
#include <QtMath>
#include <QtTest>

class TestHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bitmapHasDevicePixels();
    void blankCoversEveryDevicePixel_data();
    void blankCoversEveryDevicePixel();
    void marksArePure();
    void marksSitWhereTheyDoAtRatio1_data();
    void marksSitWhereTheyDoAtRatio1();
    void strokesKeepThreeLogicalPixels_data();
    void strokesKeepThreeLogicalPixels();
    void lineIsThreeLogicalPixelsThick();
    void marksAreDrawnAtDeviceResolution();
    void markIsShownPixelForPixel();

private:
    void check() { clickCheck(m_form); }
    void reset() { clickReset(m_form); }
    // Exercise 1 right, the rest as at start: Image1 shows a check mark, Image2 a cross.
    void checkWithMixedAnswers()
    {
        typeText(control<QLineEdit>(m_form, "Edit1"), control<QLabel>(m_form, "Label2")->text());
        check();
    }
    QImage bitmapOf(const char *name) { return control<TImage>(m_form, name)->canvas().bitmap(); }

    qreal m_ratio = 1;
    TForm1 *m_form = nullptr;
};

void TestHiDpi::initTestCase()
{
    m_ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    QVERIFY2(m_ratio > 1, "run with QT_SCALE_FACTOR set above 1");
}

void TestHiDpi::init()
{
    m_form = new TForm1;
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QCOMPARE(m_form->devicePixelRatioF(), m_ratio);
}

void TestHiDpi::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void TestHiDpi::bitmapHasDevicePixels()
{
    checkWithMixedAnswers();
    const int side = qCeil(26 * m_ratio); // 52 at ratio 2
    for (const Exercise &exercise : exercises) {
        TImage *image = control<TImage>(m_form, exercise.mark);
        QCOMPARE(image->size(), QSize(26, 26));
        const QImage bitmap = image->canvas().bitmap();
        QCOMPARE(bitmap.size(), QSize(side, side));
        QCOMPARE(bitmap.devicePixelRatio(), m_ratio);
        QCOMPARE(bitmap.deviceIndependentSize(), QSizeF(side / m_ratio, side / m_ratio));
    }
}

void TestHiDpi::blankCoversEveryDevicePixel_data()
{
    QTest::addColumn<bool>("afterMarks");
    // The first blank of an area outlines with a 1-pixel pen, later ones with 3 pixels.
    QTest::newRow("first blank") << false;
    QTest::newRow("blank over marks") << true;
}

void TestHiDpi::blankCoversEveryDevicePixel()
{
    QFETCH(bool, afterMarks);
    if (afterMarks)
        checkWithMixedAnswers();
    reset();
    for (const Exercise &exercise : exercises) {
        const QImage bitmap = control<TImage>(m_form, exercise.mark)->canvas().bitmap();
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                QVERIFY2(
                        bitmap.pixelColor(x, y) == clInfoBk(),
                        qPrintable(QStringLiteral("%1 at %2,%3").arg(exercise.mark).arg(x).arg(y)));
    }
}

// Right after the first check every device pixel is the mark's colour or the background.
void TestHiDpi::marksArePure()
{
    checkWithMixedAnswers();
    QCOMPARE(marksOf(m_form), QStringLiteral("vxxxxxx"));
}

// The points of tst_marks, at the middle of their logical pixel.
void TestHiDpi::marksSitWhereTheyDoAtRatio1_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("onStroke");
    QTest::newRow("v: start of the down stroke") << true << QPoint(5, 5) << true;
    QTest::newRow("v: middle of the down stroke") << true << QPoint(9, 15) << true;
    QTest::newRow("v: bottom, cut at the edge") << true << QPoint(13, 25) << true;
    QTest::newRow("v: middle of the up stroke") << true << QPoint(19, 13) << true;
    QTest::newRow("v: top-right corner") << true << QPoint(25, 1) << true;
    QTest::newRow("v: before the start") << true << QPoint(2, 2) << false;
    QTest::newRow("v: bottom-left corner") << true << QPoint(0, 25) << false;
    QTest::newRow("v: inside the V") << true << QPoint(13, 12) << false;
    QTest::newRow("x: top-left corner") << false << QPoint(0, 0) << true;
    QTest::newRow("x: centre") << false << QPoint(13, 13) << true;
    QTest::newRow("x: bottom-right corner") << false << QPoint(25, 25) << true;
    QTest::newRow("x: top-right corner") << false << QPoint(25, 0) << true;
    QTest::newRow("x: middle of the top edge") << false << QPoint(13, 0) << false;
    QTest::newRow("x: middle of the right edge") << false << QPoint(25, 13) << false;
}

void TestHiDpi::marksSitWhereTheyDoAtRatio1()
{
    QFETCH(bool, right);
    QFETCH(QPoint, point);
    QFETCH(bool, onStroke);
    checkWithMixedAnswers();
    const QImage bitmap = bitmapOf(right ? "Image1" : "Image2");
    const QPoint device(int((point.x() + 0.5) * m_ratio), int((point.y() + 0.5) * m_ratio));
    const QColor stroke = right ? clGreen : clRed;
    QCOMPARE(bitmap.pixelColor(device), onStroke ? stroke : clInfoBk());
}

// Across a row, a stroke 3 logical pixels wide covers 3 to 5 logical pixels, depending on
// its slope: 3 x ratio to 5 x ratio device pixels.
void TestHiDpi::strokesKeepThreeLogicalPixels_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("row"); // logical
    QTest::newRow("check mark, row 15") << true << 15;
    QTest::newRow("check mark, row 10") << true << 10;
    QTest::newRow("cross, row 5") << false << 5;
    QTest::newRow("cross, row 20") << false << 20;
}

void TestHiDpi::strokesKeepThreeLogicalPixels()
{
    QFETCH(bool, right);
    QFETCH(int, row);
    checkWithMixedAnswers();
    const QImage bitmap = bitmapOf(right ? "Image1" : "Image2");
    const QList<int> strokes = runs(bitmap, QPoint(0, int((row + 0.5) * m_ratio)), QPoint(1, 0),
                                    right ? clGreen : clRed);
    QCOMPARE(strokes.size(), 2);
    for (int length : strokes)
        QVERIFY2(length >= qFloor(3 * m_ratio) && length <= qCeil(5 * m_ratio),
                 qPrintable(QString::number(length)));
}

// A level line of the canvas's 3-pixel pen: 3 logical pixels, 6 device pixels at ratio 2.
void TestHiDpi::lineIsThreeLogicalPixelsThick()
{
    TImage image;
    image.resize(26, 26);
    TCanvas &canvas = image.canvas();
    QCOMPARE(canvas.bitmap().devicePixelRatio(), m_ratio);
    canvas.pen.color = clGreen;
    canvas.pen.width = 3;
    canvas.moveTo(-10, 12);
    canvas.lineTo(40, 12);
    const QImage bitmap = canvas.bitmap();
    for (int x = 0; x < bitmap.width(); ++x) {
        const QList<int> thickness = runs(bitmap, QPoint(x, 0), QPoint(0, 1), clGreen);
        QCOMPARE(thickness.size(), 1);
        QVERIFY2(qAbs(thickness.first() - 3 * m_ratio) <= 0.5,
                 qPrintable(QString::number(thickness.first())));
    }
    // On logical rows 11 to 13, as at ratio 1: the middles of rows 10 and 14 stay clear.
    for (int row : {11, 12, 13})
        QCOMPARE(bitmap.pixelColor(0, int((row + 0.5) * m_ratio)), clGreen);
    for (int row : {10, 14})
        QCOMPARE(bitmap.pixelColor(0, int((row + 0.5) * m_ratio)), QColor(Qt::white));
}

// Not a 26 x 26 picture blown up: some stroke edges fall inside a logical pixel.
void TestHiDpi::marksAreDrawnAtDeviceResolution()
{
    checkWithMixedAnswers();
    for (const char *name : {"Image1", "Image2"}) {
        const QImage bitmap = bitmapOf(name);
        int edgesInsideLogicalPixels = 0;
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x + 1 < bitmap.width(); ++x) {
                const bool samePixel = qFloor(x / m_ratio) == qFloor((x + 1) / m_ratio);
                if (samePixel && bitmap.pixelColor(x, y) != bitmap.pixelColor(x + 1, y))
                    ++edgesInsideLogicalPixels;
            }
        }
        QVERIFY2(edgesInsideLogicalPixels > 0, name);
    }
}

void TestHiDpi::markIsShownPixelForPixel()
{
    checkWithMixedAnswers();
    for (const char *name : {"Image1", "Image2"}) {
        TImage *image = control<TImage>(m_form, name);
        const QImage bitmap = image->canvas().bitmap();
        const QImage shown = image->grab().toImage();
        QCOMPARE(shown.size(), bitmap.size());
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                QVERIFY2(shown.pixelColor(x, y) == bitmap.pixelColor(x, y),
                         qPrintable(QStringLiteral("%1 at %2,%3")
                                            .arg(QLatin1String(name))
                                            .arg(x)
                                            .arg(y)));
    }
}

NABORIUM_TEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
