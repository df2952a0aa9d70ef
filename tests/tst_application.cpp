// The application object: window creation order, the event loop's end, and the
// failure report, for a failure where it happens and for an exception that escapes a
// handler.
#include "support.h"
#include "toolkit/application.h"
#include "toolkit/style.h"
#include "unit1.h"

#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// A failure report as it opened: its title, message, buttons (sorted) and the one Enter
// presses, and the text of what it opened over (the result line, say).
struct Report
{
    QString title;
    QString text;
    QStringList buttons;
    QString under;
    QString defaultButton;
};

// Answers every failure report that opens with the button so named, as the pupil would
// click it, and keeps what each showed.
class ReportAnswerer : public QObject
{
public:
    ReportAnswerer(const QString &answer, std::function<QString()> under = {})
        : m_answer(answer)
        , m_under(std::move(under))
    {
        connect(&m_timer, &QTimer::timeout, this, &ReportAnswerer::answer);
        m_timer.start(10);
    }

    QList<Report> seen;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Report report;
        report.title = box->windowTitle();
        report.text = box->text();
        if (m_under)
            report.under = m_under();
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            report.buttons << button->text();
            if (button->text() == m_answer)
                chosen = button;
        }
        report.buttons.sort();
        if (box->defaultButton())
            report.defaultButton = box->defaultButton()->text();
        seen << report;
        if (chosen)
            QTest::mouseClick(chosen, Qt::LeftButton);
        else
            box->reject();
    }

    QString m_answer;
    std::function<QString()> m_under;
    QTimer m_timer;
};

// An object whose handler of QEvent::User throws: a standard exception or anything else.
// Not a widget: the exception passes through notify() alone, not through Qt's widget code,
// which is built without exception support and would skip its own clean-up.
class Thrower : public QObject
{
public:
    explicit Thrower(bool standard, std::function<void()> before = {})
        : m_standard(standard)
        , m_before(std::move(before))
    { }

    int events = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++events;
        if (m_before)
            m_before();
        if (m_standard)
            throw std::runtime_error("Ошибка чтения: нет данных");
        throw 42;
    }

private:
    bool m_standard;
    std::function<void()> m_before;
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void iconInEverySize();
    void iconPixelsAreThePictures_data();
    void iconPixelsAreThePictures();
    void extensionIconAsTheStyleDrawsIt_data();
    void extensionIconAsTheStyleDrawsIt();
    void firstFormIsTheMainWindow();
    void drawingFailureIsReportedOnceAndTheCheckGoesOn_data();
    void drawingFailureIsReportedOnceAndTheCheckGoesOn();
    void failureReportCanEndTheProgram_data();
    void failureReportCanEndTheProgram();
    void lastNetCatchesAnEscapingFailure_data();
    void lastNetCatchesAnEscapingFailure();
    void failuresOfOneHandlerMakeOneReport();
    void platformChoice_data();
    void platformChoice();

private:
    // The cast is unchecked; it holds because main() constructs a TApplication before the tests
    // run.
    TApplication *app() { return static_cast<TApplication *>(qApp); }
};

void TestApplication::cleanup()
{
    app()->setFailureReport(&TApplication::showFailureReport);
}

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

void TestApplication::drawingFailureIsReportedOnceAndTheCheckGoesOn_data()
{
    QTest::addColumn<QStringList>("broken"); // mark areas without pixels to draw on
    QTest::newRow("one mark area") << QStringList{QStringLiteral("Image4")};
    QStringList all;
    for (const Exercise &exercise : exercises)
        all << exercise.mark;
    QTest::newRow("every mark area") << all;
}

