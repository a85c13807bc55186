#include "app/program_start.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>

#include "app/app_navigator.h"
#include "app/hand_over_wiring.h"
#include "core/units.h"
#include "practice/screens/practice_screen.h"
#include "ui/file_messages.h"
#include "ui/qt_bridge.h"

namespace kf {

namespace {

const char* const kWindowTitle = "キーフォルン　　起動";

}  // namespace

ProgramStart::ProgramStart(StartHooks hooks) : m_hooks(std::move(hooks)) {
    if (!m_hooks.launcher) {
        m_ownLauncher = std::make_unique<Launcher>();
        m_hooks.launcher = m_ownLauncher.get();
    }
    m_navigator = std::make_unique<AppNavigator>(m_state);
    if (!m_hooks.openScreen)
        m_hooks.openScreen = [this](ProgramState& state, PracticeMode mode) -> QWidget* {
            return openPracticeScreen(state, *m_navigator, mode);
        };
    if (!m_hooks.openExternalDetail)
        m_hooks.openExternalDetail = [this](ProgramState&, const ArgumentResult& argument) {
            m_navigator->openExternalDetail(argument);
        };
    if (!m_hooks.handOver)
        m_hooks.handOver = [this](const HandOver& h) { return handOver(ui::qs(m_state.dataFolder.string()), h); };
    if (!m_hooks.answerHandOver)
        m_hooks.answerHandOver = [this](const HandOver& h) { return answerHandOver(*m_navigator, h); };
}

ProgramStart::~ProgramStart() {
    if (m_files.valid()) m_files.wait();
}

void ProgramStart::message(const QString& text) {
    if (m_hooks.message) {
        m_hooks.message(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ui::qs(kWindowTitle), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QSize ProgramStart::designedWindowTwips() {
    // The menu bar of the practice screens, measured with the style in use.
    QMenuBar bar;
    bar.addMenu(ui::qs("ファイル(&F)"));
    const int menuPx = bar.sizeHint().height();
    return QSize(kDesignWidth, kDesignHeight + static_cast<int>(pixelsToTwips(menuPx)));
}

void ProgramStart::prepare() {
    const std::filesystem::path folder =
        m_hooks.dataFolder.isEmpty() ? dataFolderFromEnvironment() : std::filesystem::path(ui::us(m_hooks.dataFolder));
    m_state.dataFolder = folder;
    if (!ensureDataFolder(folder, &m_folderError)) {
        m_phase = Phase::NoFolder;
        return;
    }
    // Before any data file is touched.
    m_instance = std::make_unique<SingleInstance>(ui::qs(folder.string()));
    switch (m_instance->acquire()) {
    case SingleInstance::Result::AlreadyRunning: m_phase = Phase::Refused; return;
    // Without the lock a second copy could write the same records.
    case SingleInstance::Result::Unavailable: m_phase = Phase::NoLock; return;
    case SingleInstance::Result::Acquired: break;
    }
    m_state.clock = m_hooks.clock ? m_hooks.clock : &SystemClock::instance();
    m_phase = Phase::Prepared;
}

void ProgramStart::beginEarly() {
    if (m_phase != Phase::NotPrepared) return;
    prepare();
    // The worker touches only files and m_state, nothing of Qt; start() waits
    // for it before anything else reads the state.
    if (m_phase == Phase::Prepared)
        m_files = std::async(std::launch::async, [this] { return StartUpFiles(m_state, std::nullopt); });
}

bool ProgramStart::start(const std::optional<std::string>& argument) {
    if (m_phase == Phase::NotPrepared) prepare();
    if (m_phase == Phase::NoFolder) {
        message(ui::qs("データフォルダを作成できません。\n") + ui::qs(m_state.dataFolder.string()));
        m_exitCode = 1;
        return false;
    }
    if (m_phase == Phase::Refused) {
        m_exitCode = 0;
        // A file is shown by the running copy, which tells what went wrong itself.
        if (!handedOver(argument)) message(ui::qs(kAlreadyRunningMessage));
        return false;
    }
    if (m_phase == Phase::NoLock) {
        message(ui::qs(noLockMessage(m_state.dataFolder)) + "\n" + ui::qs(m_state.dataFolder.string()));
        m_exitCode = 1;
        return false;
    }

    // Up before the first screen: a second start may come at any moment.
    m_handOverServer = std::make_unique<HandOverServer>(ui::qs(m_state.dataFolder.string()), m_hooks.answerHandOver);
    m_handOverServer->listen();

    StartUpInput input;
    const QSize window = designedWindowTwips();
    input.windowWidth = window.width();
    input.windowHeight = window.height();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        input.screenWidth = static_cast<std::int32_t>(pixelsToTwips(area.width()));
        input.screenHeight = static_cast<std::int32_t>(pixelsToTwips(area.height()));
    }

    if (m_files.valid()) {
        m_result = m_files.get();
        // The argument is known only now that Qt has taken its own options out.
        applyArgument(m_state, m_result, argument);
    } else {
        m_result = StartUpFiles(m_state, argument);
    }
    StartUpWindow(m_state, input);
    m_state.quit = [] { QCoreApplication::quit(); };

    // Failures of the launch list are the entries' own business.
    const QString folder = ui::qs(m_state.dataFolder.string());
    for (const LaunchEntry& entry : m_result.launches) openLaunchEntry(entry, folder, *m_hooks.launcher);

    // Damaged or blocked files are told now rather than after the first run.
    const std::string failures = ui::fileReportText(m_result.failures);
    if (!failures.empty()) message(ui::qs(failures));

    if (m_result.oneFileOnly) message(ui::qs(kOneFileOnlyMessage));

    m_firstScreen = m_hooks.openScreen(m_state, m_result.firstMode);
    if (m_result.externalDetail && m_hooks.openExternalDetail)
        m_hooks.openExternalDetail(m_state, *m_result.externalDetail);
    return true;
}

bool ProgramStart::handedOver(const std::optional<std::string>& argument) {
    const std::optional<HandOverReply> reply =
        m_hooks.handOver(HandOver{ui::us(QDir::currentPath()), argument});
    return reply && *reply != HandOverReply::Raised;
}

std::optional<std::string> argumentText(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    std::string text = argv[1];
    for (int i = 2; i < argc; ++i) {
        text += ' ';
        text += argv[i];
    }
    return text;
}

}  // namespace kf
