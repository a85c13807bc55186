#pragma once
// A small read-only window for the program's code page 932 text files (the
// top-99 report, ReadMe.txt, the ranking memo). Desktop editors on Linux
// take such files for UTF-8 and show them garbled, so the program shows them
// itself; a button still hands the file to the desktop's own application.
#include <QString>
#include <cstddef>
#include <filesystem>
#include <functional>

class QWidget;
class QUrl;

namespace kf::ui {

// A larger file shows only its last part (a memo grows at its end).
constexpr std::size_t kTextViewLimit = 2u << 20;

// Opens the viewer on `file`, non-modal, in front of `parent`, and returns at
// once; the window deletes itself when closed. Returns false (nothing opened)
// when the file cannot be read; the caller says so in its own words.
bool showTextFile(QWidget* parent, const std::filesystem::path& file, const QString& title);

// Test hook: replaces QDesktopServices::openUrl behind the viewer's button.
void setTextViewerOpenUrlForTesting(std::function<bool(const QUrl&)> open);

}  // namespace kf::ui
