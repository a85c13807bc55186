// The hand-over of a second start's command line to the running copy: the
// socket beside the lock, and what the running copy does with the line.
#include "app/hand_over_wiring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/app_fixture.h"
#include "app/hand_over.h"
#include "practice/run_engine.h"
#include "practice/screens/practice_screen.h"
#include "support/temp_dir.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

using namespace std::chrono_literals;
using ui::qs;

// The second start blocks on the socket, as it does in its own process; the
// running copy answers from this thread's event loop meanwhile.
std::optional<HandOverReply> fromSecondStart(const QString& folder, const HandOver& request,
                                             std::chrono::milliseconds wait = 5s) {
    // The lambda captures folder and request by reference, which holds because reply.get() is
    // called before this function returns.
    auto reply = std::async(std::launch::async, [&] { return handOver(folder, request, wait); });
    // qWaitFor keeps this thread's event loop turning, so the server created on it can accept and
    // answer. A plain reply.get() here would block that loop, and the second start would only ever
    // see its own timeout. The 10 s limit leaves room beyond the default 5 s wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply.wait_for(0ms) == std::future_status::ready; }, 10000));
    return reply.get();
}

QString folderOf(const test::TempDir& dir) { return qs(dir.path().string()); }

TEST(HandOver, CommandLineReachesTheRunningCopyAndTheAnswerComesBack) {
    test::TempDir dir;
    std::vector<HandOver> received;
    HandOverReply answer = HandOverReply::Raised;
    // The callback records each request and returns whatever answer holds at that moment, so each
    // case sets the reply it expects to get back.
    HandOverServer server(folderOf(dir), [&](const HandOver& h) {
        received.push_back(h);
        return answer;
    });
    ASSERT_TRUE(server.listen());

    struct Case {
        std::optional<std::string> argument;
        HandOverReply reply;
    } cases[] = {
        {std::nullopt, HandOverReply::Raised},
        {"/home/u/DtldLorS.log", HandOverReply::Opened},
        {"記録 の フォルダ/DtldNum.log", HandOverReply::Busy},
        {"", HandOverReply::Told},
    };
    // An absent argument, an absolute path, a relative path with non-ASCII letters and spaces, and
    // the empty string must all cross the socket unchanged. The empty string must stay distinct
    // from no argument.
    for (const Case& c : cases) {
        received.clear();
        answer = c.reply;
        const std::optional<HandOverReply> reply = fromSecondStart(folderOf(dir), {"/home/u/作業", c.argument});
        EXPECT_EQ(reply, c.reply);
        // Exactly one callback per hand-over: a repeated or lost delivery would show here.
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].workingFolder, "/home/u/作業");
        EXPECT_EQ(received[0].argument, c.argument);
    }
}

TEST(HandOver, SocketIsTheUsersOnlyAndALeftOverOneIsReplaced) {
    test::TempDir dir;
    // What a crashed copy leaves: a socket file nobody listens on.
    const std::string path = (dir.path() / kHandOverSocketName).string();
    {
        // Binding and then closing without listen leaves a socket file on disk that refuses
        // connections, which is the state a crash leaves behind.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // snprintf truncates rather than overruns if the temporary path is longer than sun_path.
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    // The leftover file refuses the connection, and handOver reports that as no running copy.
    EXPECT_EQ(handOver(folderOf(dir), {"/", std::nullopt}, 5s), std::nullopt) << "nobody listens";

    HandOverServer server(folderOf(dir), [](const HandOver&) { return HandOverReply::Raised; });
    // listen must succeed although the leftover file sits at the same path, so the server replaces
    // it.
    ASSERT_TRUE(server.listen());
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // Masking with 077 keeps only the group and other permission bits, and all of them must be
    // clear. On failure the mode is printed in octal.
    EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
    // The new socket at the same path answers, so the replacement is a working listener.
    EXPECT_EQ(fromSecondStart(folderOf(dir), {"/", std::nullopt}), HandOverReply::Raised);
}

TEST(HandOver, NoUsableAnswerMeansNoRunningCopy) {
    test::TempDir none;
    EXPECT_EQ(handOver(folderOf(none), {"/", std::nullopt}, 5s), std::nullopt) << "no socket";

    // A copy that hangs: it takes the connection and never answers.
    test::TempDir hung;
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(qs((hung.path() / kHandOverSocketName).string())));
    // With a 200 ms wait, the second start gives up on the silent peer and reports no running copy
    // instead of blocking.
    EXPECT_EQ(fromSecondStart(folderOf(hung), {"/", std::nullopt}, 200ms), std::nullopt);

    // Something else answers on the socket.
    test::TempDir other;
    QLocalServer stranger;
    ASSERT_TRUE(stranger.listen(qs((other.path() / kHandOverSocketName).string())));
    // The stranger answers with one byte that is no known reply, so the byte must be rejected
    // rather than read as an answer.
    QObject::connect(&stranger, &QLocalServer::newConnection, [&] {
        QLocalSocket* s = stranger.nextPendingConnection();
        s->write("X");
        s->flush();
    });
    EXPECT_EQ(fromSecondStart(folderOf(other), {"/", std::nullopt}), std::nullopt);
}

