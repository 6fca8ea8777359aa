/*
 * Shows the progress of each port on err. On a terminal, all lines are drawn as one block, and
 * each redraw moves the cursor up over the block and rewrites it. An update that keeps its state
 * is drawn at most once per DrawIntervalMs, and a single-shot timer draws the ones held back. Off
 * a terminal, only finish prints, one line per port.
 */
#include "cli/FleetDisplay.h"

#include <QTextStream>

namespace {

constexpr int BarWidth = 30;
// Progress lines are drawn at most this often; a terminal needs no more.
constexpr int DrawIntervalMs = 100;

const char* const CursorUp = "\x1b[%1A";
const char* const ClearLine = "\r\x1b[2K";
const char* const ClearBelow = "\r\x1b[J";

} // namespace

// The name column is as wide as the longest name, so the bars line up.
FleetDisplay::FleetDisplay(const QStringList& names, QTextStream& err, bool terminal)
    : m_err(err), m_terminal(terminal) {
    for (const QString& name : names) {
        m_lines.append({name, 0, 0, QStringLiteral("waiting")});
        m_nameWidth = std::max<int>(m_nameWidth, int(name.size()));
    }
    m_redraw.setSingleShot(true);
    QObject::connect(&m_redraw, &QTimer::timeout, [this] { draw(); });
    if (m_terminal)
        draw();
}

// A held-back redraw is done now, so the last values are shown.
FleetDisplay::~FleetDisplay() {
    // The lines stay as they are; what follows is printed below them.
    if (m_redraw.isActive())
        draw();
    m_err.flush();
}

// Example: done 5 of maximum 20 fills 5*30/20 = 7 of the 30 cells and appends "5/20". With maximum
// 0 there is no bar, which also avoids a division by zero.
QString FleetDisplay::text(const Line& line) const {
    QString text = line.name.leftJustified(m_nameWidth) + QLatin1Char(' ');
    if (line.maximum > 0) {
        const int filled = std::clamp(line.done * BarWidth / line.maximum, 0, BarWidth);
        text += QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
                QString(BarWidth - filled, QLatin1Char(' ')) +
                QStringLiteral("] %1/%2 ").arg(line.done).arg(line.maximum);
    }
    return text + line.state;
}

void FleetDisplay::update(int port, int done, int maximum, const QString& state) {
    if (port < 0 || port >= m_lines.size())
        return;
    Line& line = m_lines[port];
    const bool newState = line.state != state;
    line.done = done;
    line.maximum = maximum;
    line.state = state;
    if (!m_terminal)
        return;
    // A new state is drawn at once. Otherwise updates closer together than the interval start the
    // timer only once.
    if (newState || !m_sinceDraw.isValid() || m_sinceDraw.elapsed() >= DrawIntervalMs)
        draw();
    else if (!m_redraw.isActive())
        m_redraw.start(DrawIntervalMs);
}

void FleetDisplay::finish(int port, bool succeeded, const QString& state) {
    if (port < 0 || port >= m_lines.size())
        return;
    m_lines[port].state = state;
    // A failed port keeps its partial bar.
    if (succeeded)
        m_lines[port].done = m_lines[port].maximum;
    if (m_terminal) {
        draw();
        return;
    }
    m_err << text(m_lines[port]) << "\n";
    m_err.flush();
}

void FleetDisplay::printAbove(QTextStream& out, const QString& line) {
    if (m_terminal)
        erase();
    out << line << "\n";
    out.flush();
    if (m_terminal)
        draw();
}

// Clears the block, so the next line on out takes its place.
void FleetDisplay::erase() {
    if (!m_drawn)
        return;
    m_err << QString::fromLatin1(CursorUp).arg(m_lines.size()) << ClearBelow;
    m_err.flush();
    m_drawn = false;
}

void FleetDisplay::draw() {
    m_redraw.stop();
    if (m_drawn)
        m_err << QString::fromLatin1(CursorUp).arg(m_lines.size());
    for (const Line& line : m_lines)
        m_err << ClearLine << text(line) << "\n";
    m_err.flush();
    m_drawn = true;
    m_sinceDraw.start();
}
