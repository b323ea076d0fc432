// A second floor for the program's start: the minimal Qt Widgets program of floor_widgets.cpp
// with one line of text in its window. Drawing text starts the font machinery (fontconfig's
// configuration and cache, a font matched and loaded), which a window without text never does
// and any window with text does; the bench prints the ratio to both floors.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Velloren"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
