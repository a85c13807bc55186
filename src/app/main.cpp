#include <QApplication>
#include <QMainWindow>

#include "ui/qt_bridge.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kf::ui::installFontSubstitutions();
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8("キーフォルン"));
    window.show();
    return app.exec();
}
