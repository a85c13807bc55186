#pragma once
// The window that brings the records of the Windows version's folder into
// the data folder: shows what each side holds and what the import will do,
// and writes nothing before OK. After OK it says how it went and where the
// folder's backup is; the button then closes it.
#include <QDialog>
#include <filesystem>
#include <string>

#include "records/import_commit.h"
#include "records/import_plan.h"

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QThread;

namespace kf {

class ImportWindow : public QDialog {
    Q_OBJECT
public:
    // `stamp` ("YYYYMMDD-HHMMSS") names the backup folder.
    ImportWindow(const std::filesystem::path& dataFolder, const std::filesystem::path& importFolder,
                 const std::string& stamp, QWidget* parent = nullptr);
    ~ImportWindow() override;

    const ImportPlan& plan() const { return m_plan; }
    // While the files are written (in a thread of their own) the window
    // cannot be closed; the outcome is shown when they are.
    bool running() const { return m_worker != nullptr; }
    // True once the import has been written (the records on disk changed).
    bool imported() const { return m_outcome.written; }
    const ImportOutcome& outcome() const { return m_outcome; }

    // The figures sit in labels "figure_<row>_<column>": rows 1–4 the modes,
    // 5 the days of history; columns 1/2 this side's runs and best, 3/4 the
    // old folder's.
    QLabel* steps() const { return m_steps; }    // what the import will do
    QLabel* result() const { return m_result; }  // how it went (after OK)
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runImport();
    void showOutcome();

    ImportPlan m_plan;
    ImportOutcome m_outcome;
    bool m_done = false;
    QThread* m_worker = nullptr;
    QLabel* m_steps = nullptr;
    QLabel* m_result = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The window's texts, without Qt (tests read them too).
std::string importDetailsText(const ImportPlan& plan);
std::string importResultText(const ImportOutcome& outcome);

}  // namespace kf
