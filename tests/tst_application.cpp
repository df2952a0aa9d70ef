// The application object: window creation order, the event loop's end, and the
// failure report for exceptions that escape a handler.
#include "toolkit/application.h"
#include "toolkit/style.h"

#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

#include <stdexcept>
#include <vector>

// Checks the toolkit's application object in one process: its icon, its style, the life of its
// windows, its failure report and its choice of platform. A test with a _data partner runs once
// for each row and fetches the columns by name. The tests share one TApplication, reached through
// app(), so those that install their own failure report put TApplication::showFailureReport back
// at their end. Tests that start the event loop queue their actions on timers first, because the
// call that starts the loop returns only once it has ended.
class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void iconInEverySize();
    void iconPixelsAreThePictures_data();
    void iconPixelsAreThePictures();
    void extensionIconAsTheStyleDrawsIt_data();
    void extensionIconAsTheStyleDrawsIt();
    void firstFormIsTheMainWindow();
    void failureIsReportedAndProgramGoesOn_data();
    void failureIsReportedAndProgramGoesOn();
    void failureReportCanEndTheProgram();
    void platformChoice_data();
    void platformChoice();

private:
    // The cast is unchecked; it holds because main() constructs a TApplication before the tests
    // run.
    TApplication *app() { return static_cast<TApplication *>(qApp); }
};

void TestApplication::iconInEverySize()
{
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    for (int side : {16, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    // Qt returns the application name while no display name is set, so this fails if a different
    // one is set.
    QVERIFY(QApplication::applicationDisplayName() == QCoreApplication::applicationName());
}

void TestApplication::iconPixelsAreThePictures_data()
{
    QTest::addColumn<int>("side");
    for (int side : {16, 32, 48, 64, 128, 256})
        QTest::addRow("%d", side) << side;
}

// The raw pixels the program carries are those of the installed PNGs, read the way Qt
// reads them, down to the alpha of every pixel.
void TestApplication::iconPixelsAreThePictures()
{
    QFETCH(int, side);
    // Both images are brought to ARGB32, because QImage does not treat equal pixels held in
    // different formats as equal.
    const QImage carried = QApplication::windowIcon()
                                   .pixmap(QSize(side, side))
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32);
    const QImage picture = QImage(QStringLiteral(":/pictures/%1/naborium.png").arg(side))
                                   .convertToFormat(QImage::Format_ARGB32);
    // A resource that cannot be loaded gives a null image of size 0x0. Comparing the size with the
    // wanted side first keeps two null images from passing as equal.
    QCOMPARE(picture.size(), QSize(side, side));
    QCOMPARE(carried, picture);
}

void TestApplication::extensionIconAsTheStyleDrawsIt_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("side");
    QTest::newRow("left to right") << Qt::LeftToRight << 16;
    QTest::newRow("right to left") << Qt::RightToLeft << 16;
    QTest::newRow("left to right, large") << Qt::LeftToRight << 32;
}

// The menu bar's extension button gets the platform style's own icon, only later.
void TestApplication::extensionIconAsTheStyleDrawsIt()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, side);
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    // The cast gives null for any other style and for no style at all, so the test stops here
    // before style is dereferenced below.
    QVERIFY(qobject_cast<TStyle *>(style));

    QMenuBar bar;
    bar.setLayoutDirection(direction);
    // The button is found by the object name Qt gives it internally; if Qt named it otherwise, the
    // next check would stop the test.
    auto *button = bar.findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(button);
    // The proxy style and its base style get the same option, so both are asked for the icon of
    // the same direction.
    QStyleOption option;
    option.direction = direction;
    const QImage expected =
            style->baseStyle()
                    ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option)
                    .pixmap(side)
                    .toImage();
    QVERIFY(!expected.isNull());
    QCOMPARE(style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option)
                     .pixmap(side)
                     .toImage(),
             expected);
    // The button is compared only when the row's direction is the application's. In a
    // left-to-right application the "right to left" row therefore tests the style alone.
    if (direction == QApplication::layoutDirection())
        QCOMPARE(button->icon().pixmap(side).toImage(), expected);
    // Any other standard icon is the base style's.
    QCOMPARE(style->standardIcon(QStyle::SP_DialogOkButton).pixmap(side).toImage(),
             style->baseStyle()->standardIcon(QStyle::SP_DialogOkButton).pixmap(side).toImage());
}

