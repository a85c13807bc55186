#pragma once
// The Japanese texts for file failures and for damaged files set aside: one
// sentence per file, naming it plainly and saying why.
#include <string>

#include "core/file_io.h"

class QWidget;

namespace kf::ui {

std::string fileProblemSentence(const FileResult& result);
// Why a file could not be read, for "… を読み込めません（reason）。".
std::string readFailureReason(FileProblem problem);
// All sentences of the report, one per line; empty when there is nothing to tell.
std::string fileReportText(const FileReport& report);
// The report in one message box sized to its text; nothing when it is empty.
void showFileReport(QWidget* parent, const FileReport& report);
// Tests read the texts instead of clicking the box away.
void setFileReportSinkForTesting(void (*sink)(const std::string& text));

}  // namespace kf::ui
