/*
 * Turns Unix signals into the received Qt signal. The constructor makes one process-wide
 * non-blocking pipe, installs onSignal for each given number and keeps the earlier actions.
 * onSignal writes the signal's number as one byte. The notifier then calls drain in the event
 * loop. The destructor puts the earlier actions back and closes the pipe.
 */
#include "base/SignalNotifier.h"

#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

extern "C" void onSignal(int signal) {
    // Only async-signal-safe calls here; a full pipe already holds pending signals.
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalNotifier::SignalNotifier(const QList<int>& numbers, QObject* parent)
    : QObject(parent), m_numbers(numbers) {
    // An open pipe means another object already owns the signals; this one installs nothing, so
    // installed() is false.
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalNotifier::drain);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : m_numbers) {
        struct sigaction earlier {};
        ::sigaction(number, &action, &earlier);
        // m_earlier keeps m_numbers' order, which the destructor relies on.
        m_earlier.append(earlier);
    }
}

SignalNotifier::~SignalNotifier() {
    if (!m_notifier)
        return;
    for (qsizetype i = 0; i < m_numbers.size(); ++i)
        ::sigaction(m_numbers.at(i), &m_earlier.at(i), nullptr);
    m_notifier->setEnabled(false);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    // Reset so that a later SignalNotifier passes the check in the constructor and makes a new
    // pipe.
    signalPipe[0] = signalPipe[1] = -1;
}

void SignalNotifier::drain() {
    char bytes[16];
    ssize_t n = 0;
    // Reads until the non-blocking pipe is empty, so one activation emits every pending signal.
    while ((n = ::read(signalPipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            emit received(int(bytes[i]));
    }
}
