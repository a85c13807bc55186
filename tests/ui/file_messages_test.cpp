/*
 * Checks the Japanese sentence that fileProblemSentence builds for each kind of file failure and
 * the text fileReportText makes from a whole report. Each case pairs a FileResult, built from a
 * path, an errno and sometimes a FileProblem, with the exact sentence expected. The report part
 * then adds results and checks the combined lines.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "ui/file_messages.h"

namespace kf::ui {
namespace {

// Each failure is one Japanese sentence with the plain file name, never a
// temporary name or the system's English.
TEST(FileMessages, OneJapaneseSentencePerFile) {
    // The folder does not appear in any expected sentence; only the file name is shown.
    const std::filesystem::path dir = "/data";
    FileResult kept;
    kept.file = dir / "TimeLorS.log";
    // A result with keptCopy set is told as a damaged file kept under that name; it is the last
    // case below.
    kept.keptCopy = dir / "TimeLorS.log.damaged-20261213-104501";
    // EROFS gives the same permission wording as EACCES, and NotAFile gives different sentences
    // for EISDIR and ENOTDIR.
    const struct {
        FileResult result;
        std::string text;
    } cases[] = {
        {FileResult::failure(dir / "DtldLorS.log", ENOSPC),
         "DtldLorS.log を保存できません（ディスクに空きがありません）。"},
        {FileResult::failure(dir / "KFPast.Log", EACCES),
         "KFPast.Log を保存できません（書き込みの権限がありません）。"},
        {FileResult::failure(dir / "ComKF.kfn", EROFS), "ComKF.kfn を保存できません（書き込みの権限がありません）。"},
        {FileResult::failure(dir / "Detail.txt", FileProblem::NotAFile, EISDIR),
         "Detail.txt を保存できません（同じ名前のフォルダがあります）。"},
        {FileResult::failure(dir / "TimeLorS.log", FileProblem::NotRegular, ENXIO),
         "TimeLorS.log を保存できません（通常のファイルではありません）。"},
        {FileResult::failure(dir / "KF全履歴", FileProblem::NotAFile, ENOTDIR),
         "KF全履歴 フォルダを作れません（同じ名前のファイルがあります）。"},
        {FileResult::failure(dir / "TimeAll.log", FileProblem::CannotRead, EIO),
         "TimeAll.log を読み込めないため、上書きせずにそのままにしました。"},
        {FileResult::failure(dir / "TimeNum.log", EIO),
         "TimeNum.log を保存できません（書き込み中にエラーが起きました）。"},
        {FileResult::failure(dir / kCommitJournalName, FileProblem::Failed),
         "前回の記録は保存の途中で止まっていたため、取り消しました。ほかの記録は元のままです。"},
        {kept,
         "TimeLorS.log が壊れていたため、元のファイルを TimeLorS.log.damaged-20261213-104501 "
         "として残し、読めた部分を保存しました。"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileProblemSentence(c.result), c.text);

    FileReport report;
    report.add(cases[0].result);
    report.add(cases[0].result);  // the same failure twice is told once
    report.add(FileResult{});     // a quiet success is not told
    // leftAsBefore adds a second line saying the record files were left unchanged.
    report.leftAsBefore = true;
    EXPECT_EQ(fileReportText(report),
              "DtldLorS.log を保存できません（ディスクに空きがありません）。\n"
              "今回の記録は保存されず、記録ファイルは元のままです。");
    // An empty report gives no text at all.
    EXPECT_EQ(fileReportText(FileReport{}), "");
}

}  // namespace
}  // namespace kf::ui
