// The About window's own title bar, as it is given where a Wayland compositor leaves frames
// to the client: the window frameless, its controls and size moved by the frame, a close
// button and no other, closing by the button and by Alt+F4.
#include "support.h"
#include "toolkit/titlebar.h"
#include "unit2.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QWindow>
#include <QtTest>

namespace {

// The frame's measures, as Qt's own Wayland frame has them.
constexpr int barHeight = 30;
constexpr int border = 3;
constexpr int buttonSize = 18;
constexpr int buttonRightMargin = 8;
constexpr int buttonSpacing = 5;

// Pixels in a rectangle of the picture that are not the bar's ground.
int inkIn(const QImage &image, const QRect &rect, const QColor &ground)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixelColor(x, y) != ground;
    return count;
}

} // namespace

class TestTitleBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void movesTheControlsInside();
    void givenOnce();
    void buttons_data();
    void buttons();
    void closeButtonForScreenReaders();
    void closes_data();
    void closes();

private:
    QAbstractButton *closeButton();
    QMap<QString, QRect> m_designed;
    QSize m_designedSize;
};

void TestTitleBar::init()
{
    Form2 = new TForm2;
    m_designedSize = Form2->size();
    m_designed.clear();
    for (QWidget *widget : Form2->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        m_designed.insert(widget->objectName(), widget->geometry());
    frameWithCloseOnly(Form2);
}

void TestTitleBar::cleanup()
{
    delete Form2;
    Form2 = nullptr;
}

QAbstractButton *TestTitleBar::closeButton()
{
    const QList<QAbstractButton *> buttons = Form2->findChildren<QAbstractButton *>();
    return buttons.size() == 1 ? buttons.first() : nullptr;
}

void TestTitleBar::movesTheControlsInside()
{
    QVERIFY(Form2->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(Form2->windowType(), Qt::Tool);
    const QSize size = m_designedSize + QSize(2 * border, barHeight + border);
    QCOMPARE(Form2->size(), size);
    QCOMPARE(Form2->minimumSize(), size);
    QCOMPARE(Form2->maximumSize(), size);
    QVERIFY(!m_designed.isEmpty());
    for (auto it = m_designed.cbegin(); it != m_designed.cend(); ++it) {
        auto *widget = Form2->findChild<QWidget *>(it.key(), Qt::FindDirectChildrenOnly);
        QVERIFY2(widget, qPrintable(it.key()));
        QCOMPARE(widget->geometry(), it.value().translated(border, barHeight));
    }
}

// The window opens again and again; a second frame would move everything once more.
void TestTitleBar::givenOnce()
{
    const QSize size = Form2->size();
    const QRect memo = control<QWidget>(Form2, "Memo1")->geometry();
    frameWithCloseOnly(Form2);
    QCOMPARE(Form2->size(), size);
    QCOMPARE(control<QWidget>(Form2, "Memo1")->geometry(), memo);
    QVERIFY(closeButton());
}

// Where Qt's frame puts its buttons, right to left: close, maximise, minimise, each
// buttonSize wide, buttonSpacing apart. Only the first has ink.
void TestTitleBar::buttons_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("close") << 0 << true;
    QTest::newRow("maximise") << 1 << false;
    QTest::newRow("minimise") << 2 << false;
}

void TestTitleBar::buttons()
{
    QFETCH(int, place);
    QFETCH(bool, drawn);
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    const QImage image = Form2->grab().toImage();
    const QColor ground = QApplication::palette().color(QPalette::Active, QPalette::Window);
    QCOMPARE(image.pixelColor(Form2->width() / 2, 1), ground);
    const int right = Form2->width() - buttonRightMargin - place * (buttonSize + buttonSpacing);
    const QRect button(right - buttonSize, (barHeight - buttonSize) / 2, buttonSize, buttonSize);
    const int ink = inkIn(image, button, ground);
    if (drawn)
        QVERIFY2(ink >= 20, qPrintable(QStringLiteral("%1 pixels of ink").arg(ink)));
    else
        QCOMPARE(ink, 0);
}

void TestTitleBar::closeButtonForScreenReaders()
{
    QAbstractButton *button = closeButton();
    QVERIFY(button);
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Закрыть"));
}

void TestTitleBar::closes_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("close button") << false;
    QTest::newRow("Alt+F4") << true;
}

void TestTitleBar::closes()
{
    QFETCH(bool, byKey);
    Form2->show();
    Form2->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    if (byKey)
        QTest::keyClick(Form2, Qt::Key_F4, Qt::AltModifier);
    else
        QTest::mouseClick(closeButton(), Qt::LeftButton);
    QTRY_VERIFY(Form2->isHidden());
}

NABORIUM_TEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
