#pragma once
// A small read-only window for the program's code page 932 text files (the
// top-99 report, ReadMe.txt, the ranking memo). Desktop editors on Linux
// take such files for UTF-8 and show them garbled, so the program shows them
// itself; a button still hands the file to the desktop's own application.
#include <QString>
#include <cstddef>
#include <filesystem>

class QWidget;

namespace kf::ui {

// A larger file shows only its last part (a memo grows at its end).
constexpr std::size_t kTextViewLimit = 2u << 20;

// Opens the viewer on `file`, non-modal, in front of `parent`, and returns at
// once; the window deletes itself when closed and gives the keys back to
// `parent`'s window. A viewer of the same file that is open already shows the
// text read now and comes forward. Returns false (nothing opened) when the
// file cannot be read; the caller says so in its own words.
bool showTextFile(QWidget* parent, const std::filesystem::path& file, const QString& title);

}  // namespace kf::ui
