/*
 * Looks at a device node with stat() and the user and group databases to explain why the user may
 * not open it, and turns that into advice. deviceAccessOf fills a DeviceAccess, with
 * processHoldsGroup answering from this login's credentials and userJoinedGroup from the user
 * database. groupGivesAccess and accessAdvice work from that struct and the fixed list of
 * privileged groups only, so they touch the system no further.
 */
#include "radio/DeviceAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Groups whose members can do far more than use one serial device: advising to join them
// would be risky, and for "tty" (every terminal of every user) it is wrong as well.
const QStringList PrivilegedGroups = {
    QStringLiteral("root"),   QStringLiteral("wheel"),  QStringLiteral("sudo"),
    QStringLiteral("admin"),  QStringLiteral("adm"),    QStringLiteral("tty"),
    QStringLiteral("disk"),   QStringLiteral("kmem"),   QStringLiteral("mem"),
    QStringLiteral("shadow"), QStringLiteral("staff"),  QStringLiteral("sys"),
    QStringLiteral("bin"),    QStringLiteral("daemon"), QStringLiteral("docker"),
    QStringLiteral("lxd"),    QStringLiteral("libvirt")};

// Asks this process's own credentials, not the user database: first the effective group, then the
// supplementary list, whose size getgroups(0, nullptr) reports before the list is fetched. Only
// the entries actually returned are checked, so if the second call fails (-1), nothing is found.
bool processHoldsGroup(gid_t group) {
    if (::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[size_t(i)] == group)
            return true;
    }
    return false;
}

// Asks the user database instead: the user's primary group, or the group's member list by name;
// with no group entry the member loop never starts.
bool userJoinedGroup(gid_t gid, const group* grp) {
    const passwd* me = ::getpwuid(::geteuid());
    if (!me)
        return false;
    if (me->pw_gid == gid)
        return true;
    for (char** member = grp ? grp->gr_mem : nullptr; member && *member; ++member) {
        if (std::strcmp(*member, me->pw_name) == 0)
            return true;
    }
    return false;
}

QString modeText(mode_t mode) {
    // For mode 0660 the text is "0660 (rw-rw----)": bits 8 down to 0 map in turn to r, w, x
    // through (8 - bit) % 3.
    QString text = QStringLiteral("%1 (").arg(uint(mode & 07777), 4, 8, QLatin1Char('0'));
    const char letters[] = "rwx";
    for (int bit = 8; bit >= 0; --bit)
        text += (mode & (1u << bit)) ? QLatin1Char(letters[(8 - bit) % 3]) : QLatin1Char('-');
    return text + QLatin1Char(')');
}

} // namespace

bool deviceAccessOf(const QString& path, DeviceAccess* access) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // The user and group lookups answer in buffers the C library shares; ports opened on
    // threads of their own take turns here.
    static std::mutex lookups;
    const std::lock_guard<std::mutex> turn(lookups);
    const passwd* user = ::getpwuid(info.st_uid);
    const group* grp = ::getgrgid(info.st_gid);
    access->owner = user ? QString::fromLocal8Bit(user->pw_name) : QString::number(info.st_uid);
    access->group = grp ? QString::fromLocal8Bit(grp->gr_name) : QString::number(info.st_gid);
    access->groupId = info.st_gid;
    access->mode = info.st_mode & 07777;
    access->inGroup = processHoldsGroup(info.st_gid);
    access->joinedGroup = userJoinedGroup(info.st_gid, grp);
    return true;
}

// Both the group read and write bits (060) must be set, and group id 0 is refused whatever its
// name, as is any name on the privileged list.
bool groupGivesAccess(const DeviceAccess& access) {
    return (access.mode & 060) == 060 && access.groupId != 0 && !access.group.isEmpty() &&
           !PrivilegedGroups.contains(access.group);
}

QString accessAdvice(const DeviceAccess& access) {
    // Joined in the database but not held by the process: the login began before the user joined,
    // so only logging in again helps.
    if (groupGivesAccess(access) && !access.inGroup && access.joinedGroup)
        return QCoreApplication::translate(
                   "DeviceAccess",
                   "This user is in the group %1, which may read and write the "
                   "device, but this login began before the user joined it. Log out "
                   "and log in again.")
            .arg(access.group);
    if (groupGivesAccess(access) && !access.inGroup)
        return QCoreApplication::translate(
                   "DeviceAccess",
                   "This user may not use the port. The group %1 may read and write "
                   "the device; add this user to it, for example with\n"
                   "    sudo usermod -aG %1 $USER\n"
                   "then log out and log in again.")
            .arg(access.group);
    // Every other case, including a group that would not help, names the owner, group and mode and
    // suggests no group.
    return QCoreApplication::translate(
               "DeviceAccess", "The device is not accessible to this user (owner %1, group %2, "
                               "mode %3).")
        .arg(access.owner, access.group, modeText(access.mode));
}
