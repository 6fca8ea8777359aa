#pragma once

#include <QList>
#include <QObject>

#include <csignal>

class QSocketNotifier;

// Unix signals as a Qt signal on the thread that made this object, so that a program ends the
// way its own commands end it: the handler only writes the signal's number into a pipe, and a
// socket notifier reads it in the event loop. While the object lives it owns the signals it was
// given; it puts the earlier handlers back when it goes. One at a time in a process.
class SignalNotifier : public QObject {
    Q_OBJECT
public:
    SignalNotifier(const QList<int>& numbers, QObject* parent = nullptr);
    ~SignalNotifier() override;

    // False when the pipe could not be made (the signals then keep their earlier handlers).
    bool installed() const { return m_notifier != nullptr; }

signals:
    // Once for each signal that arrived.
    void received(int signal);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
    QList<int> m_numbers;
    QList<struct sigaction> m_earlier;
};
