/*
 * Turns the file results of a save or a load into Japanese sentences and shows them.
 * fileProblemSentence writes one sentence per FileResult, with shownName giving the name and
 * reason giving the cause. fileReportText joins a report's sentences without repeats, and adds a
 * closing line when the save failed and the records were left as before. showFileReport shows that
 * text in a blocking message box, or hands it to the test sink when one is set.
 */
#include "ui/file_messages.h"

#include <QMessageBox>
#include <cerrno>

#include "ui/qt_bridge.h"

namespace kf::ui {
namespace {

// Null until a test sets it; while it is set, showFileReport opens no box.
void (*g_sink)(const std::string&) = nullptr;

// The data folder itself is named by its path; a file by its plain name.
std::string shownName(const FileResult& r) {
    // The error code keeps is_directory from throwing; a missing or unreachable path then counts
    // as a file.
    std::error_code ec;
    if (std::filesystem::is_directory(r.file, ec) && r.problem == FileProblem::NoPermission) return r.file.string();
    return r.file.filename().string();
}

std::string reason(const FileResult& r) {
    switch (r.problem) {
    case FileProblem::DiskFull: return "ディスクに空きがありません";
    case FileProblem::NoPermission: return "書き込みの権限がありません";
    case FileProblem::NotAFile: return "同じ名前のフォルダがあります";
    case FileProblem::NotRegular: return "通常のファイルではありません";
    case FileProblem::CannotRead: return "読み込めません";
    // Failed, None and any unlisted value all get the general write-error text after the switch.
    case FileProblem::Failed:
    case FileProblem::None: break;
    }
    return "書き込み中にエラーが起きました";
}

}  // namespace

std::string fileProblemSentence(const FileResult& r) {
    const std::string name = shownName(r);
    if (r.ok()) {
        // A successful result has something to tell only when a damaged file was set aside as
        // keptCopy.
        if (r.keptCopy.empty()) return {};
        return name + " が壊れていたため、元のファイルを " + r.keptCopy.filename().string() +
               " として残し、読めた部分を保存しました。";
    }
    // The commit journal is checked before the problem kinds, so any failure of it gives the
    // sentence about the interrupted previous save.
    if (r.file.filename() == kCommitJournalName)
        return "前回の記録は保存の途中で止まっていたため、取り消しました。ほかの記録は元のままです。";
    if (r.problem == FileProblem::CannotRead) return name + " を読み込めないため、上書きせずにそのままにしました。";
    // ENOTDIR means a file stands where a folder of the path was to be made, the reverse of the
    // plain NotAFile case.
    if (r.problem == FileProblem::NotAFile && r.systemError == ENOTDIR)
        return name + " フォルダを作れません（同じ名前のファイルがあります）。";
    return name + " を保存できません（" + reason(r) + "）。";
}

std::string readFailureReason(FileProblem problem) {
    switch (problem) {
    case FileProblem::NotAFile: return "同じ名前のフォルダがあります";
    case FileProblem::NotRegular: return "通常のファイルではありません";
    case FileProblem::NoPermission: return "読み込みの権限がありません";
    default: return "読み込み中にエラーが起きました";
    }
}

std::string fileReportText(const FileReport& report) {
    std::string text;
    for (const FileResult& r : report.items) {
        const std::string sentence = fileProblemSentence(r);
        // A sentence already in the text, such as a second result for the same file, is not
        // written again; the check is a substring search over the text so far.
        if (sentence.empty() || text.find(sentence) != std::string::npos) continue;
        if (!text.empty()) text += "\n";
        text += sentence;
    }
    // The closing line is added only after at least one sentence, so a report with nothing to say
    // stays empty.
    if (report.failed() && report.leftAsBefore && !text.empty())
        text += "\n今回の記録は保存されず、記録ファイルは元のままです。";
    return text;
}

void showFileReport(QWidget* parent, const FileReport& report) {
    const std::string text = fileReportText(report);
    if (text.empty()) return;
    if (g_sink) {
        g_sink(text);
        return;
    }
    // Warning for a failed report; Information when the report only tells of copies set aside.
    QMessageBox box(report.failed() ? QMessageBox::Warning : QMessageBox::Information,
                    qs("キーフォルン　　記録ファイル"), qs(text), QMessageBox::Ok, parent);
    // Plain text, so a file name is never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void setFileReportSinkForTesting(void (*sink)(const std::string& text)) { g_sink = sink; }

}  // namespace kf::ui