void TestApplication::firstFormIsTheMainWindow()
{
    // CreateForm() fills in the pointer it is given; starting from null lets the check below
    // notice a form that was not created.
    QWidget *main = nullptr;
    QWidget *second = nullptr;
    app()->CreateForm(main);
    app()->CreateForm(second);
    QVERIFY(main && second && main != second);
    QVERIFY(!main->isVisible());
    QVERIFY(!second->isVisible());

    bool shownAsExpected = false;
    bool stillRunningAfterSecondClosed = false;
    bool endedByFallback = false;
    // A zero timer fires only when events are processed, here after Run() has been entered, so it
    // sees which forms Run() has shown.
    QTimer::singleShot(0, this, [&] {
        shownAsExpected = main->isVisible() && !second->isVisible();
        second->show();
        second->close();
        // The pause gives the loop time to end if closing the second form wrongly ended it; then
        // this handler would not run and stillRunningAfterSecondClosed would stay false.
        QTimer::singleShot(50, this, [&] {
            stillRunningAfterSecondClosed = true;
            main->close();
        });
    });
    // If closing the main form does not end the loop, this ends it after five seconds with code 1,
    // so the test fails instead of hanging.
    QTimer::singleShot(5000, this, [&] {
        endedByFallback = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(app()->Run(), 0);
    QVERIFY(shownAsExpected);
    QVERIFY(stillRunningAfterSecondClosed);
    QVERIFY(!endedByFallback);
    QVERIFY(!main->isVisible());
}

void TestApplication::failureIsReportedAndProgramGoesOn_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("message");
    QTest::newRow("std::exception") << true << QStringLiteral("Ошибка чтения: нет данных");
    // With false the click handler throws the int 42, which carries no text, so a fixed message is
    // expected.
    QTest::newRow("anything else") << false << QStringLiteral("Неизвестная ошибка");
}

void TestApplication::failureIsReportedAndProgramGoesOn()
{
    QFETCH(bool, standard);
    QFETCH(QString, message);

    QStringList reported;
    // Returning true lets the program continue after the report; failureReportCanEndTheProgram()
    // covers false.
    app()->setFailureReport([&](const QString &text) {
        reported << text;
        return true;
    });
    QPushButton button(QStringLiteral("x"));
    int clicks = 0;
    connect(&button, &QPushButton::clicked, this, [&] {
        ++clicks;
        if (standard)
            throw std::runtime_error("Ошибка чтения: нет данных");
        throw 42;
    });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    // mouseClick() delivers its events before it returns, so the report is already in the list on
    // the next line, and the exception must not come out of this call.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(reported, QStringList{message});
    // The program goes on: the same button still works.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QCOMPARE(reported.size(), 2);
    // The installed lambda refers to the local list, so it has to be replaced before that list
    // goes out of scope.
    app()->setFailureReport(&TApplication::showFailureReport);
}

void TestApplication::failureReportCanEndTheProgram()
{
    QString reported;
    // Returning false asks for the end of the program: exec() below must then return 0.
    app()->setFailureReport([&](const QString &text) {
        reported = text;
        return false;
    });
    QPushButton button;
    connect(&button, &QPushButton::clicked, this, [] { throw std::runtime_error("сбой"); });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    bool endedByFallback = false;
    // The click waits until exec() is running, because a request to end the loop has no effect
    // before the loop has started.
    QTimer::singleShot(0, this, [&] { QTest::mouseClick(&button, Qt::LeftButton); });
    QTimer::singleShot(5000, this, [&] {
        endedByFallback = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(reported, QStringLiteral("сбой"));
    QVERIFY(!endedByFallback);
    app()->setFailureReport(&TApplication::showFailureReport);
}

void TestApplication::platformChoice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("platformVariable");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("x11");

    // The first entry stands for argv[0], the program's name; options start at the second.
    const QStringList none{QStringLiteral("naborium")};
    QTest::newRow("X display") << none << QByteArray() << QByteArray(":0") << true;
    QTest::newRow("no X display") << none << QByteArray() << QByteArray() << false;
    // A platform named in the variable takes precedence: the display :0 is there, yet X11 is not
    // chosen.
    QTest::newRow("variable chosen") << none << QByteArray("wayland") << QByteArray(":0") << false;
    QTest::newRow("variable offscreen")
            << none << QByteArray("offscreen") << QByteArray(":0") << false;
    QTest::newRow("-platform") << QStringList{QStringLiteral("naborium"),
                                              QStringLiteral("-platform"),
                                              QStringLiteral("wayland")}
                               << QByteArray() << QByteArray(":0") << false;
    QTest::newRow("--platform") << QStringList{QStringLiteral("naborium"),
                                               QStringLiteral("--platform"),
                                               QStringLiteral("wayland")}
                                << QByteArray() << QByteArray(":0") << false;
    QTest::newRow("other Qt option")
            << QStringList{QStringLiteral("naborium"), QStringLiteral("-style"),
                           QStringLiteral("fusion")}
            << QByteArray() << QByteArray(":0") << true;
    // The program's own name is no option.
    QTest::newRow("program named -platform")
            << QStringList{QStringLiteral("-platform")} << QByteArray() << QByteArray(":0") << true;
}

void TestApplication::platformChoice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, platformVariable);
    QFETCH(QByteArray, display);
    QFETCH(bool, x11);

    std::vector<QByteArray> storage;
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    // Taken by reference, so that data() points into the arrays in storage, which outlive the
    // call, and not into a copy that dies with each turn of the loop.
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    // argv ends with a null pointer as in main(), but the count passed below comes from storage
    // and leaves it out: three arguments give a count of 3 and four pointers.
    argv.push_back(nullptr);
    QCOMPARE(TApplication::choosesX11(int(storage.size()), argv.data(), platformVariable, display),
             x11);
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    app.Initialize();
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
