#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

class QTextStream;

// The progress of several ports on standard error. On a terminal each port has one line,
// redrawn in place (device, bar, steps done, state); otherwise a port's line is printed once,
// when it finishes. Lives on the main thread.
class FleetDisplay {
public:
    FleetDisplay(const QStringList& names, QTextStream& err, bool terminal);
    ~FleetDisplay();
    FleetDisplay(const FleetDisplay&) = delete;
    FleetDisplay& operator=(const FleetDisplay&) = delete;

    void update(int port, int done, int maximum, const QString& state);
    // The port is done: its last state, printed as its line when not on a terminal; the bar of
    // a port that `succeeded` is drawn full.
    void finish(int port, bool succeeded, const QString& state);
    // Prints a line on `out` above the progress lines (which are drawn again below it).
    void printAbove(QTextStream& out, const QString& line);

private:
    struct Line {
        QString name;
        int done = 0;
        int maximum = 0;
        QString state;
    };
    QString text(const Line& line) const;
    void draw();
    void erase();

    QTextStream& m_err;
    const bool m_terminal;
    QList<Line> m_lines;
    int m_nameWidth = 0;
    bool m_drawn = false;
    QElapsedTimer m_sinceDraw;
    QTimer m_redraw; // a late redraw when updates came too fast to draw each
};
