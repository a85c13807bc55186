#pragma once
// Bringing the records of the Windows version's folder over: the practice
// screens' menu item (Command::Import, through the navigator) and
// `keyforn --import FOLDER`, which both open the import window.
#include <filesystem>

class QWidget;

namespace kf {

class PracticeScreen;

// The import window for `folder` over the practice screen; after an import
// the screen shows the records as they now are. Nothing while a run is in
// progress. True when the records were imported.
bool runImport(PracticeScreen* screen, const std::filesystem::path& folder);

// `keyforn --import FOLDER`: runImport over the first practice screen once
// the event loop runs.
void importAtStart(QWidget* firstScreen, const std::filesystem::path& folder);

}  // namespace kf
