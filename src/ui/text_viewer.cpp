/*
 * Shows a code page 932 text file in a non-modal window that deletes itself when closed.
 * showTextFile reads at most kTextViewLimit bytes from the end of the file and, when the read was
 * cut, drops everything before the first whole line. It converts the bytes and then reuses a
 * visible viewer of the same path or makes a new one. setText fills the read-only view and sizes
 * the window to the longest line, within nine tenths of the screen. When a new viewer is
 * destroyed, the parent's window is activated again and its earlier focus restored.
 */
#include "ui/text_viewer.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "core/cp932.h"
#include "core/file_io.h"
#include "ui/desktop_open.h"
#include "ui/qt_bridge.h"

namespace kf::ui {
namespace {

// Frame, margins and a vertical scroll bar around the longest line.
int widthFor(const QPlainTextEdit& view, const QString& text) {
    // The width is the widest line in the view's font, plus the frame and the document margin on
    // both sides, the scroll bar and one average character of slack. For example, a 600 px line
    // with a 1 px frame, 4 px margins and a 16 px bar gives 626 px plus one average character.
    const QFontMetrics fm(view.font());
    int longest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) longest = std::max(longest, fm.horizontalAdvance(line));
    const int scrollBar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return longest + 2 * view.frameWidth() + 2 * static_cast<int>(view.document()->documentMargin()) + scrollBar +
           fm.averageCharWidth();
}

class TextViewer : public QDialog {
public:
    TextViewer(QWidget* parent, const std::filesystem::path& file, const QString& title)
        : QDialog(parent), m_file(file) {
        // The window is destroyed on close, which emits the destroyed signal that showTextFile
        // uses to give the keys back.
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("TextViewer"));
        // The file is named: reports kept per date differ only by it.
        const QString path = QString::fromStdString(file.string());
        // The title carries only the file name; the full path is shown in the label below.
        setWindowTitle(title + QStringLiteral("　－　") + QString::fromStdString(file.filename().string()));
        auto* layout = new QVBoxLayout(this);
        auto* where = new QLabel(path, this);
        where->setObjectName(QStringLiteral("Path"));
        where->setTextFormat(Qt::PlainText);
        where->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(where);
        m_view = new QPlainTextEdit(this);
        m_view->setObjectName(QStringLiteral("Text"));
        m_view->setReadOnly(true);
        m_view->setAccessibleName(title);
        // No wrapping, so the columns stay lined up; widthFor sizes the window for the longest
        // line instead.
        m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The reports line their columns up in half- and full-width characters.
        m_view->setFont(makeFont(QStringLiteral("ＭＳ ゴシック"), 10.5));
        layout->addWidget(m_view);

        auto* buttons = new QHBoxLayout;
        auto* external = new QPushButton(qs("既定のアプリで開く(&O)"), this);
        external->setObjectName(QStringLiteral("OpenExternal"));
        auto* close = new QPushButton(qs("閉じる"), this);
        close->setObjectName(QStringLiteral("Close"));
        // As the default button, Close takes Enter while the view has the focus.
        close->setDefault(true);
        buttons->addStretch();
        buttons->addWidget(external);
        buttons->addWidget(close);
        layout->addLayout(buttons);

        // The failure message ends with the full path, so it names the file that could not be
        // handed over.
        connect(external, &QPushButton::clicked, this, [this, path] {
            openWithDesktop(QUrl::fromLocalFile(path),
                            tellOpenFailure(this, qs("既定のアプリで開けませんでした。このファイルを開くアプリが"
                                                     "登録されていない可能性があります。\n") +
                                                      path));
        });
        connect(close, &QPushButton::clicked, this, &QDialog::close);
    }

    const std::filesystem::path& file() const { return m_file; }

    void setText(const QString& text) {
        m_view->setPlainText(text);
        // The width is at least 12000 twips, otherwise the text width plus the layout's left
        // margin taken twice. The height starts at 9000 twips whatever the text.
        QSize size(std::max(px(12000), widthFor(*m_view, text) + 2 * layout()->contentsMargins().left()), px(9000));
        // Uses the parent's screen, or the primary screen without a parent; each dimension is
        // capped separately at 90% of the available area.
        if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
        resize(size);
    }

private:
    std::filesystem::path m_file;
    QPlainTextEdit* m_view = nullptr;
};

TextViewer* openViewerOf(const std::filesystem::path& file) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = dynamic_cast<TextViewer*>(w); v && v->isVisible() && v->file() == file) return v;
    return nullptr;
}

}  // namespace

bool showTextFile(QWidget* parent, const std::filesystem::path& file, const QString& title) {
    FileRead read;
    std::string bytes = readFileTail(file, read, kTextViewLimit);
    // Any read state other than Whole opens nothing and returns false.
    if (read.state != ReadState::Whole) return false;
    QString text;
    if (read.cut) {
        // From the first whole line on, so no character is split; the newest
        // lines of a memo are at its end.
        const auto lineEnd = bytes.find('\n');
        // When the tail holds no newline at all, every byte is dropped and only the notice
        // remains.
        bytes.erase(0, lineEnd == std::string::npos ? bytes.size() : lineEnd + 1);
        text = qs("（ファイルが大きいため、最後の部分だけを表示しています。）\n");
    }
    text += qs(fromCp932(bytes));
    // The viewer of the same file is brought forward with the new text, not opened twice.
    TextViewer* viewer = openViewerOf(file);
    if (!viewer) {
        viewer = new TextViewer(parent, file, title);
        // Keys go back to where they were (READY on a practice screen) once it closes.
        if (QWidget* back = parent ? parent->window() : nullptr) {
            // The guards become null if the window or the focused widget is deleted first; the
            // lambda checks them before use.
            QPointer<QWidget> window = back;
            QPointer<QWidget> focus = back->focusWidget();
            // With back as the context, the connection is dropped if that window is destroyed
            // before the viewer.
            QObject::connect(viewer, &QObject::destroyed, back, [window, focus] {
                if (!window || !window->isVisible()) return;
                window->activateWindow();
                // Focus returns only to a widget that is still enabled and visible; otherwise only
                // the activation is restored.
                if (focus && focus->isEnabled() && focus->isVisible()) focus->setFocus();
            });
        }
    }
    // A reused viewer is also refilled and resized here.
    viewer->setText(text);
    // Raising and activating after show brings a reused viewer forward even when other windows
    // cover it.
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}

}  // namespace kf::ui
