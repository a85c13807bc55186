#include "app/program_start.h"

#include <QApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/import_commands.h"
#include "app/termination.h"
#include "core/program_options.h"
#include "practice/screens/readme_location.h"
#include "ui/accessibility.h"
#include "ui/desktop_look.h"
#include "ui/memory_give_back.h"
#include "ui/qt_japanese.h"
#include "ui/shown_reporter.h"
#include "ui/qt_bridge.h"
#include "ui/x11_images.h"

#ifndef KEYFORN_VERSION
#define KEYFORN_VERSION "0"
#endif

namespace {

// bench/hostile_files.sh: with KEYFORN_REPORT_WINDOWS set, the first exposure
// of every window is printed ("window FormD <ns>") and the program runs on.
class WindowReporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !window->isExposed() || m_seen.contains(window)) return false;
        m_seen.insert(window);
        QString name = window->objectName();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) name = w->objectName();
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("window %s %lld\n", name.toUtf8().constData(),
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        return false;
    }

private:
    QSet<QWindow*> m_seen;
};

// Printed before anything touches the data folder or the window system.
int printInfo(kf::InfoRequest request, const std::filesystem::path& exe) {
    if (request == kf::InfoRequest::Version) {
        std::printf("keyforn %s\n", KEYFORN_VERSION);
        return 0;
    }
    const QString readMe = kf::findReadMe(QString(), QString::fromLocal8Bit(exe.parent_path().c_str()));
    std::printf(
        "使い方: keyforn [詳細ファイル]\n"
        "        keyforn --import フォルダ\n"
        "キーフォルン: 日本語キーボードのタイピング練習\n"
        "\n"
        "  詳細ファイル  DtldLorS.log、DtldLanS.log、DtldAll.log、DtldNum.log のどれか\n"
        "                （大文字だけの名前も可）。その記録を詳細画面で再生します。\n"
        "  --import フォルダ\n"
        "                Windows 版のフォルダの記録を取り込みます。取り込む前に\n"
        "                両方の記録と行うことを示し、OK で取り込みます。\n"
        "  -h, --help    この使い方を表示して終了します。\n"
        "  --version     版を表示して終了します。\n"
        "\n"
        "データフォルダ: %s\n"
        "  （$KEYFORN_HOME、なければ $XDG_DATA_HOME/keyforn）\n"
        "説明書: %s\n",
        kf::dataFolderFromEnvironment().c_str(),
        readMe.isEmpty() ? "見つかりません" : readMe.toLocal8Bit().constData());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (const kf::InfoRequest request = kf::infoRequest(argc, argv); request != kf::InfoRequest::None)
        return printInfo(request, exe);

    const kf::ImportOption import = kf::importOption(argc, argv);
    if (import.given && import.folder.empty()) {
        std::fprintf(stderr, "keyforn: --import には取り込むフォルダを指定してください。\n");
        return 2;
    }

    // The platform goes to Qt as an argument rather than through the
    // environment, so programs of the launch list make their own choice.
    std::vector<char*> qtArgs = kf::withoutImportOption(argc, argv);
    static std::string platform =
        kf::choosePlatform({std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                            kf::hasPlatformArgument(argc, argv)});
    static char platformFlag[] = "-platform";
    if (!platform.empty()) qtArgs.insert(qtArgs.begin() + 1, {platformFlag, platform.data()});
    int qtArgc = static_cast<int>(qtArgs.size());
    qtArgs.push_back(nullptr);

    // The lock is taken before the QApplication exists; it records the
    // program's name, by which a lock left by a crashed copy is recognised.
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(ec ? "keyforn" : exe.filename().c_str()));

    // While no other thread reads the environment.
    kf::ui::sendImagesThroughSocket();

    // The start-up's file work runs while the window system starts.
    kf::ProgramStart start;
    start.beginEarly();

    QApplication app(qtArgc, qtArgs.data());
    // Desktops match the windows to the installed entry and its icon by this.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kf::ui::kAppId));
    // Before the look: it names a Windows font.
    kf::ui::installFontSubstitutions();
    kf::ui::applyDesignedLook(app);
    kf::ui::installQtJapanese(app);
    kf::ui::installAccessibility();
    // Result screens free what they built when they close; the pages go back.
    kf::ui::MemoryGiveBack memoryGiveBack;
    WindowReporter windows;
    if (std::getenv("KEYFORN_REPORT_WINDOWS")) app.installEventFilter(&windows);
    if (!start.start(kf::argumentText(qtArgc, qtArgs.data()))) return start.exitCode();
    kf::TerminationSignals termination;
    if (import.given) kf::importAtStart(start.firstScreen(), import.folder);

    kf::ui::ShownReporter reporter;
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