TEST(HandOver, MalformedMessagesAreDroppedUnanswered) {
    test::TempDir dir;
    int calls = 0;
    HandOverServer server(folderOf(dir), [&](const HandOver&) {
        ++calls;
        return HandOverReply::Opened;
    });
    ASSERT_TRUE(server.listen());
    // Each message starts with a four-byte big-endian length. 0x0a is the 10 bytes of
    // "NOTKEYFORN", 0x06 the 6 bytes of "KFH1/x", and 0x09 the 5+1+3 bytes of the third body. The
    // last one claims 0x7fffffff bytes but carries only 4.
    const QByteArray messages[] = {
        QByteArray::fromHex("0000000a") + "NOTKEYFORN",          // not ours
        QByteArray::fromHex("00000006") + "KFH1/x",              // no end of the folder
        QByteArray::fromHex("00000009") + QByteArray("KFH1/\0" "2ab", 9),  // no such flag
        QByteArray::fromHex("7fffffff") + "KFH1",                // longer than any command line
    };
    // For each message, the server must close the connection within 5 s without writing a reply
    // byte or calling the callback. For the huge length, this means it refuses at once instead of
    // waiting for the data.
    for (const QByteArray& m : messages) {
        QLocalSocket client;
        client.connectToServer(server.socketPath());
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(m);
        client.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 5000))
            << m.toHex().constData();
        EXPECT_EQ(client.bytesAvailable(), 0);
    }
    EXPECT_EQ(calls, 0);
}

TEST(HandOver, MessageInPiecesIsAnsweredOnceWhole) {
    test::TempDir dir;
    std::vector<HandOver> received;
    HandOverServer server(folderOf(dir), [&](const HandOver& h) {
        received.push_back(h);
        return HandOverReply::Opened;
    });
    ASSERT_TRUE(server.listen());
    // The body has 21 bytes, matching the 0x15 prefix: "KFH1" (4), the folder "/tmp" (4), the NUL
    // ending it (1), a flag byte (1) and "DtldAll.log" (11).
    const QByteArray body = QByteArray("KFH1/tmp\0" "1DtldAll.log", 21);
    const QByteArray message = QByteArray::fromHex("00000015") + body;
    QLocalSocket client;
    client.connectToServer(server.socketPath());
    ASSERT_TRUE(client.waitForConnected(5000));
    // The pieces split the message inside the length prefix (bytes 0–1), then across its end into
    // the body (bytes 2–8), then the rest. The server must therefore buffer partial input at both
    // stages, and the check before each write proves nothing is handled early.
    for (const QByteArray& piece : {message.left(2), message.mid(2, 7), message.mid(9)}) {
        EXPECT_TRUE(received.empty());
        client.write(piece);
        client.flush();
        // The 30 ms pause lets each piece arrive on its own instead of being joined with the next.
        QTest::qWait(30);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.bytesAvailable() > 0; }, 5000));
    // The reply is a single byte, and "O" is what the server writes for Opened.
    EXPECT_EQ(client.read(1), QByteArray("O"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].workingFolder, "/tmp");
    EXPECT_EQ(received[0].argument, "DtldAll.log");
}

