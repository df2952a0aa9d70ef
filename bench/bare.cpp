// The yardstick for the start-up benchmark: a bare Qt window of the exercise window's
// size with one label, built with the same flags as the program.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(993, 550);
    QLabel label(QStringLiteral("Без труда не выловишь и рыбку из пруда."), &window);
    label.move(8, 34);
    window.show();
    return app.exec();
}
