/*
 * Shows a modal dialog after a run that reports its rank and, on a winning outcome, asks for a
 * name checked by cp932Length against a fifteen-unit limit. The constructor lays out a fixed set
 * of controls at design twips times the screen-size scale; setup then fills the texts for one
 * outcome and starts the timers that go with it, and placeOver positions the dialog above the
 * practice window. A name is taken only after nameFits passes, through takeName, which stores it
 * and accepts; done stops all three timers on every close. sparkleTimer advances the Sparkle
 * state, sparkleTick collects dot positions and paintEvent draws them.
 */
#include "records/screens/frm_dialog.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "core/cp932.h"
#include "core/format.h"
#include "core/screen_size.h"
#include "ui/qt_bridge.h"

namespace kf {

namespace {
// Design size in twips; the constructor multiplies it by m_scale for the fixed window size.
constexpr int kDesignWidthTw = 6000;
constexpr int kDesignHeightTw = 1845;
// Limit compared with cp932Length of the name box text, both on OK and on each key press in the
// box.
constexpr int kMaxNameBytes = 15;
// Palette indices the sparkle steps through, one per flight, wrapping after the seventh.
constexpr int kColourCycle[] = {11, 14, 10, 13, 9, 12, 15};
// Each flight of a dot lasts seven ticks; with the 50 ms sparkle timer that is 350 ms.
constexpr int kTicksPerFlight = 7;

const char* const kGreetingWin = "おめでとうございます";
const char* const kGreetingLower = "がんばってください";
const char* const kInstructions =
    "半角15文字以内で名前（メモ）などを入力してください。何も入力しない場合は記録達成時刻が入ります。";
const char* const kTooLong = "半角15文字以内で入力してください。";

void setTextColour(QWidget* w, Bgr colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, ui::toQColor(colour));
    w->setPalette(pal);
}
}  // namespace

// At the end of each flight the step restarts, the dots move 60 twips further out and the colour
// advances. Starting from 0 with a limit of 240, the outward offsets run 0, 60, 120, 180 and then
// back to 0, since 240 reaches the limit.
Sparkle::Dots Sparkle::tick() {
    if (m_step == kTicksPerFlight) {
        m_step = 0;
        m_outward += 60;
        if (m_outward >= m_limit) m_outward = 0;
        m_colourIndex = (m_colourIndex + 1) % 7;
    }
    // Incremented after the check, so the returned step is 1 to 7, that is 30 to 210 twips.
    ++m_step;
    // A negative colour index yields palette index 0.
    return Dots{m_outward, 30 * m_step, m_colourIndex < 0 ? 0 : kColourCycle[m_colourIndex]};
}

// Maps a palette index to a colour; the mask keeps any int within the sixteen entries, so 17 gives
// entry 1.
Bgr paletteColour(int index) {
    static constexpr Bgr kPalette[16] = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    return kPalette[index & 15];
}