// Calls answerHandOver directly against a practice screen opened in SetUp. Its hooks record
// notices and opened files instead of showing dialogs or opening screens.
class AnswerTest : public ::testing::Test, protected test::AppFolder {
protected:
    // Font substitutions are installed once for the suite, before any screen is built.
    static void SetUpTestSuite() { ui::installFontSubstitutions(); }
    void SetUp() override {
        window = openPracticeScreen(state, navigator, PracticeMode::LettersOnly, 1500, 1200);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<PracticeScreen*>(w)) s->close();
        // Flushing DeferredDelete destroys the widgets queued with deleteLater, so one test's
        // screens are gone before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    HandOverReply answer(std::optional<std::string> argument) {
        const HandOverHooks hooks{
            [this](QWidget* parent, const QString& text) { notices.push_back({parent, text}); },
            [this](const std::filesystem::path& file, PracticeMode mode) { opened.push_back({file.string(), mode}); }};
        // Relative arguments are resolved against the working folder "/home/u/dl", as the
        // DtldNum.log case shows.
        return answerHandOver(navigator, {"/home/u/dl", std::move(argument)}, hooks);
    }

    PracticeScreen* window = nullptr;
    std::vector<std::pair<QWidget*, QString>> notices;
    std::vector<std::pair<std::string, PracticeMode>> opened;
};

TEST_F(AnswerTest, FileOpensOrTheWindowComesForward) {
    struct Case {
        std::optional<std::string> argument;
        HandOverReply reply;
        std::string file;  // opened, if any
        PracticeMode mode;
        const char* notice;
    } cases[] = {
        {std::nullopt, HandOverReply::Raised, "", PracticeMode::LettersOnly, nullptr},
        {"notes.txt", HandOverReply::Raised, "", PracticeMode::LettersOnly, nullptr},
        {"DtldNum.log", HandOverReply::Opened, "/home/u/dl/DtldNum.log", PracticeMode::Digits, nullptr},
        {"/srv/DTLDALL.LOG", HandOverReply::Opened, "/srv/DTLDALL.LOG", PracticeMode::AllKeys, nullptr},
        {"\"/srv/a b/DtldLanS.log\"", HandOverReply::Opened, "/srv/a b/DtldLanS.log", PracticeMode::MixedCase, nullptr},
        {"a/DtldNum.log b/DtldAll.log", HandOverReply::Told, "", PracticeMode::LettersOnly, kOneFileOnlyMessage},
    };
    // In these cases, a name that is no detail file only raises the window, and name matching
    // ignores letter case (DTLDALL.LOG gives AllKeys). Surrounding quotes are stripped, so a path
    // with a space still opens. Two names give Told with the one-file notice and open nothing.
    for (const Case& c : cases) {
        notices.clear();
        opened.clear();
        EXPECT_EQ(answer(c.argument), c.reply) << c.argument.value_or("(none)");
        if (c.file.empty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].first, c.file);
            EXPECT_EQ(opened[0].second, c.mode);
        }
        // A notice comes only with Told here; Raised and Opened stay silent.
        ASSERT_EQ(notices.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(notices[0].second, qs(c.notice));
        }
    }
}

TEST_F(AnswerTest, ModalScreenOrRunInTheWayIsToldAndNothingOpens) {
    {
        QDialog modal(window);
        modal.setModal(true);
        modal.show();
        // The dialog must be the active modal widget, or the Busy branch would not be reached.
        ASSERT_EQ(QApplication::activeModalWidget(), &modal);
        EXPECT_EQ(answer("/srv/DtldNum.log"), HandOverReply::Busy);
        ASSERT_EQ(notices.size(), 1u);
        // The notice is given the modal dialog as parent, not the practice window behind it.
        EXPECT_EQ(notices[0].first, &modal);
        EXPECT_EQ(notices[0].second, qs(kHandOverBusyMessage));
        // Without a file the second start only needs the window in front.
        EXPECT_EQ(answer(std::nullopt), HandOverReply::Raised);
    }
    notices.clear();
    // Clicking ready moves the engine out of Idle, the other state that turns a file hand-over
    // into Busy.
    QTest::mouseClick(window->readyButton(), Qt::LeftButton);
    ASSERT_NE(window->engine().state(), RunState::Idle);
    EXPECT_EQ(answer("/srv/DtldNum.log"), HandOverReply::Busy);
    ASSERT_EQ(notices.size(), 1u);
    // With no dialog open, the notice's parent is the practice window itself.
    EXPECT_EQ(notices[0].first, window);
    EXPECT_EQ(notices[0].second, qs(kHandOverRunningMessage));
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace kf
