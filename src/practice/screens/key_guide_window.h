#pragma once
// KeyGuid: the always-on-top keyboard that lights the next key (or the missed
// one). One window serves every practice screen, so it is a top-level window
// that the app keeps across mode switches; it never takes the keyboard.
#include <QPointer>
#include <QWidget>
#include <array>

#include "practice/key_guide.h"
#include "ui/glyph_cache.h"

class QKeyEvent;
class QLabel;

namespace kf {

class KeyGuid : public QWidget {
    Q_OBJECT
public:
    explicit KeyGuid(QWidget* parent = nullptr);
    ~KeyGuid() override;

    // Lays the keys out for the size (slot 102), moves the window (its frame) to
    // `topLeft` in screen pixels: the practice window's left and the top of its
    // bottom bar Label6, so that it covers the lower edge of the practice screen.
    // Shows it without activating it.
    void openAt(const QPoint& topLeft, int screenSize);
    // Hides the window; emits guideClosed() like a close by the user does.
    void closeGuide();
    bool isOpen() const { return isVisible(); }

    // The practice screen in front; it gets the focus back whenever the guide
    // would take it (a click on a key, the window being activated).
    void setPracticeScreen(QWidget* practiceScreen);

    // The engine's calls; no effect while the guide is closed.
    void RefreshGuide(PracticeMode mode, const Drill& drill, int position, const GuideOptions& options);
    void LightMiss(PracticeMode mode, const Drill& drill, int position, const GuideOptions& options);
    void ResetGuide();
    // The engine listener's form (guideRefresh, guideLightMiss) for cell `cell`.
    void refresh(PracticeMode mode, std::string_view cell, bool lightCurrent, KeyboardKind keyboard);
    void lightMiss(PracticeMode mode, std::string_view cell, bool lightBackSpace, bool lightKey, KeyboardKind keyboard);

    const KeyGuideLights& lights() const { return m_lights; }
    // The 52 keys, Key(0) … Key(51).
    QLabel* Key(int index) const { return m_keys[index]; }

    // Captions of the practice screens' mnuGuid item.
    static QString menuCaption(bool guideOpen);

Q_SIGNALS:
    // The guide was closed (by the user or closeGuide()): caption mnuGuid
    // "キーのガイドを表示(&G)".
    void guideClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyLayout(ScreenSize size);
    void paintKeys();
    QWidget* keyboardOwner() const;
    void giveFocusBack();
    bool forwardKey(QKeyEvent* key);

    std::array<QLabel*, kGuideKeyCount> m_keys{};
    // The captions' glyphs, one font for every key.
    ui::GlyphCache m_captionGlyphs;
    // The colours each key was last given: a key lights two keys and puts out
    // two, and only those are repainted.
    std::array<QColor, kGuideKeyCount> m_shownFace{};
    QColor m_shownText;
    KeyGuideLights m_lights;
    QPointer<QWidget> m_practiceScreen;
};

}  // namespace kf
