// The floor for the program's start: a minimal Qt Widgets program that shows one window and
// ends at its first paint. Prints the processor time it used and the wall clock at that paint.
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

class Window : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("%f %f\n",
                    double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
                        double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3,
                    double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6);
        std::fflush(stdout);
        std::_Exit(0);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}
