// The floor for bench/startup.sh: a bare Qt Widgets window with a menu bar and
// a label, started the same way as the program. With KEYFORN_REPORT_SHOWN set
// it prints the wall-clock time of its first expose and ends there.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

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
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    window.setCentralWidget(new QLabel(QStringLiteral("キーフォルン")));
    window.resize(640, 480);
    ShownReporter reporter;
    window.show();
    if (std::getenv("KEYFORN_REPORT_SHOWN")) window.windowHandle()->installEventFilter(&reporter);
    return app.exec();
}
