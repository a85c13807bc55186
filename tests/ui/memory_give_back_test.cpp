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

// A deep call (storing a run's records goes a few hundred kB down) leaves the
// stack's pages resident; they go back with the heap's.
[[gnu::noinline]] int touchStack(std::size_t bytes) {
    char* block = static_cast<char*>(__builtin_alloca(bytes));
    std::memset(block, 1, bytes);
    return *static_cast<volatile char*>(block + bytes / 2);
}

TEST(MemoryGiveBack, DeepStackPagesGoBack) {
    giveMemoryBack();
    const long before = residentKb();
    ASSERT_EQ(touchStack(3 * 1024 * 1024), 1);
    const long deep = residentKb();
    ASSERT_GT(deep, before + 2500) << "the deep call touched no new pages";
    giveMemoryBack();
    EXPECT_LT(residentKb(), deep - 2500);
    // What is left is ordinary stack again.
    EXPECT_EQ(touchStack(256 * 1024), 1);
}

// Start-up reads every record file: what it freed goes back once the first
// window is up, without a screen having closed.
TEST(MemoryGiveBack, OnceAfterTheFirstWindowIsShown) {
    MemoryGiveBack giveBack;
    QDialog first, second;
    first.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return giveBack.timesGiven() > 0; }, 5000));
    second.show();
    QTest::qWait(400);
    EXPECT_EQ(giveBack.timesGiven(), 1);
}

}  // namespace
}  // namespace kf::ui