// The check runs to its end, the report opens once over its result, and after «Продолжить»
// the window works on: each later check is a failure of its own, reported again.
void TestApplication::drawingFailureIsReportedOnceAndTheCheckGoesOn()
{
    QFETCH(QStringList, broken);
    TForm1 form;
    for (const QString &name : broken)
        control<TImage>(&form, name)->resize(0, 0);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    typeAnswers(&form, rightFor("1234567"));

    ReportAnswerer answerer(QStringLiteral("Продолжить"),
                            [&] { return control<QLabel>(&form, "Label13")->text(); });
    clickCheck(&form);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), 1, 30000);
    QCoreApplication::processEvents();
    QCOMPARE(answerer.seen.size(), 1);
    const Report report = answerer.seen.first();
    QCOMPARE(report.title, QStringLiteral("Ошибка"));
    QCOMPARE(report.text, QStringLiteral("Рисование на этой картинке невозможно"));
    QCOMPARE(report.buttons,
             (QStringList{QStringLiteral("Завершить программу"), QStringLiteral("Продолжить")}));
    QCOMPARE(report.defaultButton, QStringLiteral("Продолжить"));
    QCOMPARE(report.under, grade5);
    QCOMPARE(K, 7);
    for (const Exercise &exercise : exercises)
        QCOMPARE(markOf(control<TImage>(&form, exercise.mark)),
                 broken.contains(exercise.mark) ? '-' : 'v');

    typeInto(fieldOf(&form, 1), QStringLiteral("Без труда"));
    clickCheck(&form);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), 2, 30000);
    QCOMPARE(answerer.seen.last().under, grade4);
    QCOMPARE(K, 6);
    QCOMPARE(markOf(markAreaOf(&form, 1)), broken.contains(exercises[0].mark) ? '-' : 'x');
    QVERIFY(form.isVisible());
}

void TestApplication::failureReportCanEndTheProgram_data()
{
    QTest::addColumn<bool>("drawing"); // a mark that cannot be drawn, or an escaping exception
    QTest::newRow("drawing") << true;
    QTest::newRow("escaping exception") << false;
}

// «Завершить программу» ends the event loop, and Run() gives its status, which says that
// the program ended on a failure.
void TestApplication::failureReportCanEndTheProgram()
{
    QFETCH(bool, drawing);
    TForm1 form;
    control<TImage>(&form, "Image4")->resize(0, 0);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Thrower thrower(true);

    ReportAnswerer answerer(QStringLiteral("Завершить программу"));
    bool endedByFallback = false;
    QTimer::singleShot(0, this, [&] {
        if (drawing)
            clickCheck(&form);
        else
            QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    });
    QTimer::singleShot(60000, this, [&] {
        endedByFallback = true;
        QCoreApplication::exit(2);
    });
    QCOMPARE(app()->Run(), 1);
    QVERIFY(!endedByFallback);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().text,
             drawing ? QStringLiteral("Рисование на этой картинке невозможно")
                     : QStringLiteral("Ошибка чтения: нет данных"));
}

void TestApplication::lastNetCatchesAnEscapingFailure_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("message");
    QTest::newRow("std::exception") << true << QStringLiteral("Ошибка чтения: нет данных");
    QTest::newRow("anything else") << false << QStringLiteral("Неизвестная ошибка");
}

// An exception that escapes a handler all the same is caught in notify() and reported, and
// the program goes on: the same object takes its next event.
void TestApplication::lastNetCatchesAnEscapingFailure()
{
    QFETCH(bool, standard);
    QFETCH(QString, message);

    QStringList reported;
    app()->setFailureReport([&](const QString &text) {
        reported << text;
        return true;
    });
    Thrower thrower(standard);
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTRY_COMPARE_WITH_TIMEOUT(reported, QStringList{message}, 30000);
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTRY_COMPARE_WITH_TIMEOUT(thrower.events, 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 2, 30000);
}

// Whatever fails in one handler is one report: each message once, in the order they came.
void TestApplication::failuresOfOneHandlerMakeOneReport()
{
    QStringList reported;
    app()->setFailureReport([&](const QString &text) {
        reported << text;
        return true;
    });
    TImage image;
    image.resize(0, 0);
    Thrower thrower(true, [&] {
        image.canvas().rectangle(0, 0, 26, 26);
        image.canvas().lineTo(26, 26);
    });
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTRY_VERIFY_WITH_TIMEOUT(!reported.isEmpty(), 30000);
    QCoreApplication::processEvents();
    QCOMPARE(reported, QStringList{QStringLiteral("Рисование на этой картинке невозможно\n"
                                                  "Ошибка чтения: нет данных")});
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
