/*
 * Shows an import of old records and runs it on request. The constructor calls planImport before
 * anything is shown. It fills a grid comparing each mode's runs and best, the planned steps and
 * the file details from the plan's preview, and nothing is written yet. OK calls runImport, which
 * runs commitImport on a QThread; when the thread finishes, showOutcome reports the result and
 * turns OK into a close button. While m_worker is set, Cancel, Escape and the close button are
 * ignored, and the destructor waits for the thread. m_done decides whether an OK click starts the
 * import or closes the window.
 */
#include "records/screens/import_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "core/format.h"
#include "ui/file_messages.h"
#include "ui/qt_bridge.h"

namespace kf {

using ui::qs;

namespace {

const char* const kModeNames[4] = {"大（小）文字のみ", "大文字小文字混在", "すべてのキー", "数字"};
// At most eight file names are listed; the rest are only counted.
constexpr std::size_t kNamesShown = 8;

// No runs, or a best of zero, shows as "－".
std::string runsText(const ModeFigures& f) { return f.runs > 0 ? std::to_string(f.runs) + " 回" : "－"; }
std::string bestText(const ModeFigures& f) { return f.best > 0.0f ? formatNumber(f.best, "#0.000") + " 秒" : "－"; }

// An empty list gives an empty string, heading included. Ten names give the heading, eight names
// and "ほか 2 件".
std::string nameList(const std::string& heading, const std::vector<std::string>& names) {
    if (names.empty()) return {};
    std::string text = heading;
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) text += "\n　" + names[i];
    if (names.size() > kNamesShown) text += "\n　ほか " + std::to_string(names.size() - kNamesShown) + " 件";
    return text + "\n";
}

// The grid position goes into the objectName, so a figure can be found by row and column.
QLabel* cell(QGridLayout* grid, int row, int column, const std::string& text, bool right) {
    auto* l = new QLabel(qs(text));
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QStringLiteral("figure_%1_%2").arg(row).arg(column));
    l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    grid->addWidget(l, row, column);
    return l;
}

}  // namespace

std::string importDetailsText(const ImportPlan& plan) {
    const ImportPreview& p = plan.preview;
    std::string text;
    text += nameList("壊れているファイル（読めた部分を取り込み、元のファイルも別名で残します）:", p.damaged);
    text += nameList("読めないファイル（取り込みません）:", p.unreadable);
    text += nameList("取り込まないファイル（そのままにします）:", p.leftAlone);
    // A blocked plan, or one with nothing to import, will not run, so it gets no backup line.
    if (!p.blocked.empty() || p.nothingToImport) return text;
    text += "取り込む前に、今のデータフォルダ全体を次のフォルダに保存します:\n　" +
            backupFolderFor(plan.dataFolder, plan.stamp).string();
    return text;
}

// Checked in order: written; no backup made, so nothing touched; failed with the folder left as
// before; otherwise stopped partway.
std::string importResultText(const ImportOutcome& o) {
    if (o.written) return "取り込みました。取り込む前のデータフォルダは次のフォルダにあります:\n　" + o.backup.string();
    const std::string why = ui::fileProblemSentence(o.failure);
    if (o.backup.empty())
        return "バックアップを作れないため、取り込みませんでした。" + why + "\nデータフォルダは元のままです。";
    if (o.leftAsBefore) return "取り込めませんでした。" + why + "\nデータフォルダは元のままです。";
    return "取り込みの途中で失敗しました。" + why + "\n次に起動するときに取り込みを仕上げます。";
}

