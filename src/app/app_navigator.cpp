/*
 * Turns each ScreenRequest (a menu command, the top-15 marks after a run, a record detail or the
 * heavy-user screen) into a modal screen built on the stack. exec blocks, so every open call
 * returns only after its screen has closed. All screens read the shared ProgramState. The hooks
 * can replace the unreadable-record message box and the program exit. External detail files are
 * opened from a zero-delay timer once the event loop runs.
 */
#include "app/app_navigator.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include "analysis/screens/form_d.h"
#include "analysis/screens/frm_all_rireki.h"
#include "analysis/screens/frm_heavy.h"
#include "analysis/screens/frm_sougou.h"
#include "practice/screens/key_guide_window.h"
#include "practice/run_engine.h"
#include "practice/screens/practice_screen.h"
#include "ranking/screens/form_soufu.h"
#include "ranking/screens/frm_webrkg.h"
#include "records/screens/form_10.h"
#include "records/screens/form_t.h"
#include "records/screens/frm_rireki.h"
#include "records/top99_report.h"
#include "app/import_commands.h"
#include "ui/file_messages.h"
#include "ui/folder_chooser.h"
#include "ui/qt_bridge.h"
#include "ui/text_viewer.h"
#include "ui/window_placing.h"

namespace kf {

namespace {

// Merges the request lambdas into one callable so std::visit picks the overload by the alternative
// held.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

DetailSource sourceOf(DetailOpener opener) {
    switch (opener) {
    case DetailOpener::AfterRun: return DetailSource::AfterRun;
    case DetailOpener::Past10: return DetailSource::Past10;
    case DetailOpener::BestRecord: return DetailSource::BestRecord;
    case DetailOpener::FewMissBest: return DetailSource::FewMissBest;
    case DetailOpener::NoMissBest: return DetailSource::NoMissBest;
    }
    // Reached only by a value outside the listed enumerators.
    return DetailSource::AfterRun;
}

// The entry goes out with the guide closed, so it cannot cover the mail program.
void closeKeyGuide() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* guide = qobject_cast<KeyGuid*>(w); guide && guide->isOpen()) guide->closeGuide();
}

// The first visible practice screen among the top-level windows, or null when there is none.
PracticeScreen* visiblePracticeWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* screen = qobject_cast<PracticeScreen*>(w); screen && screen->isVisible()) return screen;
    return nullptr;
}

template <class Screen>
void showModal(Screen& screen, QWidget* window, ui::Placing placing) {
    ui::place(&screen, window, placing);
    screen.exec();
}

}  // namespace

AppNavigator::AppNavigator(ProgramState& state, NavigatorHooks hooks) : m_state(state), m_hooks(std::move(hooks)) {}

// Every command is allowed; the Import command checks its own conditions inside openCommand.
bool AppNavigator::canOpen(Command) const { return true; }

bool AppNavigator::open(const ScreenRequest& request) {
    return std::visit(Overloaded{[this](const CommandRequest& r) { return openCommand(r); },
                                 [this](const Top15AfterRun& r) { return openTop15AfterRun(r); },
                                 [this](const DetailRequest& r) { return openDetail(r); },
                                 [this](const HeavyRequest& r) { return openHeavy(r); }},
                      request);
}

LetterCase AppNavigator::letterCase(PracticeMode mode) const {
    // Only the letters-only mode uses the chosen letter case; every other mode uses capitals.
    return mode == PracticeMode::LettersOnly ? m_state.letterCase : LetterCase::Capitals;
}

