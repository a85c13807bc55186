#pragma once
// FormSoufu: the entry of the user's records into the national ranking. A
// click on the mail address stores the handle, puts the entry text on the
// clipboard and starts the mail program, or shows frmCopyOK for pasting by
// hand. frmCopyOK: that notice.
#include "records/program_state.h"

#include <QDialog>
#include <array>
#include <functional>

#include "ranking/record_entry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kf {

// The maintainer's addresses, set when the program is built
// (-DKEYFORN_ENTRY_MAIL=…, -DKEYFORN_ENTRY_PAGE_URL=…); empty when none.
struct EntryAddresses {
    QString mail;
    QString page;
    static EntryAddresses fromBuild();
};

// The records of the four top-table files (read only).
national::EntryInput readEntryInput(const std::filesystem::path& dataFolder);

// Handle and entry type into memory and into the letters-only top table,
// with the mailer choice of memory. A table that could not be read whole is
// not written over (the values reach it with the practice screen's next
// save); false when writing failed.
bool storeRecordEntry(ProgramState& state, const std::string& handle, std::int32_t entryType);

class FormSoufu : public QDialog {
    Q_OBJECT
public:
    FormSoufu(ProgramState& state, const EntryAddresses& addresses, QWidget* parent = nullptr);

    // Runs before the entry is stored (the practice side closes its key guide).
    void setBeforeSending(std::function<void()> hook) { m_beforeSending = std::move(hook); }

    const national::EntryValues& values() const { return m_values; }
    // The click on the mail link.
    void send();

    // The controls carry the earlier version's names as their objectName.
    QLabel* clickLead = nullptr;                      // Label5: "下記アドレスをクリックすると、"
    QLabel* mailerStarts = nullptr;                   // Label4: struck through when no mailer starts
    QLabel* copiedLead = nullptr;                     // Label6
    QLabel* copiedEnd = nullptr;                      // Label3
    QLabel* pasteNote = nullptr;                      // Label2
    QLabel* clickArrow = nullptr;                     // Label9: "click →"
    QLabel* mailLink = nullptr;                       // Label1: the address; a click sends
    QLabel* handleCaption = nullptr;                  // Label7
    QLineEdit* handleBox = nullptr;                   // Text2
    QPlainTextEdit* entryPreview = nullptr;           // Text1
    QGroupBox* requestFrame = nullptr;                // Frame3: "お願い"
    QLabel* firstTimeNote = nullptr;                  // Label10
    std::array<QLabel*, 2> handleNotes{};             // Label11(0), Label11(1)
    QLabel* pageLink = nullptr;                       // Label8: the page on taking part
    QLabel* readFirstNote = nullptr;                  // Label12
    QGroupBox* entryTypeFrame = nullptr;              // Frame2
    std::array<QRadioButton*, 2> entryTypeOptions{};  // Option2(0) 新規, Option2(1) 更新
    QLabel* entryTypeWarning = nullptr;               // Label13
    QGroupBox* mailerFrame = nullptr;                 // Frame1
    std::array<QRadioButton*, 2> mailerOptions{};     // Option1(0) automatic, Option1(1) by hand
    QPushButton* cancelButton = nullptr;              // Command1

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(int screenSize);
    void optionsChanged();
    void setLinkHover(QLabel* link, bool over);
    void sendEntry();

    ProgramState& m_state;
    EntryAddresses m_addresses;
    national::EntryValues m_values;
    std::function<void()> m_beforeSending;
};

class FrmCopyOK : public QDialog {
    Q_OBJECT
public:
    FrmCopyOK(int screenSize, QWidget* parent = nullptr);
    QLabel* messageLabel = nullptr;   // objectName Label1
    QPushButton* okButton = nullptr;  // objectName Command1
};

}  // namespace kf