FrmDialog::FrmDialog(QWidget* parent, int screenSize)
    : QDialog(parent), m_scale(size_scale::kDialog.at(screenSize)), m_sparkle(screenSize == 4 ? 180 : 240) {
    setWindowTitle(QStringLiteral("キーフォルン　　ランクイン記録の名前"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    const double s = m_scale;
    // All layout below is given in design twips; this lambda scales each value by the screen-size
    // factor.
    auto rect = [s](double l, double t, double w, double h) { return ui::twipsRect(l * s, t * s, w * s, h * s); };
    setFixedSize(ui::px(kDesignWidthTw * s), ui::px(kDesignHeightTw * s));

    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    // Plain text format makes a label show any string literally, never as rich text.
    auto label = [&](const char* name, const QRect& r, double points, bool bold = false) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        l->setFont(ui::makeFont(gothic, points * s, bold));
        l->setTextFormat(Qt::PlainText);
        return l;
    };

    stars[0] = label("lblHoshi0", rect(780, 60, 360, 360), 14);
    greeting = label("Label3", rect(1140, 60, 3720, 360), 14);
    stars[1] = label("lblHoshi1", rect(4860, 60, 360, 360), 14);
    greeting->setAlignment(Qt::AlignCenter);
    for (QLabel* star : stars) {
        star->setText(QStringLiteral("☆"));
        star->setAlignment(Qt::AlignCenter);
    }
    // The win greeting and the rank 100 below are only initial texts; setup replaces them for the
    // actual outcome.
    greeting->setText(QString::fromUtf8(kGreetingWin));

    rankNumber = label("Label1", rect(900, 420, 1500, 390), 15, true);
    rankNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rankNumber->setText(QStringLiteral("100"));
    rankText = label("Label2", rect(2460, 420, 3000, 390), 13);
    rankText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rankText->setText(QStringLiteral("位にランクイン！"));

    instructions = label("Label4", rect(120, 780, 3270, 630), 9);
    instructions->setWordWrap(true);
    instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    instructions->setText(QString::fromUtf8(kInstructions));

    behindFrame = new QFrame(this);
    behindFrame->setObjectName(QStringLiteral("Frame1"));
    behindFrame->setFrameShape(QFrame::Box);
    behindFrame->setGeometry(rect(3420, 810, 2460, 570));
    // Captions for the gaps to first and to fifteenth place, shown only for outcomes without a
    // win.
    const char* diffNames[2] = {"１位との差  -", "15位との差  -　"};
    for (int i = 0; i < 2; ++i) {
        behindCaptions[i] = new QLabel(QString::fromUtf8(diffNames[i]), behindFrame);
        behindCaptions[i]->setObjectName(QStringLiteral("Label5_%1").arg(i));
        behindCaptions[i]->setGeometry(rect(60, 45 + 240 * i, 1290, 240));
        behindCaptions[i]->setFont(ui::makeFont(gothic, 9 * s));
        behindTimes[i] = new QLabel(behindFrame);
        behindTimes[i]->setObjectName(QStringLiteral("Label6_%1").arg(i));
        behindTimes[i]->setGeometry(rect(1350, 45 + 240 * i, 1050, 240));
        behindTimes[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        behindTimes[i]->setFont(ui::makeFont(gothic, 9 * s));
    }

    nameBox = new QLineEdit(this);
    nameBox->setObjectName(QStringLiteral("Text1"));
    nameBox->setAccessibleName(QStringLiteral("名前（メモ）"));
    nameBox->setGeometry(rect(120, 1425, 3240, 330));
    nameBox->setFont(ui::makeFont(QStringLiteral("ＭＳ ゴシック"), 11 * s));
    // The name box's key presses pass through eventFilter for the length check and for Return.
    nameBox->installEventFilter(this);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Command1"));
    okButton->setGeometry(rect(4500, 1410, 1380, 375));
    okButton->setFont(ui::makeFont(gothic, 10 * s));
    okButton->setDefault(true);
    // Filtered so that a space reaching the OK button does not press it.
    okButton->installEventFilter(this);
    connect(okButton, &QPushButton::clicked, this, [this] {
        // A name that is too long leaves the dialog open with the warning shown.
        if (!nameFits()) {
            refuseName();
            return;
        }
        takeName();
    });

    // Ordinary wins blink every 250 ms, a new best every 200 ms; both timers drive the same blink
    // slot.
    blinkTimer = new QTimer(this);
    blinkTimer->setInterval(250);
    bestBlinkTimer = new QTimer(this);
    bestBlinkTimer->setInterval(200);
    sparkleTimer = new QTimer(this);
    sparkleTimer->setInterval(50);
    for (QTimer* t : {blinkTimer, bestBlinkTimer, sparkleTimer}) t->setTimerType(Qt::PreciseTimer);
    connect(blinkTimer, &QTimer::timeout, this, &FrmDialog::blink);
    connect(bestBlinkTimer, &QTimer::timeout, this, &FrmDialog::blink);
    connect(sparkleTimer, &QTimer::timeout, this, &FrmDialog::sparkleTick);
    // Stars start in colour 15, one of the two colours blink alternates between.
    setStarColour(15);
}

void FrmDialog::setup(const RankDialogInfo& info) {
    nameBox->setText(ui::qs(info.name));
    // Only these three outcomes count as a win: only they enable the name box and run any timer.
    const bool win = info.outcome == RankOutcome::NewBest || info.outcome == RankOutcome::TopNoTie ||
                     info.outcome == RankOutcome::TopTie;
    rankNumber->setText(QString::number(info.shownRank));
    // The rank number is hidden only for a new best.
    rankNumber->setVisible(info.outcome != RankOutcome::NewBest);
    switch (info.outcome) {
    case RankOutcome::NotPlaced:
        greeting->setText(QStringLiteral("残念でした。"));
        // Not placed always shows 100, whatever shownRank holds.
        rankNumber->setText(QStringLiteral("100"));
        rankText->setText(QStringLiteral("位以内に入らず"));
        break;
    case RankOutcome::NewBest: {
        greeting->setText(QString::fromUtf8(kGreetingWin));
        rankText->setText(QStringLiteral("新記録樹立！"));
        QFont f = rankText->font();
        f.setBold(true);
        rankText->setFont(f);
        setTextColour(rankText, 0x800000);  // dark blue
        // With the rank number hidden the words stand centred on their own.
        rankText->setGeometry(ui::twipsRect(0, 420 * m_scale, kDesignWidthTw * m_scale, 390 * m_scale));
        rankText->setAlignment(Qt::AlignCenter);
        break;
    }
    case RankOutcome::TopNoTie:
        greeting->setText(QString::fromUtf8(kGreetingWin));
        rankText->setText(QStringLiteral("位にランクイン！"));
        break;
    case RankOutcome::TopTie:
        greeting->setText(QString::fromUtf8(kGreetingWin));
        rankText->setText(QStringLiteral("位タイ！！"));
        break;
    case RankOutcome::LowerNoTie:
        greeting->setText(QString::fromUtf8(kGreetingLower));
        rankText->setText(QStringLiteral("位でした。"));
        break;
    case RankOutcome::LowerTie:
        greeting->setText(QString::fromUtf8(kGreetingLower));
        rankText->setText(QStringLiteral("位タイでした。"));
        break;
    }

    nameBox->setEnabled(win);
    if (win) {
        nameBox->selectAll();
        nameBox->setFocus();
    } else {
        okButton->setFocus();
    }
    instructions->setVisible(info.outcome != RankOutcome::NotPlaced);
    behindFrame->setVisible(!win);
    const QString seconds = QStringLiteral(" 秒");
    behindTimes[0]->setText(ui::qs(formatNumber(info.behindBest, "##0.000")) + seconds);
    behindTimes[1]->setText(ui::qs(formatNumber(info.behind15th, "##0.000")) + seconds);

    for (QLabel* star : stars) star->setVisible(info.outcome != RankOutcome::NotPlaced);
    // All timers stop first, so a repeated setup never leaves an earlier outcome's animation
    // running.
    blinkTimer->stop();
    bestBlinkTimer->stop();
    sparkleTimer->stop();
    if (info.outcome == RankOutcome::NewBest) {
        bestBlinkTimer->start();
        sparkleTimer->start();
    } else if (win) {
        blinkTimer->start();
    }
}

// Centres the dialog horizontally over practiceFrame and puts its outer bottom edge at the frame's
// top plus heightAllowanceTw + line12Tw - 30 twips, converted with ui::px.
void FrmDialog::placeOver(const QRect& practiceFrame, int heightAllowanceTw, int line12Tw) {
    // Before its first show the dialog's frame is not known yet: take the title
    // bar and borders of the practice window, which the same desktop draws.
    QSize outer = frameGeometry().size();
    // While frameGeometry still equals the client size, the parent window's frame-to-client
    // difference is added in its place.
    if (outer == size() && parentWidget()) {
        const QWidget* p = parentWidget()->window();
        outer += p->frameGeometry().size() - p->geometry().size();
    }
    const int left = practiceFrame.left() + (practiceFrame.width() - outer.width()) / 2;
    const int top = practiceFrame.top() + ui::px(heightAllowanceTw + line12Tw - 30) - outer.height();
    move(left, top);
}

bool FrmDialog::nameFits() const { return cp932Length(ui::us(nameBox->text())) <= kMaxNameBytes; }

// Replaces the instructions with the length warning in red and shows the label even when setup hid
// it.
void FrmDialog::refuseName() {
    setTextColour(instructions, colours::kRed);
    instructions->setText(QString::fromUtf8(kTooLong));
    instructions->show();
}

// The text is stored before accept, so it is already set when the dialog's result is read.
void FrmDialog::takeName() {
    m_accepted = nameBox->text();
    accept();
}

// Only key presses and releases are filtered; everything else goes straight to QDialog.
bool FrmDialog::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == okButton && key->key() == Qt::Key_Space) return true;  // a space typed after the drill
    if (watched == nameBox && type == QEvent::KeyPress) {
        // The check sees the text before this key is applied, so a key that takes the name over
        // the limit is refused only on the next press or by OK.
        if (!nameFits()) {
            refuseName();
            return false;  // the key still edits the text, so the name can be shortened
        }
        // Return or Enter takes the name only when it fits, and is consumed so the default button
        // does not also act.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            takeName();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmDialog::keyPressEvent(QKeyEvent* event) {
    // The dialog has no cancel button: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Stops the three timers on every way the dialog closes before handing the result to QDialog.
void FrmDialog::done(int result) {
    blinkTimer->stop();
    bestBlinkTimer->stop();
    sparkleTimer->stop();
    QDialog::done(result);
}

// The index is kept so blink can tell which of its two colours is showing.
void FrmDialog::setStarColour(int paletteIndex) {
    m_starColour = paletteIndex;
    for (QLabel* star : stars) setTextColour(star, paletteColour(paletteIndex));
}

void FrmDialog::blink() { setStarColour(m_starColour == 15 ? 1 : 15); }

// Adds one dot on each side per tick, below the stars, moving outward and upward as the step
// grows; each distance is converted with ui::px on its own before being summed.
void FrmDialog::sparkleTick() {
    const Sparkle::Dots d = m_sparkle.tick();
    const double s = m_scale;
    const QRect left = stars[0]->geometry();
    const QRect right = stars[1]->geometry();
    const int below = left.bottom() + ui::px(60 * s);
    const int out = ui::px((d.outwardTw) * s);
    const int step = ui::px(d.stepTw * s);
    // The flights repeat over the same few points: a point keeps its last colour.
    for (const QPoint at : {QPoint(left.center().x() - out - step, below - step),
                            QPoint(right.center().x() + out + step, below - step)}) {
        // The list grows only when a dot lands on a new point; a point already in it just takes
        // the new colour.
        auto same = std::find_if(m_sparklePoints.begin(), m_sparklePoints.end(),
                                 [at](const SparklePoint& p) { return p.at == at; });
        if (same != m_sparklePoints.end())
            same->colour = d.colour;
        else
            m_sparklePoints.push_back({at, d.colour});
    }
    // Schedules the repaint in which paintEvent draws the stored points.
    update();
}

// Draws each stored point as a single pixel in its palette colour over the dialog's normal
// painting.
void FrmDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_sparklePoints.isEmpty()) return;
    QPainter p(this);
    for (const auto& pt : m_sparklePoints) {
        p.setPen(QPen(ui::toQColor(paletteColour(pt.colour)), 1));
        p.drawPoint(pt.at);
    }
}

}  // namespace kf