ImportWindow::ImportWindow(const std::filesystem::path& dataFolder, const std::filesystem::path& importFolder,
                           const std::string& stamp, QWidget* parent)
    : QDialog(parent), m_plan(planImport(dataFolder, importFolder, stamp)) {
    setObjectName(QStringLiteral("ImportWindow"));
    setWindowTitle(qs("Windows版の記録の取り込み"));
    const ImportPreview& p = m_plan.preview;
    auto* layout = new QVBoxLayout(this);

    auto* folder = new QLabel(qs("取り込むフォルダ:　") + QString::fromStdString(importFolder.string()));
    folder->setTextFormat(Qt::PlainText);
    folder->setWordWrap(true);
    layout->addWidget(folder);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    cell(grid, 0, 1, "今の回数", true);
    cell(grid, 0, 2, "今の最高", true);
    cell(grid, 0, 3, "取り込む回数", true);
    cell(grid, 0, 4, "取り込む最高", true);
    for (int m = 0; m < 4; ++m) {
        const auto i = static_cast<std::size_t>(m);
        cell(grid, m + 1, 0, kModeNames[m], false);
        cell(grid, m + 1, 1, runsText(p.current[i]), true);
        cell(grid, m + 1, 2, bestText(p.current[i]), true);
        cell(grid, m + 1, 3, runsText(p.imported[i]), true);
        cell(grid, m + 1, 4, bestText(p.imported[i]), true);
    }
    cell(grid, 5, 0, "履歴", false);
    cell(grid, 5, 1, std::to_string(p.currentDays) + " 日分", true);
    cell(grid, 5, 3, std::to_string(p.importedDays) + " 日分", true);
    layout->addLayout(grid);
    layout->addSpacing(6);

    std::string stepsText;
    if (!p.blocked.empty()) {
        stepsText = p.blocked;
    } else if (p.nothingToImport) {
        stepsText = "このフォルダには取り込める記録がありません。";
    } else {
        stepsText = "OK を押すと次のとおり取り込みます:";
        for (const std::string& s : p.steps) stepsText += "\n　" + s;
    }
    m_steps = new QLabel(qs(stepsText));
    m_steps->setObjectName(QStringLiteral("steps"));
    m_steps->setTextFormat(Qt::PlainText);
    m_steps->setWordWrap(true);
    // The blocking reason is shown in red.
    if (!p.blocked.empty()) m_steps->setStyleSheet(QStringLiteral("color: #c00000;"));
    layout->addWidget(m_steps);
    layout->addSpacing(6);

    auto* details = new QLabel(qs(importDetailsText(m_plan)));
    details->setObjectName(QStringLiteral("details"));
    details->setTextFormat(Qt::PlainText);
    details->setWordWrap(true);
    layout->addWidget(details);
    layout->addSpacing(6);

    m_result = new QLabel;
    m_result->setObjectName(QStringLiteral("result"));
    m_result->setTextFormat(Qt::PlainText);
    m_result->setWordWrap(true);
    m_result->setVisible(false);
    layout->addWidget(m_result);

    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(qs("キャンセル"), QDialogButtonBox::RejectRole);
    // OK works only when the plan can run.
    m_ok->setEnabled(p.blocked.empty() && !p.nothingToImport);
    // Cancel is the default, so a stray Enter cannot start the import.
    m_cancel->setDefault(true);
    layout->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // After runImport m_done is true, so the next click, once the outcome is shown, closes
        // with accept.
        if (m_done) {
            accept();
            return;
        }
        runImport();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(560);
}

ImportWindow::~ImportWindow() {
    // The files' steps are never cut short: a window taken down by the end
    // of the session waits for them.
    if (m_worker) {
        // A worker still set here has not reached showOutcome; waiting first makes the delete
        // safe.
        m_worker->wait();
        delete m_worker;
    }
}

void ImportWindow::runImport() {
    // m_done is set before the thread starts, so OK can never start a second import.
    m_done = true;
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    m_result->setText(qs("取り込んでいます。しばらくお待ちください…"));
    m_result->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Years of day files take a while to reach the disk: the window keeps
    // painting meanwhile, and cannot be closed until they are written.
    m_worker = QThread::create([this] { m_outcome = commitImport(m_plan); });
    connect(m_worker, &QThread::finished, this, &ImportWindow::showOutcome);
    m_worker->start();
}

void ImportWindow::showOutcome() {
    // deleteLater, because this slot runs from the thread object's own signal.
    m_worker->deleteLater();
    m_worker = nullptr;
    // Pairs with the setOverrideCursor in runImport.
    QApplication::restoreOverrideCursor();
    m_result->setText(qs(importResultText(m_outcome)));
    if (!m_outcome.written) m_result->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_ok->setText(qs("閉じる"));
    m_ok->setEnabled(true);
    m_ok->setDefault(true);
    m_cancel->setVisible(false);
}

void ImportWindow::reject() {
    // While writing, Cancel and Escape do nothing.
    if (!m_worker) QDialog::reject();
}

void ImportWindow::closeEvent(QCloseEvent* event) {
    // The close button is refused for as long as the worker runs.
    if (m_worker) return event->ignore();
    QDialog::closeEvent(event);
}

}  // namespace kf
