// The floor for the program's start: a minimal Qt Widgets program that shows one window. The
// bench ends it at its first paint as it ends the program (bench/firstpaint.cpp), and takes the
// same figures from both.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}
