#pragma once

#include <QFile>
#include <QString>

// The production line's log: one line per radio (time, port, count, result, duration,
// separated by tabs), appended and written at once. Opened through the safe opener: a link or
// another user's file in a shared folder is refused.
class ProductionLog {
public:
    [[nodiscard]] bool open(const QString& path, QString* error);
    // No log from now on.
    void close() { m_file.close(); }

    // Adds the radio's line; true without a line when no log is open. False with the reason
    // when the line could not be written (a full disk).
    [[nodiscard]] bool add(const QString& port, int count, const QString& result, qint64 ms,
                           QString* error);

private:
    QFile m_file;
};
