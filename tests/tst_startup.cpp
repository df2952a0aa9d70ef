// What the program loads at start, read from the process's own memory map (Linux): no
// image-format plugin while the exercise window comes up, the JPEG one once the About
// window shows its picture.
#include "toolkit/application.h"
#include "unit1.h"
#include "unit2.h"
#include "support.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void noImagePluginWithTheExerciseWindow();
    void jpegPluginWithTheAboutPicture();

private:
    // The image-format plugins mapped into this process, by file name.
    static QStringList imagePlugins();
};

QStringList TestStartup::imagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    const QRegularExpression plugin(QStringLiteral("/imageformats/([^/\\s]+)$"),
                                    QRegularExpression::MultilineOption);
    QStringList names;
    const QString mapped = QString::fromUtf8(maps.readAll());
    for (const QRegularExpressionMatch &match : plugin.globalMatch(mapped))
        if (!names.contains(match.captured(1)))
            names.append(match.captured(1));
    return names;
}

void TestStartup::noImagePluginWithTheExerciseWindow()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // The menu bar, its extension button and the window icon are all built by now.
    QVERIFY(control<QWidget>(Form1, "MainMenu1")->isVisible());
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(imagePlugins(), QStringList());
}

void TestStartup::jpegPluginWithTheAboutPicture()
{
    auto *picture = control<QLabel>(Form2, "Image1");
    QVERIFY(picture->pixmap().isNull());
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QVERIFY(!picture->pixmap().isNull());
    QCOMPARE(imagePlugins(), QStringList{QStringLiteral("libqjpeg.so")});
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    app.Initialize();
    app.CreateForm(Form1);
    app.CreateForm(Form2);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
