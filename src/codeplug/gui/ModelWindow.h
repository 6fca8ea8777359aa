#pragma once

#include <QDialog>

class QComboBox;
class Session;

// "Model Information": picks the radio's band from the list kept in the settings file.
// OK stores a changed selection, offers to clear the channels, shows the stored band in the
// caption and accepts the dialog.
class ModelWindow : public QDialog {
    Q_OBJECT
public:
    ModelWindow(Session& session, QWidget* parent);

private:
    void onAccept();

    Session& m_session;
    QComboBox* m_bands = nullptr;
};
