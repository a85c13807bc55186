// Screen tests run GoogleTest inside a real QApplication on the offscreen
// platform, driving the screens with QtTest key and mouse events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>

#include "support/qt/file_reports.h"
#include "ui/file_messages.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir runtime;
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    }
    QApplication app(argc, argv);
    kf::ui::setFileReportSinkForTesting(&kf::test::recordFileReport);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
