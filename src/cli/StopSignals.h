#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// SIGINT and SIGTERM as Qt signals on the thread that made this object: the handler only
// writes the signal's number into a pipe, which a socket notifier reads in the event loop.
// While the object lives it owns the two signals; it puts the earlier handlers back when it
// goes. One at a time.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // False when the pipe could not be made (the signals then keep their earlier handlers).
    bool installed() const { return m_notifier != nullptr; }

signals:
    void received(int signal);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};
