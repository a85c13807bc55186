#pragma once
// Whether what a window shows can be read: every visible label's text fits
// its rectangle with a margin (font metrics against the geometry), lies
// inside the widget that holds it, and covers no other label's text or a
// frame's title.
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>
#include <vector>

namespace kf::test {

// Pixels kept free between a text and the border of a framed label (a text
// that touches a box's line reads as cut); a frameless label needs its text
// inside its rectangle.
constexpr int kFitMargin = 1;

inline QString describe(const QWidget* w, const QString& text) {
    return w->objectName() + QStringLiteral(" \"") + text + QStringLiteral("\"");
}

inline QString shownText(const QLabel* l) {
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
        QTextDocument doc;
        doc.setHtml(l->text());
        return doc.toPlainText();
    }
    return l->text();
}

// Where the label draws its text, in the label's coordinates: the line box
// for the fit, the ink for what may cover what (line boxes of adjacent rows
// may touch by a rounding pixel without any glyph doing so).
inline QRect textRect(const QLabel* l, const QString& text) {
    const QFontMetrics fm(l->font());
    const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
    return fm.boundingRect(r, flags, text);
}

inline QRect inkRect(const QLabel* l, const QString& text, const QRect& line) {
    const QFontMetrics fm(l->font());
    if (l->wordWrap() || text.contains(QLatin1Char('\n'))) return line;
    return fm.tightBoundingRect(text).translated(line.left(), line.top() + fm.ascent());
}

inline bool visibleIn(const QWidget* w, const QWidget* window) {
    return w->isVisibleTo(window) && w->width() > 0 && w->height() > 0;
}

inline QStringList misfits(const QWidget* window) {
    QStringList out;
    struct Drawn {
        const QWidget* owner;
        QRect rect;  // in the window
        QString what;
    };
    std::vector<Drawn> drawn;
    for (const QLabel* l : window->findChildren<QLabel*>()) {
        const QString text = shownText(l);
        if (!visibleIn(l, window) || text.trimmed().isEmpty() || !l->pixmap().isNull()) continue;
        const QFontMetrics fm(l->font());
        const QRect inside = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QRect used = textRect(l, text);
        const QString what = describe(l, text);
        if (l->wordWrap()) {
            if (used.height() > inside.height()) out << what + QStringLiteral(": wraps past the bottom");
        } else {
            int widest = 0;
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
            const int margin = l->frameShape() == QFrame::NoFrame ? 0 : kFitMargin;
            if (widest + 2 * margin > inside.width())
                out << what + QStringLiteral(": %1 px wide in %2").arg(widest).arg(inside.width());
            if (fm.height() * int(lines.size()) > inside.height() + 2)
                out << what + QStringLiteral(": %1 px high in %2").arg(fm.height() * lines.size()).arg(inside.height());
        }
        // The holder clips what sticks out of it.
        const QWidget* holder = l->parentWidget();
        const QRect inHolder(l->mapTo(holder, used.intersected(inside).topLeft()), used.intersected(inside).size());
        if (holder && !holder->rect().contains(inHolder))
            out << what + QStringLiteral(": cut by ") + holder->objectName();
        const QRect ink = inkRect(l, text, used).intersected(inside);
        drawn.push_back({l, QRect(l->mapTo(window, ink.topLeft()), ink.size()), what});
    }
    for (const QGroupBox* g : window->findChildren<QGroupBox*>()) {
        if (!visibleIn(g, window) || g->title().isEmpty()) continue;
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = g->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.textAlignment = g->alignment();
        const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
        drawn.push_back({g, QRect(g->mapTo(window, title.topLeft()), title.size()), describe(g, g->title())});
    }
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            const Drawn& a = drawn[i];
            const Drawn& b = drawn[j];
            // A frame's own labels stand inside it, below its title.
            if (a.owner->isAncestorOf(b.owner) || b.owner->isAncestorOf(a.owner)) {
                if (!(qobject_cast<const QGroupBox*>(a.owner) || qobject_cast<const QGroupBox*>(b.owner))) continue;
            }
            if (a.rect.intersects(b.rect)) out << a.what + QStringLiteral(" covers ") + b.what;
        }
    return out;
}

}  // namespace kf::test
