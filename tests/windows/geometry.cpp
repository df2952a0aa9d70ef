// Where Windows itself puts the program's two windows: starts them as the program does,
// then prints for each, once it is on screen, its GetWindowRect, the size of its client
// rectangle and where that lies on the screen, and the frame's corner as Qt has it:
//   main LEFT TOP RIGHT BOTTOM client WIDTH HEIGHT at X Y qt-frame X Y
// and ends. A console program, so that Wine hands its output to the test.
#include "toolkit/application.h"
#include "unit1.h"
#include "unit2.h"

#include <QTimer>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>

namespace {

void printRects(const char *name, QWidget *window)
{
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    RECT outer{};
    RECT client{};
    POINT origin{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    ClientToScreen(hwnd, &origin);
    const QRect frame = window->frameGeometry();
    std::printf("%s %ld %ld %ld %ld client %ld %ld at %ld %ld qt-frame %d %d\n", name, outer.left,
                outer.top, outer.right, outer.bottom, client.right - client.left,
                client.bottom - client.top, origin.x, origin.y, frame.x(), frame.y());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication Application(argc, argv);
    Application.Initialize();
    Application.CreateForm(Form1);
    Application.CreateForm(Form2);
    // Time for the window manager to frame each window before it is measured.
    const int settle = 1500;
    QTimer::singleShot(settle, [] {
        printRects("main", Form1);
        QTimer::singleShot(settle, [] {
            printRects("about", Form2);
            Form2->close();
            Form1->close();
        });
        Form1->MenuItem1Click();
    });
    return Application.Run();
}
