#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT (the system or a terminal ending the program) into a Qt
// signal, so that the program closes as File > Exit does and keeps what was not saved. The
// signal handler only writes a byte into a socket pair; the event loop reads it.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    // One per program: the handlers write into this object's socket pair.
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

signals:
    void received();

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
