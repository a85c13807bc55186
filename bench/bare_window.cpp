// The floor for bench/startup.sh: a bare Qt Widgets window with a menu bar and
// a label, started the same way as the program. With KEYFORN_REPORT_SHOWN set
// it prints the wall-clock time of its first expose and ends there.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>
#include <cstdlib>

#include "ui/shown_reporter.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    window.setCentralWidget(new QLabel(QStringLiteral("キーフォルン")));
    window.resize(640, 480);
    kf::ui::ShownReporter reporter;
    window.show();
    if (std::getenv("KEYFORN_REPORT_SHOWN")) window.windowHandle()->installEventFilter(&reporter);
    return app.exec();
}
