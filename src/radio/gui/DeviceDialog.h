#pragma once

#include "radio/SerialDevices.h"

#include <QDialog>

#include <chrono>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

// Tool > Communication Port > Choose Device...: the serial devices the system has, for the
// checked COM port. The list follows devices being plugged in and unplugged while it is open;
// the choice is the device's stable name where it has one.
class DeviceDialog : public QDialog {
    Q_OBJECT
public:
    // How often the list is read again while the dialog is open.
    static constexpr std::chrono::milliseconds RefreshInterval{1000};

    // The columns of the list.
    enum Column { ColName, ColKernel, ColDescription, ColMaker, ColUsbId, ColAccess, ColumnCount };

    // `currentPath` is the port's device now; it is selected when it is in the list.
    DeviceDialog(int port, const QString& currentPath, SerialDeviceSource devices, QWidget* parent);

    // The device chosen, once the dialog was accepted.
    const std::optional<SerialDevice>& chosen() const { return m_chosen; }

    // Reads the list again; the selected device stays selected while it is there.
    void refresh();

private:
    void fill(const QList<SerialDevice>& devices);
    void choose();
    void updateButtons();

    SerialDeviceSource m_source;
    QList<SerialDevice> m_devices;
    QString m_selected; // preferredPath of the selected device
    std::optional<SerialDevice> m_chosen;
    QTreeWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_choose = nullptr;
    QTimer* m_timer = nullptr;
};
