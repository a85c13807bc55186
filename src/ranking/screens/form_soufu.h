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
    // The click on Label1.
    void send();

    QLabel* Label5 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLabel* Label10 = nullptr;
    std::array<QLabel*, 2> Label11{};
    QLabel* Label8 = nullptr;
    QLabel* Label12 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 2> Option2{};
    QLabel* Label13 = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    QPushButton* Command1 = nullptr;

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

class frmCopyOK : public QDialog {
    Q_OBJECT
public:
    frmCopyOK(int screenSize, QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;
};

}  // namespace kf
