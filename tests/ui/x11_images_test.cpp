#include "ui/x11_images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kf::ui {
namespace {

const QString kName = QStringLiteral("QT_XCB_NO_MITSHM");

// The program's own X connection sends its pixels through the socket unless
// the user chose; programs it starts get the user's environment back.
TEST(X11Images, SetForTheProgramOnlyAndNeverOverTheUsersChoice) {
    ::setenv("QT_XCB_NO_MITSHM", "0", 1);
    sendImagesThroughSocket();
    EXPECT_STREQ(std::getenv("QT_XCB_NO_MITSHM"), "0");
    EXPECT_EQ(environmentForPrograms().value(kName), "0") << "the user's own setting reaches the programs too";

    ::unsetenv("QT_XCB_NO_MITSHM");
    sendImagesThroughSocket();
    EXPECT_STREQ(std::getenv("QT_XCB_NO_MITSHM"), "1");
    EXPECT_FALSE(environmentForPrograms().contains(kName));
    EXPECT_TRUE(environmentForPrograms().contains(QStringLiteral("PATH")));
    ::unsetenv("QT_XCB_NO_MITSHM");
}

}  // namespace
}  // namespace kf::ui
