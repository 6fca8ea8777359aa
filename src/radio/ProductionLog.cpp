/*
 * Appends one tab-separated UTF-8 line per radio to a file opened for appending through
 * WriteTarget::open. add() does nothing and returns true until open() has succeeded. Each line is
 * written with write(2) on the QFile's descriptor, looping over partial writes.
 */
#include "radio/ProductionLog.h"

#include "base/WriteTarget.h"
#include "radio/RadioOutcome.h"

#include <QDateTime>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

bool ProductionLog::open(const QString& path, QString* error) {
    const int fd = WriteTarget::open(path, O_WRONLY | O_APPEND | O_CREAT, 0666, error);
    if (fd < 0)
        return false;
    // When QFile does not take the descriptor, it is closed here so that it does not stay open
    // unowned.
    if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = m_file.errorString();
        return false;
    }
    return true;
}

bool ProductionLog::add(const QString& port, int count, const QString& result, qint64 ms,
                        QString* error) {
    if (!m_file.isOpen())
        return true;
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray line =
        QStringLiteral("%1\t%2\t#%3\t%4\t%5\n")
            .arg(now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate), port)
            .arg(count)
            .arg(result, durationText(ms))
            .toUtf8();
    // Straight to the descriptor, so that a failure keeps the system's reason ("No space left
    // on device"); QFile's buffer would lose it.
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t n =
            ::write(m_file.handle(), line.constData() + done, size_t(line.size() - done));
        // An interrupted call wrote nothing and is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns zero sets no errno, so EIO is reported as its reason.
        if (n <= 0) {
            *error = qt_error_string(n < 0 ? errno : EIO);
            return false;
        }
        done += n;
    }
    return true;
}
