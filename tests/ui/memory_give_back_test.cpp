#include "ui/memory_give_back.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace kf::ui {
namespace {

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// What a large screen leaves when it closes: blocks freed between blocks
// still in use, so the allocator cannot shrink the heap by itself. Closing a
// window hands those pages back.
TEST(MemoryGiveBack, FreedHeapGoesBackAfterAWindowCloses) {
    MemoryGiveBack giveBack;
    std::vector<void*> freed, kept;
    for (int i = 0; i < 600; ++i) {
        freed.push_back(std::malloc(64 * 1024));
        // Not a size earlier tests leave holes of, or the kept blocks would
        // fill those and the freed ones lie together at the heap's top.
        kept.push_back(std::malloc(8 * 1024));
        std::memset(freed.back(), 1, 64 * 1024);
    }
    const long filled = residentKb();
    for (void* p : freed) std::free(p);
    ASSERT_GT(residentKb(), filled - 8000) << "the allocator gave the pages back by itself";

    QDialog screen;
    screen.show();
    screen.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return giveBack.timesGiven() > 0; }, 5000));
    EXPECT_EQ(giveBack.timesGiven(), 1);
    EXPECT_LT(residentKb(), filled - 30000);
    for (void* p : kept) std::free(p);
}

}  // namespace
}  // namespace kf::ui
