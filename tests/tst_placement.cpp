// Where the windows go on the screen: the placement rule as a table, and the real windows
// on a 1024 × 768 screen (tests/screens/1024x768.json), where the exercise window does not
// fit at its designed corner and the About window does.
#include "support.h"
#include "toolkit/placement.h"
#include "unit1.h"
#include "unit2.h"

#include <QScreen>
#include <QtTest>

class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void exerciseWindowMovesLeftJustEnough();
    void aboutWindowKeepsItsCornerThenWhereItWasLeft();
};

void TestPlacement::rule_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("designed");
    QTest::addColumn<QPoint>("corner");

    // The exercise window's frame under openbox, the About window's, and their corners.
    const QSize main(995, 575), about(354, 321);
    const QPoint mainAt(199, 117), aboutAt(440, 174);

    QTest::newRow("1280x1024") << QRect(0, 0, 1280, 1024) << main << mainAt << mainAt;
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << main << mainAt << mainAt;
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << main << mainAt << QPoint(29, 117);
    QTest::newRow("right edge exactly") << QRect(0, 0, 1194, 692) << main << mainAt << mainAt;
    QTest::newRow("a pixel short") << QRect(0, 0, 1193, 691) << main << mainAt << QPoint(198, 116);
    QTest::newRow("800x600") << QRect(0, 0, 800, 600) << main << mainAt << QPoint(0, 25);
    QTest::newRow("as wide as the area")
            << QRect(0, 0, 995, 1024) << main << mainAt << QPoint(0, 117);
    QTest::newRow("640x480") << QRect(0, 0, 640, 480) << main << mainAt << QPoint(0, 0);
    QTest::newRow("top and right panels")
            << QRect(0, 40, 752, 560) << main << mainAt << QPoint(0, 40);
    QTest::newRow("left dock") << QRect(64, 0, 960, 768) << main << mainAt << QPoint(64, 117);
    QTest::newRow("left dock, wide screen") << QRect(64, 27, 1216, 997) << main << mainAt << mainAt;
    // A panel over the designed corner: the least move that brings the frame out from
    // under it is to the right.
    QTest::newRow("wide left panel")
            << QRect(250, 0, 1030, 1024) << main << mainAt << QPoint(250, 117);
    QTest::newRow("about 1024x768") << QRect(0, 0, 1024, 768) << about << aboutAt << aboutAt;
    QTest::newRow("about 800x600") << QRect(0, 0, 800, 600) << about << aboutAt << aboutAt;
    QTest::newRow("about 640x480") << QRect(0, 0, 640, 480) << about << aboutAt << QPoint(286, 159);
    QTest::newRow("about, right panel")
            << QRect(0, 40, 752, 560) << about << aboutAt << QPoint(398, 174);
    QTest::newRow("about 320x240") << QRect(0, 0, 320, 240) << about << aboutAt << QPoint(0, 0);
}

void TestPlacement::rule()
{
    QFETCH(QRect, available);
    QFETCH(QSize, frame);
    QFETCH(QPoint, designed);
    QFETCH(QPoint, corner);
    QCOMPARE(placeOnScreen(available, frame, designed), corner);
}

void TestPlacement::exerciseWindowMovesLeftJustEnough()
{
    TForm1 form;
    const QRect area = form.screen()->availableGeometry();
    QCOMPARE(area, QRect(0, 0, 1024, 768));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Its right edge on the screen's, its top where designed, its size as designed.
    const QRect frame = form.frameGeometry();
    QCOMPARE(frame.right(), area.right());
    QCOMPARE(frame.top(), 117);
    QCOMPARE(form.size(), QSize(993, 550));
}

void TestPlacement::aboutWindowKeepsItsCornerThenWhereItWasLeft()
{
    TForm2 about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.frameGeometry().topLeft(), QPoint(440, 174));

    // Dragged half off the screen and closed, it opens there again.
    const QPoint left(900, 600);
    about.move(left);
    about.hide();
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.frameGeometry().topLeft(), left);
}

NABORIUM_TEST_MAIN(TestPlacement)
#include "tst_placement.moc"
