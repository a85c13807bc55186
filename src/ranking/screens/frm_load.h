#pragma once
// FrmLoad: the borderless "Now Loading ...." box with its 20 progress blocks,
// shown over the practice screen while the national ranking screen opens.
#include <QWidget>
#include <array>

class QLabel;
class QFrame;

namespace kf {

// A row of 20 blocks that are drawn at once when one is filled, even while the
// caller keeps the event loop busy.
class ProgressBlocks {
public:
    void create(QWidget* parent, int left, int top);  // pixels
    void fill(int block, const QColor& colour);
    void clear();
    void setVisible(bool visible);
    bool isFilled(int block) const { return m_filled[static_cast<std::size_t>(block)]; }
    std::array<QFrame*, 20> squares{};  // Shape1(i)

private:
    std::array<bool, 20> m_filled{};
};

class FrmLoad : public QWidget {
    Q_OBJECT
public:
    explicit FrmLoad(QWidget* practiceWindow);
    // Centred on the practice window, painted before the caller goes on.
    void showCentred();
    ProgressBlocks& blocks() { return m_blocks; }
    QLabel* loadingText = nullptr;  // Label1: "Now Loading ...."

private:
    QWidget* m_practice;
    ProgressBlocks m_blocks;
};

}  // namespace kf
