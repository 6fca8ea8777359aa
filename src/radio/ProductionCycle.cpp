#include "radio/ProductionCycle.h"

#include <algorithm>

namespace {
// A probe: one entry code; any radio that identifies itself counts, so that a radio of another
// model is reported by the write rather than waited for.
constexpr HandshakeRule Probe{1, LinkTiming::Deadline, false};
} // namespace

ProductionCycle::ProductionCycle(int ports, const RadioJob& write, Events events)
    : m_ports(size_t(std::max(ports, 0))), m_write(write), m_events(std::move(events)) {
    m_probe.kind = RadioJob::Kind::Probe;
    m_probe.probe = Probe;
    m_clock.start();
}

std::optional<RadioFleet::Next> ProductionCycle::next(int i, const JobResult* last) {
    Port& port = m_ports[size_t(i)];
    if (!last) {
        if (m_events.waiting)
            m_events.waiting(i, 0);
        return nextProbe(port);
    }
    if (port.written.isValid()) { // the write has ended
        const qint64 ms = port.written.elapsed();
        port.written.invalidate();
        if (m_events.written)
            m_events.written(i, port.count, *last, ms);
        if (last->outcome == RadioOutcome::Stopped)
            return std::nullopt;
        port.waiting = false;
        port.presence = RadioPresence();
        port.probeAt = m_clock.elapsed(); // the first probe a second after the write
        return nextProbe(port);
    }
    if (m_events.probed)
        m_events.probed(i, last->opened() ? nullptr : &*last->openError);
    const bool answers = last->opened() && last->ok();
    if (port.waiting) {
        if (!answers)
            return nextProbe(port);
        ++port.count;
        port.written.start();
        return RadioFleet::Next{m_write, {}};
    }
    if (port.presence.probed(answers)) {
        port.waiting = true;
        if (m_events.waiting)
            m_events.waiting(i, port.count);
    }
    return nextProbe(port);
}

// Probes go out one ProbeInterval apart, start to start, whatever a probe took (a silent radio
// keeps one waiting for its deadline).
RadioFleet::Next ProductionCycle::nextProbe(Port& port) {
    const qint64 now = m_clock.elapsed();
    const qint64 left =
        port.probeAt < 0 ? 0 : std::max<qint64>(0, port.probeAt + ProbeInterval.count() - now);
    port.probeAt = now + left;
    return RadioFleet::Next{m_probe, std::chrono::milliseconds(left)};
}
