#pragma once

#include "radio/MemoryImage.h"
#include "radio/gui/RadioDialog.h"

#include <vector>

class AlignField;
class QPushButton;
class SettingsFile;
namespace AlignFields {
struct Field;
}

// "调整参数": reads the fourteen alignment values an alignment changes out of the radio on the
// chosen port ("读出"), lets them be changed and writes them back ("写入(&W)", enabled after
// the first successful read-out). While an operation runs both buttons do nothing (see
// RadioDialog).
class TestModeDialog : public RadioDialog {
    Q_OBJECT
public:
    TestModeDialog(SettingsFile& settings, QWidget* parent);

    // "读出": the read-out into the fields.
    void onReadOut();
    // "写入(&W)": the fields into the radio.
    void onWrite();

private:
    void buildFields(QWidget* area);
    void showReadOut(const JobResult& result);
    void fieldChanged();
    MemoryImage::AlignValues fieldValues() const;

    QPushButton* m_readOut = nullptr;
    QPushButton* m_start = nullptr;
    // A field and the alignment value it shows.
    struct FieldSlot {
        AlignField* field;
        const AlignFields::Field* value;
    };
    std::vector<FieldSlot> m_fields;
};
