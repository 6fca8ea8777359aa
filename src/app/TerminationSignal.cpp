/*
 * Routes three termination signals into the event loop through a socket pair. The constructor
 * makes a non-blocking pair and installs one handler for each signal. The handler only writes a
 * byte to one end, a QSocketNotifier on the other end calls readSignal, and readSignal drains the
 * socket and emits received. The destructor restores default handling before closing both ends.
 */
#include "app/TerminationSignal.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// File scope, so the handler can reach the pair without an object; -1 marks no pair.
int signalSockets[2] = {-1, -1};

constexpr int HandledSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void onTerminationSignal(int) {
    const char byte = 1;
    // Only async-signal-safe calls here; a full socket already holds a pending wake-up.
    const ssize_t written = ::write(signalSockets[0], &byte, sizeof byte);
    (void)written;
}

} // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
    // Non-blocking, so the handler's write never stalls on a full buffer and the drain loop ends
    // when empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0)
        return; // the program still runs; a signal then ends it as it always did
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::readSignal);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls these signals interrupt are restarted instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : HandledSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignal::~TerminationSignal() {
    if (!m_notifier)
        return;
    // Defaults go back first, so a late signal never writes into a closed or reused descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : HandledSignals)
        ::sigaction(number, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void TerminationSignal::readSignal() {
    char bytes[16];
    // Reads until the non-blocking read fails, so several signals arriving together emit received
    // once.
    while (::read(signalSockets[1], bytes, sizeof bytes) > 0) {
    }
    emit received();
}
