#pragma once

#include "MemoryImage.h"
#include "RadioConnection.h"

#include <QDialog>

#include <memory>
#include <vector>

class AlignField;
class QPushButton;
class SettingsFile;

// "调整参数": reads the fourteen alignment values an alignment changes out of the radio on the
// chosen port ("读出"), lets them be changed and writes them back ("写入(&W)", enabled after
// the first successful read-out). The port is open from Load until the dialog closes. While
// an operation runs (Busy) both buttons do nothing and the dialog refuses to close.
class dlgtest1 : public QDialog {
    Q_OBJECT
public:
    dlgtest1(SettingsFile& settings, QWidget* parent);
    ~dlgtest1() override;

    // Opens serial port n (1..4). On failure shows why and returns false; the dialog is then
    // not to be shown.
    bool Load(int port);

    bool isBusy() const { return Busy; }

    // "读出": the read-out into the fields.
    void Command1_Click();
    // "写入(&W)": the fields into the radio.
    void CmdStart_Click();

    // Escape and the close box: refused while Busy, else the port is closed.
    void reject() override;

private:
    void buildFields(QWidget* area);
    MemoryImage::AlignValues fieldValues() const;
    bool openPort();
    bool portReady();
    void closePort();

    SettingsFile& m_settings;
    int m_portNumber = 0;
    RadioConnection m_radio;
    QPushButton* m_readOut = nullptr;
    QPushButton* m_start = nullptr;
    // A field, the value it holds and the read-out block (1 or 2) that value comes in.
    struct FieldSlot {
        AlignField* field;
        uint8_t& (*value)(MemoryImage::AlignValues&);
        int block;
    };
    std::vector<FieldSlot> m_fields;
    bool Busy = false;
};
