#pragma once

#include "radio/RadioFleet.h"

#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

// Whether the radio just written is still there, from the answers to the probes that follow:
// it has gone once it stayed silent to GoneAfterSilentProbes probes in a row; an answer in between
// starts the count again, so a radio that misses a probe is still the same radio.
class RadioPresence {
public:
    static constexpr int GoneAfterSilentProbes = 2;

    // Takes one probe's answer; true once the radio has gone.
    bool probed(bool answered) {
        m_silent = answered ? 0 : m_silent + 1;
        return gone();
    }
    bool gone() const { return m_silent >= GoneAfterSilentProbes; }

private:
    int m_silent = 0;
};

// A production line's loop on each of its ports: probe quietly until a radio answers, write it
// (and read it back, when the write job asks), report it, probe until it has gone, and again.
// It is the plan of a RadioFleet (next()); what happens on each port is told through Events.
class ProductionCycle {
public:
    // How often a port asks whether a radio is there: one entry code, then a pause.
    static constexpr std::chrono::milliseconds ProbeInterval{1000};

    struct Events {
        // The port waits for a radio; `done` radios were taken on it so far.
        std::function<void(int port, int done)> waiting;
        // A write of radio number `number` (1, 2, ...) ended with `result` after `ms`.
        std::function<void(int port, int number, const JobResult& result, qint64 ms)> written;
        // After each probe: why the port did not open, or null when it did.
        std::function<void(int port, const PortOpenError* error)> probed;
    };

    ProductionCycle(int ports, const RadioJob& write, Events events);

    // The port's next job after `last` (null: its first); nothing once a write was stopped.
    std::optional<RadioFleet::Next> next(int port, const JobResult* last);

    // Radios taken on the port so far, the one being written included.
    int count(int port) const { return m_ports[size_t(port)].count; }

private:
    struct Port {
        int count = 0;
        bool waiting = true; // for a radio; else for the one written to go
        RadioPresence presence;
        qint64 probeAt = -1; // when the last probe started, on m_clock
        QElapsedTimer written;
    };

    RadioFleet::Next nextProbe(Port& port);

    std::vector<Port> m_ports;
    RadioJob m_probe;
    RadioJob m_write;
    Events m_events;
    QElapsedTimer m_clock;
};
