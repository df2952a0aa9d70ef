// Start-up, event loop and the standard failure report.
#include "toolkit/application.h"

#include "toolkit/accessiblefactory.h"
#include "toolkit/embeddedfonts.h"
#include "toolkit/focusnews.h"
#include "toolkit/modal.h"
#include "toolkit/screenreaderswitch.h"
#include "toolkit/fontsubstitute.h"
#include "toolkit/style.h"
#include "toolkit/systemcaret.h"

#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QResource>
#include <QSysInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#ifdef NABORIUM_X11_ONLY
#include <xcb/xcb.h>
#endif

namespace {

bool platformChosenHere = false;

TApplication::FailureReport failureReport = &TApplication::showFailureReport;
// What failed since the report last showed, each message once.
QStringList pendingFailures;

void showPendingFailures()
{
    const QString message = pendingFailures.join(u'\n');
    pendingFailures.clear();
    if (!failureReport(message))
        QCoreApplication::exit(1);
}

#ifdef NABORIUM_X11_ONLY
// Qt here has its X11 platform only, and aborts when it cannot open the display, with a
// message that points the user at reinstalling. What is missing is an X server.
void requireXDisplay()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (opened)
        return;
    std::fputs(TApplication::noXServerMessage, stderr);
    std::fputc('\n', stderr);
    std::exit(1);
}
#endif

// Runs before QApplication's constructor, which loads the platform. Where the user has
// chosen no platform and an X display is reachable, Qt runs on X11 (choosesX11).
int &choosePlatform(int &argc, char **argv)
{
#ifdef NABORIUM_X11_ONLY
    if (!TApplication::platformNamed(argc, argv, qgetenv("QT_QPA_PLATFORM")))
        requireXDisplay();
#endif
#ifndef Q_OS_WIN // Qt for Windows has no X11, whatever DISPLAY an X server there sets
    platformChosenHere =
            TApplication::choosesX11(argc, argv, qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    // Wayland after X11: a DISPLAY left over from a display that is gone must not keep
    // the program from starting on a Wayland desktop.
    if (platformChosenHere)
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
#else
    Q_UNUSED(argv);
#endif
    return argc;
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(choosePlatform(argc, argv), argv)
{
    // The choice is made for this process only; the environment stays as it was given.
    if (platformChosenHere)
        qunsetenv("QT_QPA_PLATFORM");
    setStyle(new TStyle(style()));
}

bool TApplication::choosesX11(int argc, char **argv, const QByteArray &platformVariable,
                              const QByteArray &display)
{
    return !display.isEmpty() && !platformNamed(argc, argv, platformVariable);
}

bool TApplication::platformNamed(int argc, char **argv, const QByteArray &platformVariable)
{
    // Qt, too, takes an empty QT_QPA_PLATFORM for none, and -platform with two dashes.
    if (!platformVariable.isEmpty())
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

TApplication::~TApplication()
{
    // Windows go before the application object they live in, last created first.
    while (!m_forms.empty())
        m_forms.pop_back();
}

void TApplication::Initialize()
{
    useEmbeddedFonts();
    useSubstituteForApplicationFont();
    tellFocusFirst();
    useOwnAccessibleInterfaces();
    followScreenReaderSwitch();
    followFieldsWithSystemCaret();
    keepFocusThroughMenus();

    // The window icon comes as ready pixels, stored uncompressed in the executable and
    // used where they lie: nothing is decoded before the window first shows. The bytes are
    // B, G, R, A, which on a little-endian machine is ARGB32, the form the window system
    // takes as it is.
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QResource pixels(QStringLiteral(":/icons/%1/naborium.bgra").arg(size));
        if (pixels.compressionAlgorithm() != QResource::NoCompression
            || pixels.size() != qint64(size) * size * 4)
            continue;
        QImage image(pixels.data(), size, size, QImage::Format_ARGB32);
        if (QSysInfo::ByteOrder == QSysInfo::BigEndian)
            image = QImage(pixels.data(), size, size, QImage::Format_RGBA8888).rgbSwapped();
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    setWindowIcon(icon);

    // Carried uncompressed, so Qt reads the catalogue where it lies in the executable.
    if (m_qtTexts.load(QStringLiteral(":/translations/qtbase_ru")))
        installTranslator(&m_qtTexts);
}

int TApplication::Run()
{
    if (!m_forms.empty())
        m_forms.front()->show();
    return exec();
}

void TApplication::reportFailure(const QString &message)
{
    // Seven marks that cannot be drawn in one check are one failure to the pupil: the
    // report waits for the handler to end, and what fails meanwhile joins it.
    if (pendingFailures.contains(message))
        return;
    pendingFailures.append(message);
    if (pendingFailures.size() == 1)
        QMetaObject::invokeMethod(qApp, &showPendingFailures, Qt::QueuedConnection);
}

void TApplication::setFailureReport(FailureReport report)
{
    failureReport = std::move(report);
}

bool TApplication::showFailureReport(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), message);
    QPushButton *goOn = box.addButton(QStringLiteral("Продолжить"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Завершить программу"), QMessageBox::DestructiveRole);
    box.setDefaultButton(goOn);
    box.exec();
    return box.clickedButton() == goOn;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        // A widget given a family that fontconfig substitutes takes the substitute by name
        // before it lays out any text, and has been told of its new font by then. Here, not
        // where the layout's fonts are turned into pixel sizes (design.cpp), which is too
        // late: the generated set-up gives a window's controls their font before it makes
        // the fields, and a field lays out its text as soon as it is given it.
        if (event->type() == QEvent::FontChange && receiver->isWidgetType()
            && useSubstituteFont(static_cast<QWidget *>(receiver)))
            return true;
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        reportFailure(QString::fromUtf8(failure.what()));
    } catch (...) {
        reportFailure(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}

void TApplication::adoptForm(std::unique_ptr<QWidget> form)
{
    // Only the main window ends the program when it is closed.
    if (!m_forms.empty())
        form->setAttribute(Qt::WA_QuitOnClose, false);
    m_forms.push_back(std::move(form));
}
