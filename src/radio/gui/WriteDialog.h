#pragma once

#include "radio/MemoryImage.h"
#include "radio/WriteOperation.h"
#include "radio/gui/RadioDialog.h"

#include <array>
#include <optional>
#include <vector>

class AlignField;
class QGroupBox;
class QPushButton;
class QRadioButton;
class Session;
class SegmentedProgressBar;
namespace AlignFields {
struct Field;
}

// "向对讲机写数据": writes the program's plan into the radio on the chosen port, in one of four
// modes (the initialising write also writes the sixteen alignment values), and sends the
// burn-in command. While a write or the burn-in runs the start buttons do nothing (see
// RadioDialog); during a write the mode buttons are disabled.
class WriteDialog : public RadioDialog {
    Q_OBJECT
public:
    WriteDialog(Session& session, QWidget* parent);

    // Opens serial port n (1..4) and shows the stored mode. On failure shows why and returns
    // false; the dialog is then not to be shown.
    bool load(int port);

    // The write in the checked mode; the dialog stays open afterwards.
    void onWrite();
    // The burn-in command; when the radio does not answer, the initialising mode is chosen.
    void onBurnIn();

private:
    void buildModes();
    void buildAlignFields();
    // Checks the mode's button and shows its caption and colour on CmdStart; `store` also
    // writes it into the settings.
    void chooseMode(WriteOperation::Mode mode, bool store);
    std::optional<MemoryImage::AlignValues> alignValues();

    Session& m_session;
    QPushButton* m_start = nullptr;
    QPushButton* m_burnIn = nullptr;
    QGroupBox* m_modeFrame = nullptr;
    QGroupBox* m_alignFrame = nullptr;
    std::array<QRadioButton*, 4> m_modes{};
    std::optional<WriteOperation::Mode> m_mode;
    SegmentedProgressBar* m_bar = nullptr;
    // A field and the alignment value it shows.
    struct FieldSlot {
        AlignField* field;
        const AlignFields::Field* value;
    };
    std::vector<FieldSlot> m_fields;
};
