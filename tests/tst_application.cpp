// The application object: window creation order, the event loop's end, and the
// failure report for exceptions that escape a handler.
#include "toolkit/application.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <stdexcept>
#include <vector>

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void iconInEverySize();
    void firstFormIsTheMainWindow();
    void failureIsReportedAndProgramGoesOn_data();
    void failureIsReportedAndProgramGoesOn();
    void failureReportCanEndTheProgram();
    void platformChoice_data();
    void platformChoice();

private:
    TApplication *app() { return static_cast<TApplication *>(qApp); }
};

void TestApplication::iconInEverySize()
{
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    for (int side : {16, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    QVERIFY(QApplication::applicationDisplayName() == QCoreApplication::applicationName());
}

void TestApplication::firstFormIsTheMainWindow()
{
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
    QTimer::singleShot(0, this, [&] {
        shownAsExpected = main->isVisible() && !second->isVisible();
        second->show();
        second->close();
        QTimer::singleShot(50, this, [&] {
            stillRunningAfterSecondClosed = true;
            main->close();
        });
    });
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
    QTest::newRow("anything else") << false << QStringLiteral("Неизвестная ошибка");
}

void TestApplication::failureIsReportedAndProgramGoesOn()
{
    QFETCH(bool, standard);
    QFETCH(QString, message);

    QStringList reported;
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

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(reported, QStringList{message});
    // The program goes on: the same button still works.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QCOMPARE(reported.size(), 2);
    app()->setFailureReport(&TApplication::showFailureReport);
}

void TestApplication::failureReportCanEndTheProgram()
{
    QString reported;
    app()->setFailureReport([&](const QString &text) {
        reported = text;
        return false;
    });
    QPushButton button;
    connect(&button, &QPushButton::clicked, this, [] { throw std::runtime_error("сбой"); });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    bool endedByFallback = false;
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

    const QStringList none{QStringLiteral("naborium")};
    QTest::newRow("X display") << none << QByteArray() << QByteArray(":0") << true;
    QTest::newRow("no X display") << none << QByteArray() << QByteArray() << false;
    QTest::newRow("variable chosen") << none << QByteArray("wayland") << QByteArray(":0") << false;
    QTest::newRow("variable offscreen") << none << QByteArray("offscreen") << QByteArray(":0") << false;
    QTest::newRow("-platform") << QStringList{QStringLiteral("naborium"), QStringLiteral("-platform"),
                                              QStringLiteral("wayland")}
                               << QByteArray() << QByteArray(":0") << false;
    QTest::newRow("--platform") << QStringList{QStringLiteral("naborium"), QStringLiteral("--platform"),
                                               QStringLiteral("wayland")}
                                << QByteArray() << QByteArray(":0") << false;
    QTest::newRow("other Qt option") << QStringList{QStringLiteral("naborium"), QStringLiteral("-style"),
                                                    QStringLiteral("fusion")}
                                     << QByteArray() << QByteArray(":0") << true;
    // The program's own name is no option.
    QTest::newRow("program named -platform") << QStringList{QStringLiteral("-platform")}
                                             << QByteArray() << QByteArray(":0") << true;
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
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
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