bool AppNavigator::openCommand(const CommandRequest& r) {
    ProgramState& st = m_state;
    const int size = st.settings.screenSize();
    QWidget* w = r.window;
    // The three best-record commands share this builder and differ only in the record slot and the
    // opener.
    auto bestDetail = [&](int slot, DetailOpener opener) {
        DetailRequest detail;
        detail.parent = w;
        detail.mode = r.mode;
        detail.slot = slot;
        detail.opener = opener;
        detail.placing = r.placing;
        return openDetail(detail);
    };
    switch (r.command) {
    case Command::Top15: {
        FormT screen(w, st.dataFolder, r.mode, letterCase(r.mode), size);
        showModal(screen, w, r.placing);
        return true;
    }
    case Command::Top99Report: writeTop99Report(r); return true;
    case Command::Past10: {
        Form10 screen(w, st.dataFolder, r.mode, letterCase(r.mode), size, this);
        showModal(screen, w, r.placing);
        return true;
    }
    case Command::BestDetail: return bestDetail(BestRunRecord, DetailOpener::BestRecord);
    case Command::FewMissDetail: return bestDetail(FewMissRecord, DetailOpener::FewMissBest);
    case Command::NoMissDetail: return bestDetail(NoMissRecord, DetailOpener::NoMissBest);
    case Command::Overall: {
        FrmSougou screen(st.dataFolder, size, w);
        showModal(screen, w, r.placing);
        return true;
    }
    case Command::Totals: {
        FrmRireki screen(w, st.dataFolder, size);
        showModal(screen, w, r.placing);
        return true;
    }
    case Command::DailyHistory: {
        FrmAllRireki screen(st.dataFolder, st.clock->today(), r.mode, st.settings, w);
        showModal(screen, w, r.placing);
        return true;
    }
    case Command::NationalRanking: runNationalRanking(st, r.mode, w, r.placing); return true;
    case Command::Import: {
        auto* practice = qobject_cast<PracticeScreen*>(w);
        // Import needs a practice screen with no run in progress; otherwise the command reports
        // false.
        if (!practice || practice->engine().state() != RunState::Idle) return false;
        const QString dir =
            ui::FolderChooser::choose(w, ui::qs("取り込む Windows 版のフォルダを選んでください"), QDir::homePath());
        // An empty folder means the chooser was cancelled.
        return !dir.isEmpty() && runImport(practice, std::filesystem::path(dir.toStdString()));
    }
    case Command::RecordEntry: {
        FormSoufu form(st, EntryAddresses::fromBuild(), w);
        // closeKeyGuide runs before the entry is sent.
        form.setBeforeSending(closeKeyGuide);
        showModal(form, w, r.placing);
        return true;
    }
    }
    // Reached only by a command value outside the listed enumerators.
    return false;
}

void AppNavigator::writeTop99Report(const CommandRequest& r) {
    // There are two failures, either no file written (with the file problem) or a file that cannot
    // be shown (with its path), and both go to one message box.
    FileResult result;
    const auto file = WriteTop99(m_state.dataFolder, r.mode, letterCase(r.mode), m_state.settings.top99Dated(),
                                 m_state.clock->today(), &result);
    QString failure;
    if (file.empty())
        failure = QStringLiteral("トップ99を出力できませんでした。\n") + ui::qs(ui::fileProblemSentence(result));
    else if (!ui::showTextFile(r.window, file, QStringLiteral("キーフォルン　トップ99")))
        failure = QStringLiteral("トップ99のファイルを開けませんでした。\n") + ui::qs(file.string());
    if (failure.isEmpty()) return;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("キーフォルン　　トップ99"), failure, QMessageBox::Ok, r.window);
    // Plain text, so a path or problem sentence is never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// After a run that reached the top 15: the marks of the new entry, then the
// record detail screen at the same place when it is wanted.
bool AppNavigator::openTop15AfterRun(const Top15AfterRun& r) {
    // r.place passes the new entry's place to FormT, which marks it.
    FormT screen(r.window, m_state.dataFolder, r.mode, letterCase(r.mode), m_state.settings.screenSize(), r.place);
    showModal(screen, r.window, ui::Placing::AtWindow);
    if (!r.detailAfterwards) return true;
    DetailRequest detail;
    detail.parent = r.window;
    detail.mode = r.mode;
    detail.slot = LastRunRecord;
    detail.opener = DetailOpener::AfterRun;
    // The detail screen opens at the top-left of the top-15 screen, read after exec while the
    // object still lives.
    detail.topLeft = screen.frameGeometry().topLeft();
    // Sent back through open, which dispatches it to openDetail.
    open(detail);
    return true;
}

