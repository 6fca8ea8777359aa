#pragma once

#include <QDialog>

class Codeplug;
class QComboBox;
class SettingsFile;

// "Model Information": picks the radio's band from the list kept in the settings file.
// OK stores a changed selection, offers to clear the channels, and accepts the dialog.
class FrmModel : public QDialog {
    Q_OBJECT
public:
    FrmModel(const SettingsFile& settings, Codeplug& codeplug, QWidget* parent);

    // True after OK stored a new selection; the caption must then follow.
    bool bandChanged() const { return m_bandChanged; }

private:
    void Command1_Click();

    const SettingsFile& m_settings;
    Codeplug& m_codeplug;
    QComboBox* m_bands = nullptr;
    bool m_bandChanged = false;
};
