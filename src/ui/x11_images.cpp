/*
 * Turns off Qt's shared-memory image transfer to X by setting QT_XCB_NO_MITSHM, and remembers
 * whether it was set here, so started programs get an environment without it.
 */
#include "ui/x11_images.h"

#include <cstdlib>

namespace kf::ui {

namespace {
constexpr const char* kNoSharedImages = "QT_XCB_NO_MITSHM";
bool g_setHere = false;
}  // namespace

void sendImagesThroughSocket() {
    // A variable already set, whatever its value, is left alone and g_setHere stays false.
    if (g_setHere || std::getenv(kNoSharedImages)) return;
    g_setHere = ::setenv(kNoSharedImages, "1", 1) == 0;
}

QProcessEnvironment environmentForPrograms() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (g_setHere) env.remove(QString::fromLatin1(kNoSharedImages));
    return env;
}

}  // namespace kf::ui
