/*
 * A modal dialog that walks the file system one folder at a time. go accepts a path only when it
 * names a folder, stores the absolute path in m_folder, and calls fill to rewrite the path field,
 * the up button's state, the subfolder list and the note. The up button, an activated list row and
 * Enter in the path field all lead to go. The dialog's answer, from chosen, is the selected
 * subfolder if there is one, else the folder shown; choose builds, runs and reads one dialog on
 * the stack.
 */
#include "ui/folder_chooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "ui/list_box.h"

namespace kf::ui {

namespace {

// Enter on the path goes there instead of closing the
// dialog through its default button.
class EnterGoes : public QObject {
public:
    EnterGoes(QObject* parent, std::function<void()> go) : QObject(parent), m_go(std::move(go)) {}

protected:
    // Installed only on the path field. Other events pass on (false); Return and Enter are
    // consumed, so the dialog's default button never sees them.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        m_go();
        return true;
    }

private:
    std::function<void()> m_go;
};

}  // namespace

FolderChooser::FolderChooser(QWidget* parent, const QString& title, const QString& start)
    : QDialog(parent),
      m_path(new QLineEdit(this)),
      m_list(new ListBox(this)),
      m_note(new QLabel(this)),
      m_up(new QPushButton(QStringLiteral("上へ(&U)"), this)) {
    setObjectName(QStringLiteral("FolderChooser"));
    setWindowTitle(title);
    auto* prompt = new QLabel(title, this);
    prompt->setWordWrap(true);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("フォルダ:"), this));
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_up);
    // Keeps the up button from becoming the default while it has focus, so Return still means 選択.
    m_up->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("選択"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(pathRow);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_note);
    layout->addWidget(buttons);
    resize(520, 380);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // For an absolute folder, path() is its parent; fill disables the button at the root, where
    // the parent would be the root again.
    connect(m_up, &QPushButton::clicked, this, [this] { go(QFileInfo(m_folder).path()); });
    m_list->setAccessibleName(QStringLiteral("フォルダ"));
    // Double-click, Enter or Return on a subfolder goes there.
    connect(m_list, &ListBox::rowActivated, this, [this](int row) { go(QDir(m_folder).filePath(m_list->text(row))); });
    m_path->installEventFilter(new EnterGoes(this, [this] {
        // The note is set only on failure; a successful go replaces it in fill.
        if (!go(m_path->text())) m_note->setText(QStringLiteral("そのフォルダはありません。"));
    }));
    // A start that is empty or not a folder falls back to the home folder.
    if (!go(start)) go(QDir::homePath());
}

bool FolderChooser::go(const QString& path) {
    // cleanPath folds ".", ".." and repeated separators; absoluteFilePath then resolves a relative
    // path against the working directory.
    const QFileInfo info(QDir::cleanPath(path));
    if (path.isEmpty() || !info.isDir()) return false;
    m_folder = info.absoluteFilePath();
    fill();
    return true;
}

void FolderChooser::fill() {
    m_path->setText(QDir::toNativeSeparators(m_folder));
    m_up->setEnabled(!QDir(m_folder).isRoot());
    m_list->clear();
    const QDir dir(m_folder);
    // Hidden folders left out, as a file manager shows them.
    m_list->addRows(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    // An unreadable folder lists nothing, and the note explains the empty list.
    m_note->setText(QFileInfo(m_folder).isReadable() ? QString() : QStringLiteral("このフォルダは開けません。"));
}

QString FolderChooser::chosen() const {
    // A selected row wins even if it was never entered: with /home/a shown and row "b" selected,
    // the answer is /home/a/b.
    return m_list->currentRow() >= 0 ? QDir(m_folder).filePath(m_list->currentText()) : m_folder;
}

QString FolderChooser::choose(QWidget* parent, const QString& title, const QString& start) {
    FolderChooser chooser(parent, title, start);
    // A rejected or closed dialog gives an empty string.
    return chooser.exec() == QDialog::Accepted ? chooser.chosen() : QString();
}

}  // namespace kf::ui
