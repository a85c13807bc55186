#pragma once
// A small chooser of one folder: the folder's path (typed or walked to), its
// subfolders, a way up. The import asks for one folder once; Qt's file
// dialog brings its file-system model, icon and type lookups and a thread
// for them, and their pages stay with the program after it closes.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kf::ui {

class ListBox;

class FolderChooser : public QDialog {
public:
    FolderChooser(QWidget* parent, const QString& title, const QString& start);

    QString folder() const { return m_folder; }
    // The chosen folder: the selected subfolder, else the one shown.
    QString chosen() const;
    // Shows `path` when it is a folder; false (nothing changes) otherwise.
    bool go(const QString& path);

    // Opened modally; empty when cancelled.
    static QString choose(QWidget* parent, const QString& title, const QString& start);

private:
    void fill();

    QString m_folder;
    QLineEdit* m_path;
    ListBox* m_list;
    QLabel* m_note;
    QPushButton* m_up;
};

}  // namespace kf::ui
