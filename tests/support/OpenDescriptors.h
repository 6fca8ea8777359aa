#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// How many descriptors of this process are open on the device at `devicePath` (a path such
// as /dev/pts/3, not a link to it). A port that was closed holds none.
inline int descriptorsOpenOn(const QString& devicePath) {
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd :
         fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == devicePath)
            ++count;
    }
    return count;
}
