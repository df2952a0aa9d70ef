// The application object: creates the windows, runs the event loop and owns the
// windows until the program ends. The first window created is the main window;
// closing it ends the program.
//
// Qt's own texts (the fields' context menus, key names, standard buttons, what a screen
// reader announces) are Russian, as the program's are, whatever the desktop's language.
// Before the first window is created, the fonts embedded in the program and the face that
// fontconfig substitutes for the application's font are put to use (embeddedfonts.h,
// fontsubstitute.h).
//
// A failure is reported where it happens (reportFailure), and the code there goes on. The
// failure report shows once the event loop has finished the handler that failed, one for
// all that failed in it, and lets the user go on or end the program. An exception that
// escapes a handler all the same is caught in notify() as the last net, and reported so.
#pragma once

#include <QApplication>
#include <QTranslator>

#include <functional>
#include <memory>
#include <vector>

class TApplication : public QApplication
{
public:
    // Shows a failure's message; returns true to go on, false to end the program.
    using FailureReport = std::function<bool(const QString &message)>;

    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // True when Qt is to be told to use X11: no platform chosen by QT_QPA_PLATFORM (its
    // value given here) or a -platform argument, and an X display named by DISPLAY.
    // The windows place themselves on the screen, which only X11 lets a program do: a
    // native Wayland client is placed by the compositor. Xwayland provides an X display on
    // Wayland desktops.
    static bool choosesX11(int argc, char **argv, const QByteArray &platformVariable,
                           const QByteArray &display);
    // True when the user has chosen a platform, by QT_QPA_PLATFORM or -platform.
    static bool platformNamed(int argc, char **argv, const QByteArray &platformVariable);
    // The one line on stderr with which the portable program, whose Qt has X11 only, ends
    // (status 1) where it cannot open an X display and the user has chosen no platform.
    static constexpr const char *noXServerMessage =
            "Набориуму нужен X-сервер или XWayland, а X-дисплей не открывается: "
            "администратор может установить XWayland (пакет xwayland в Debian и Astra Linux, "
            "xorg-xwayland в ALT, xorg-x11-server-Xwayland в РЕД ОС).";

    // The component library's own names for the three start-up steps.
    void Initialize();
    template<typename Form>
    void CreateForm(Form *&reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        adoptForm(std::move(form));
    }
    // Returns the event loop's status.
    int Run();

    // Reports a failure that the code where it happened has dealt with.
    static void reportFailure(const QString &message);
    // The report: showFailureReport unless a test puts another in its place.
    static void setFailureReport(FailureReport report);
    static bool showFailureReport(const QString &message);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void adoptForm(std::unique_ptr<QWidget> form);

    QTranslator m_qtTexts;
    std::vector<std::unique_ptr<QWidget>> m_forms;
};
