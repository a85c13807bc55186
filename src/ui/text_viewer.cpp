#include "ui/text_viewer.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "core/cp932.h"
#include "core/file_io.h"
#include "ui/qt_bridge.h"

namespace kf::ui {
namespace {

std::function<bool(const QUrl&)>& openUrlHook() {
    static std::function<bool(const QUrl&)> hook;
    return hook;
}

bool openWithDesktop(const QUrl& url) {
    if (openUrlHook()) return openUrlHook()(url);
    return QDesktopServices::openUrl(url);
}

class TextViewer : public QDialog {
public:
    TextViewer(QWidget* parent, const std::filesystem::path& file, const QString& title, const QString& text)
        : QDialog(parent) {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("TextViewer"));
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        auto* view = new QPlainTextEdit(this);
        view->setObjectName(QStringLiteral("Text"));
        view->setReadOnly(true);
        view->setAccessibleName(title);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The reports line their columns up in half- and full-width characters.
        view->setFont(makeFont(QStringLiteral("ＭＳ ゴシック"), 10.5));
        view->setPlainText(text);
        layout->addWidget(view);

        auto* buttons = new QHBoxLayout;
        auto* external = new QPushButton(qs("既定のアプリで開く(&O)"), this);
        external->setObjectName(QStringLiteral("OpenExternal"));
        auto* close = new QPushButton(qs("閉じる"), this);
        close->setObjectName(QStringLiteral("Close"));
        close->setDefault(true);
        buttons->addStretch();
        buttons->addWidget(external);
        buttons->addWidget(close);
        layout->addLayout(buttons);

        const QString path = QString::fromStdString(file.string());
        connect(external, &QPushButton::clicked, this, [this, path] {
            if (!openWithDesktop(QUrl::fromLocalFile(path)))
                QMessageBox::warning(this, windowTitle(), qs("ファイルを開くアプリが見つかりません。"));
        });
        connect(close, &QPushButton::clicked, this, &QDialog::close);

        QSize size(px(12000), px(9000));
        if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
        resize(size);
    }
};

}  // namespace

bool showTextFile(QWidget* parent, const std::filesystem::path& file, const QString& title) {
    const std::optional<std::string> bytes = readFile(file);
    if (!bytes) return false;
    auto* viewer = new TextViewer(parent, file, title, qs(fromCp932(*bytes)));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}

void setTextViewerOpenUrlForTesting(std::function<bool(const QUrl&)> open) { openUrlHook() = std::move(open); }

}  // namespace kf::ui