void AppNavigator::showUnreadable(QWidget* parent) {
    // With a message hook set, the hook shows the text in place of the box.
    if (m_hooks.message) {
        m_hooks.message(ui::qs(kDetailUnreadableMessage));
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ui::qs("キーフォルン　　記録詳細"), ui::qs(kDetailUnreadableMessage),
                    QMessageBox::Ok, parent);
    box.exec();
}

// A record of the data folder that cannot be read shows the message and the
// program goes on.
bool AppNavigator::openDetail(const DetailRequest& r) {
    DetailScreenSetup setup;
    setup.state = &m_state;
    setup.mode = r.mode;
    setup.slot = r.slot;
    setup.source = sourceOf(r.opener);
    // Only the Past10 source uses the slot as its index into the past runs.
    setup.past10Index = setup.source == DetailSource::Past10 ? r.slot : 0;
    setup.clock = m_state.clock;
    setup.navigator = this;
    FormD form(setup, r.parent);
    // A record that cannot be read shows the message and returns false without showing the form.
    if (form.failed()) {
        showUnreadable(r.parent);
        return false;
    }
    // An explicit top-left wins, otherwise the form is placed at the parent's window, and without
    // either it keeps its own position.
    if (r.topLeft)
        form.move(*r.topLeft);
    else if (r.parent)
        ui::place(&form, r.parent->window(), r.placing);
    form.exec();
    return true;
}

bool AppNavigator::openHeavy(const HeavyRequest& r) {
    HeavyRunTexts run;
    run.mode = r.mode;
    run.time = ui::us(r.timeText);
    run.grade = ui::us(r.gradeText);
    for (std::size_t j = 0; j < 5; ++j) {
        run.laps[j] = ui::us(r.lapTexts[j]);
        run.lapLevels[j] = ui::us(r.lapLevels[j]);
    }
    FrmHeavy screen(m_state.dataFolder, m_state.clock->today(), run, r.caption, r.parent);
    if (r.parent) {
        const QRect over = r.parent->frameGeometry();
        screen.move(over.center() - QPoint(screen.width() / 2, screen.height() / 2));
    }
    screen.exec();
    return true;
}

QWidget* AppNavigator::visiblePracticeScreen() { return visiblePracticeWindow(); }

// Shows a record file from outside the data folder, with the slot set to the best-record slot.
bool AppNavigator::showDetailFile(const std::filesystem::path& file, PracticeMode mode, QWidget* window) {
    DetailScreenSetup setup;
    setup.state = &m_state;
    setup.mode = mode;
    setup.slot = BestRunRecord;
    setup.externalFile = file;
    setup.clock = m_state.clock;
    setup.navigator = this;
    FormD form(setup, window);
    if (form.failed()) {
        showUnreadable(window);
        return false;
    }
    if (window) ui::place(&form, window, ui::Placing::AtWindow);
    form.exec();
    return true;
}

void AppNavigator::openHandedOverDetail(const std::filesystem::path& file, PracticeMode mode) {
    // The zero-delay timer runs once the event loop is up, so the practice window can be shown
    // before the lookup for it. The lambda captures this, so the navigator has to live until then.
    QTimer::singleShot(0, qApp, [this, file, mode] { showDetailFile(file, mode, visiblePracticeWindow()); });
}

void AppNavigator::openExternalDetail(const ArgumentResult& argument) {
    const std::filesystem::path file(argument.file);
    const PracticeMode mode = argument.mode;
    QTimer::singleShot(0, qApp, [this, file, mode] {
        PracticeScreen* window = visiblePracticeWindow();
        const bool failed = !showDetailFile(file, mode, window);
        // The program was started only to show this file.
        if (window) window->close();
        // The exit code is 1 when the file could not be shown and 0 otherwise.
        if (m_hooks.endProgram)
            m_hooks.endProgram(failed ? 1 : 0);
        else
            QCoreApplication::exit(failed ? 1 : 0);
    });
}

}  // namespace kf
