#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

// Tests that need a second user ("nobody") run as root and switch the effective user for a
// while: files are then opened, created and checked with that user's rights, as when the
// program is run by that user. Only root can switch; canSwitch() says whether this run can.
class AsUser {
public:
    static constexpr uid_t Nobody = 65534;

    static bool canSwitch() { return ::geteuid() == 0; }

    // Gives `path` to the other user (with lchown: a link itself, not its target).
    static bool give(const QString& path, uid_t user = Nobody) {
        return ::lchown(QFile::encodeName(path).constData(), user, user) == 0;
    }

    // The owner of `path` itself.
    static uid_t ownerOf(const QString& path) {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_uid
                                                                          : uid_t(-1);
    }

    explicit AsUser(uid_t user = Nobody) {
        m_switched = ::setegid(user) == 0 && ::seteuid(user) == 0;
    }
    ~AsUser() {
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(0);
    }
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;

    bool switched() const { return m_switched; }

private:
    bool m_switched = false;
};
