#pragma once
// FrmDialog: the result of a finished run in normal mode, with the name entry
// for a place in the top 15.
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

#include "core/colour.h"
#include "records/end_of_run.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kf {

// The sparkle of a new best: two dots fly outwards from below the stars, a
// step of 30 twips per tick; every 7 ticks the pair starts again 60 twips
// further out in the next colour, back to the start at the outer limit.
class Sparkle {
public:
    explicit Sparkle(int limitTw = 240) : m_limit(limitTw) {}
    struct Dots {
        int outwardTw;  // offset of the starting point from below the stars
        int stepTw;     // distance travelled up and outwards
        int colour;     // index into the standard 16-colour palette
    };
    Dots tick();

private:
    int m_limit;
    int m_step = 0;
    int m_outward = 0;
    int m_colourIndex = -1;  // black before the first change
};

// Standard 16-colour palette (0 black, 1 blue, … 15 bright white) as 0xBBGGRR.
Bgr paletteColour(int index);

class FrmDialog : public QDialog {
    Q_OBJECT
public:
    explicit FrmDialog(QWidget* parent = nullptr, int screenSize = 3);

    // Fills the controls for the outcome; the name box gets info.name.
    void setup(const RankDialogInfo& info);
    // Horizontally centred on the practice window, the bottom edge 30 twips
    // above its row rule Line12.
    void placeOver(const QRect& practiceFrame, int heightAllowanceTw, int line12Tw);

    // The text taken by OK or Enter; nothing when the dialog was closed otherwise.
    const std::optional<QString>& acceptedName() const { return m_accepted; }
    double scale() const { return m_scale; }

    // The controls keep the earlier version's names as their objectName.
    QLabel* rankNumber = nullptr;             // Label1: the place reached
    QLabel* rankText = nullptr;               // Label2: "位にランクイン！" and the like
    QLabel* greeting = nullptr;               // Label3
    QLabel* instructions = nullptr;           // Label4: how to enter the name
    std::array<QLabel*, 2> stars{};           // lblHoshi0, lblHoshi1
    std::array<QLabel*, 2> behindCaptions{};  // Label5_0, Label5_1
    std::array<QLabel*, 2> behindTimes{};     // Label6_0, Label6_1: behind the best and the 15th
    QFrame* behindFrame = nullptr;            // Frame1
    QLineEdit* nameBox = nullptr;             // Text1
    QPushButton* okButton = nullptr;          // Command1
    QTimer* blinkTimer = nullptr;             // Timer1: the stars of a place
    QTimer* bestBlinkTimer = nullptr;         // Timer2: the stars of a new best
    QTimer* sparkleTimer = nullptr;           // Timer3

    // Points drawn by the sparkle so far (pixels, in dialog coordinates).
    int sparklePointCount() const { return m_sparklePoints.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;

private:
    bool nameFits() const;
    void refuseName();
    void takeName();
    void blink();
    void sparkleTick();
    void setStarColour(int paletteIndex);

    double m_scale = 1.0;
    int m_starColour = 15;
    Sparkle m_sparkle;
    struct SparklePoint {
        QPoint at;
        int colour;
    };
    QVector<SparklePoint> m_sparklePoints;
    std::optional<QString> m_accepted;
};

}  // namespace kf
