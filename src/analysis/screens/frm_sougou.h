#pragma once
// frmSougou: points of each mode's best time, the overall points and level,
// and the scale to the next level; F2 cycles normal, within 1 % misses and
// no miss. Reads the record files of the data folder and writes nothing.
#include <QDialog>
#include <array>
#include <filesystem>

#include "analysis/overall_points.h"

class QGroupBox;
class QLabel;
class QFrame;
class QPushButton;

namespace kf {

class frmSougou : public QDialog {
    Q_OBJECT
public:
    // screenSize: settings slot 102.
    frmSougou(std::filesystem::path dataFolder, int screenSize, QWidget* parent = nullptr);

    SougouVariant variant() const { return m_variant; }
    void showVariant(SougouVariant variant);
    double scale() const { return m_s; }

    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QLabel*, 12> Label2{};  // 0 … 3 colour bars, 8 … 11 mode names
    std::array<QLabel*, 4> lblTopTime{};
    std::array<QLabel*, 4> Label3{};
    std::array<QLabel*, 7> lblTopLevel{};  // 0 … 3 modes, 5 higher, 6 lower
    std::array<QLabel*, 4> lblPoint{};
    std::array<QLabel*, 5> Label4{};
    std::array<QLabel*, 4> lblDate{};
    std::array<QLabel*, 4> Label11{};
    std::array<QLabel*, 2> Label14{};
    QLabel* Label1 = nullptr;  // overall points
    QLabel* Label13 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    std::array<QLabel*, 2> Label8{};
    std::array<QLabel*, 2> Label9{};
    std::array<QLabel*, 2> lblSougoLebel{};
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QFrame* Line3 = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool handleKey(int key);
    void setScaleShown(bool shown);

    std::filesystem::path m_dataFolder;
    double m_s = 1.0;
    SougouVariant m_variant = SougouVariant::Normal;
};

}  // namespace kf
