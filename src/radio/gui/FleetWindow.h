#pragma once

#include "radio/FleetChoice.h"
#include "radio/ProductionLog.h"
#include "radio/RadioFleet.h"
#include "radio/SerialDevices.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <vector>

class ProductionCycle;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Session;
class SegmentedProgressBar;

// "Several Radios": writes, verifies or reads the radios on several ports at once, or runs a
// production line on them (each port takes the next radio once the last has gone), from the
// window. A row per port shows its state, a progress bar and a colour; each port's failure is
// its own. The checked ports and the action are kept in the settings file ([Fleet]).
class FleetWindow : public QDialog {
    Q_OBJECT
public:
    // Saves what a read found into a plan file at `path`; false with the reason.
    using SaveRead =
        std::function<bool(const QString& path, const ReadOperation::Result& read, QString* error)>;

    FleetWindow(Session& session, SerialDeviceSource devices, SaveRead saveRead, QWidget* parent);
    ~FleetWindow() override;

    bool isBusy() const { return m_fleet != nullptr; }

    // The listed port names, in order, and the checked ones.
    QStringList portNames() const;
    QStringList checkedPorts() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct Row {
        QTreeWidgetItem* item = nullptr;
        SegmentedProgressBar* bar = nullptr;
        QString name;
        QElapsedTimer clock;
        int done = 0;
        int failed = 0;
        QStringList lastResults; // "#7 OK", newest last
    };
    enum class Look { Plain, Good, Bad };

    void listPorts(const QStringList& checked);
    void addPort();
    void onStart();
    void onStop();
    void finished();
    void setBusy(bool busy);
    std::optional<RadioFleet::Next> nextOnce(int port, const JobResult* last);
    // What a finished job on `port` means: OK, or the reason it failed.
    QString judge(int port, const JobResult& result);
    void showState(int port, const QString& state, Look look);
    void showTotals();
    void announce(bool ok);
    FleetAction action() const;

    Session& m_session;
    SerialDeviceSource m_devices;
    SaveRead m_saveRead;
    QTreeWidget* m_ports = nullptr;
    QLineEdit* m_addPath = nullptr;
    QComboBox* m_action = nullptr;
    QLineEdit* m_folder = nullptr;
    QCheckBox* m_repeat = nullptr;
    QLineEdit* m_logPath = nullptr;
    QCheckBox* m_sound = nullptr;
    QLabel* m_totals = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;

    std::vector<Row> m_rows; // the ports of the run under way, in the list's order
    RadioJob m_job;
    std::unique_ptr<ProductionCycle> m_cycle;
    std::unique_ptr<RadioFleet> m_fleet;
    ProductionLog m_log;
    bool m_closeAsked = false;
};
