#pragma once
// Qt's own texts (the file dialog's buttons and labels, standard buttons,
// context menus of text boxes) in Japanese like the rest of the program.

class QCoreApplication;

namespace kf::ui {

// Loads Qt's Japanese translation when it is installed; false when it is not
// (Qt's English texts stay).
bool installQtJapanese(QCoreApplication& app);

}  // namespace kf::ui
