#include "app/program_start.h"  // first: records headers before Qt's "slots"

#include <QApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <ctime>

#include "app/termination.h"
#include "ui/qt_bridge.h"

namespace {

// bench/startup.sh: with KEYFORN_REPORT_SHOWN set, the program prints the
// wall-clock time at which its first window is exposed and ends there.
class ShownReporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() && !m_done) {
            m_done = true;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("shown %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    bool m_done = false;
};

}  // namespace

int main(int argc, char** argv) {
    // The lock is taken before the QApplication exists; it records the
    // program's name, by which a lock left by a crashed copy is recognised.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(ec ? "keyforn" : exe.filename().c_str()));

    // The start-up's file work runs while the window system starts.
    kf::ProgramStart start;
    start.beginEarly();

    QApplication app(argc, argv);
    kf::ui::installFontSubstitutions();
    if (!start.start(kf::argumentText(argc, argv))) return start.exitCode();
    kf::TerminationSignals termination;

    ShownReporter reporter;
    if (std::getenv("KEYFORN_REPORT_SHOWN") && start.firstScreen()) {
        QWidget* screen = start.firstScreen();
        if (QWindow* window = screen->windowHandle()) {
            window->installEventFilter(&reporter);
            if (window->isExposed()) {
                QExposeEvent exposed{QRegion(screen->rect())};
                reporter.eventFilter(window, &exposed);
            }
        }
    }
    return app.exec();
}
