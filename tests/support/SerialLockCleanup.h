#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>

// The serial lock files that a test's ports could leave in the system's lock folder, removed
// when the test ends, whichever way it ends. A port closes its locks itself; a program that a
// test ends at once does not: the tool's second Ctrl+C ends it with _Exit, and a test that
// fails kills the programs it started. What such a program leaves is QSerialPort's own lock
// by the port's name ("LCK.." and the path with "_" for "/", e.g. LCK.._tmp_cli_tests-x_radio)
// and the lock by device number ("LCK.136.003").
//
// Removed are only lock files that name a port path given here (unique to the test: the
// paths lie in its temporary folder) or a process given here, and whose process has ended;
// a lock of a program still running stays, whoever's it is.
class SerialLockCleanup {
public:
    SerialLockCleanup() = default;
    SerialLockCleanup(const SerialLockCleanup&) = delete;
    SerialLockCleanup& operator=(const SerialLockCleanup&) = delete;
    ~SerialLockCleanup() { removeLeftovers(); }

    // A path the test opens a port on, in this process or in a program it starts.
    void addPort(const QString& path) {
        if (!m_ports.contains(path))
            m_ports << path;
    }
    // A program the test started that opens ports.
    void addProcess(qint64 pid) {
        if (pid > 0)
            m_pids.insert(pid);
    }

    // The lock files that name a port or a process of this test, whether their process runs.
    QStringList lockFiles() const {
        QStringList found;
        for (const QString& folder : lockFolders()) {
            const QDir dir(folder);
            for (const QString& path : m_ports) {
                const QString byName = dir.filePath(nameLockOf(path));
                if (QFileInfo(byName).isFile() && !found.contains(byName))
                    found << byName;
            }
            if (m_pids.isEmpty())
                continue;
            for (const QString& name :
                 dir.entryList({QStringLiteral("LCK.*")}, QDir::Files | QDir::System)) {
                const QString file = dir.filePath(name);
                if (m_pids.contains(pidIn(file)) && !found.contains(file))
                    found << file;
            }
        }
        return found;
    }

    // Removes the lock files of lockFiles() whose process has ended.
    void removeLeftovers() const {
        for (const QString& file : lockFiles()) {
            if (!processRuns(pidIn(file)))
                QFile::remove(file);
        }
    }

private:
    // QSerialPort's lock by name: the path without "/dev/", "/" made "_".
    static QString nameLockOf(QString path) {
        if (path.startsWith(QLatin1String("/dev/")))
            path.remove(0, 5);
        return QStringLiteral("LCK..") + path.replace(QLatin1Char('/'), QLatin1Char('_'));
    }

    // Where lock files are made: the serial lock folders, and the folders QSerialPort falls
    // back on for its own lock when this user may not write those.
    static QStringList lockFolders() {
        QStringList folders;
        for (const QString& folder :
             {QStringLiteral("/var/lock"), QStringLiteral("/run/lock"),
              QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
              QStringLiteral("/var/spool/uucp"), QStringLiteral("/var/lock/lockdev"),
              QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
              QStandardPaths::writableLocation(QStandardPaths::TempLocation)}) {
            const QString real = QFileInfo(folder).canonicalFilePath();
            if (!real.isEmpty() && !folders.contains(real))
                folders << real;
        }
        return folders;
    }

    // The process number a lock file begins with (ten digits by the convention, plain in
    // QSerialPort's); 0 when it holds none.
    static qint64 pidIn(const QString& file) {
        QFile lock(file);
        if (!lock.open(QIODevice::ReadOnly))
            return 0;
        return lock.readLine(64).trimmed().toLongLong();
    }

    static bool processRuns(qint64 pid) {
        return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
    }

    QStringList m_ports;
    QSet<qint64> m_pids;
};
