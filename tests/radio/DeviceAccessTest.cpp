// The advice for a device this user may not open names a group only when joining it gives
// access to the device and nothing far beyond it.
#include "radio/DeviceAccess.h"
#include "radio/RadioPort.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceAccess, AdviceNamesAGroupOnlyWhenJoiningItGivesAccess) {
    const struct {
        const char* owner;
        const char* group;
        gid_t groupId;
        mode_t mode;
        bool inGroup;
        bool joinAdvised;
        bool joinedGroup = false;
    } cases[] = {
        {"root", "dialout", 20, 0660, false, true},
        {"root", "uucp", 14, 0660, false, true},
        {"root", "plugdev", 46, 0664, false, true},
        // The group may only read, or only write: joining it would not do.
        {"root", "dialout", 20, 0640, false, false},
        {"root", "dialout", 20, 0620, false, false},
        {"root", "dialout", 20, 0600, false, false},
        // Root's group, under any name.
        {"root", "root", 0, 0660, false, false},
        {"root", "wheel", 0, 0660, false, false},
        {"root", "tty", 5, 0620, false, false},
        // Every group that gives far more than one device, each with a group number of its
        // own, so that only its name keeps it out of the advice.
        {"root", "root", 1000, 0660, false, false},
        {"root", "wheel", 10, 0660, false, false},
        {"root", "sudo", 27, 0660, false, false},
        {"root", "admin", 115, 0660, false, false},
        {"root", "adm", 4, 0660, false, false},
        {"root", "tty", 5, 0660, false, false},
        {"root", "disk", 6, 0660, false, false},
        {"root", "kmem", 15, 0660, false, false},
        {"root", "mem", 8, 0660, false, false},
        {"root", "shadow", 42, 0660, false, false},
        {"root", "staff", 50, 0660, false, false},
        {"root", "sys", 3, 0660, false, false},
        {"root", "bin", 2, 0660, false, false},
        {"root", "daemon", 1, 0660, false, false},
        {"root", "docker", 998, 0660, false, false},
        {"root", "lxd", 997, 0660, false, false},
        {"root", "libvirt", 996, 0660, false, false},
        // Already in the group, and still denied: joining again would not help.
        {"root", "dialout", 20, 0660, true, false},
        // Joined, but this login is older: only logging in again is advised.
        {"root", "dialout", 20, 0660, false, false, true},
        // A device of another user with no group access.
        {"alice", "alice", 1000, 0600, false, false},
    };
    for (const auto& c : cases) {
        const DeviceAccess access{QString::fromLatin1(c.owner),
                                  QString::fromLatin1(c.group),
                                  c.groupId,
                                  c.mode,
                                  c.inGroup,
                                  c.joinedGroup};
        SCOPED_TRACE(
            QStringLiteral("%1:%2 %3").arg(c.owner, c.group).arg(c.mode, 4, 8).toStdString());
        const QString advice = accessAdvice(access);
        if (c.joinAdvised) {
            EXPECT_TRUE(advice.contains(QStringLiteral("sudo usermod -aG %1 $USER").arg(c.group)))
                << advice.toStdString();
            EXPECT_TRUE(advice.contains("log in again")) << advice.toStdString();
        } else if (c.joinedGroup) {
            EXPECT_FALSE(advice.contains("usermod")) << advice.toStdString();
            EXPECT_TRUE(
                advice.contains(QStringLiteral("This user is in the group %1").arg(c.group)))
                << advice.toStdString();
            EXPECT_TRUE(advice.contains("log in again")) << advice.toStdString();
        } else {
            EXPECT_FALSE(advice.contains("usermod")) << advice.toStdString();
            EXPECT_TRUE(advice.contains("not accessible to this user")) << advice.toStdString();
            EXPECT_TRUE(advice.contains(QStringLiteral("owner %1, group %2").arg(c.owner, c.group)))
                << advice.toStdString();
        }
    }
}

TEST(DeviceAccess, ModeIsShownInDigitsAndLetters) {
    const DeviceAccess access{"root", "root", 0, 0640, false, false};
    EXPECT_TRUE(accessAdvice(access).contains("mode 0640 (rw-r-----)"))
        << accessAdvice(access).toStdString();
}

// The whole message of a port that did not open: the device and the reason, and advice only
// where it fits the problem.
TEST(PortOpenErrorText, NamesTheDeviceTheReasonAndTheAdviceThatFits) {
    PortOpenError missing;
    missing.devicePath = "/dev/ttyUSB0";
    missing.reason = "No such file or directory";
    PortOpenError denied = missing;
    denied.reason = "Permission denied";
    denied.problem = PortProblem::PermissionDenied;
    denied.access = {"root", "dialout", 20, 0660, false, false};
    PortOpenError rootOnly = denied;
    rootOnly.access = {"root", "root", 0, 0600, false, false};
    PortOpenError inUse = missing;
    inUse.problem = PortProblem::InUse;
    inUse.reason = "Permission error while locking the device";
    inUse.holder = {4321, "minicom"};
    PortOpenError inUseUnknown = inUse;
    inUseUnknown.holder = {};
    PortOpenError noPort;
    noPort.reason = "COM0 is no port of this program";
    const struct {
        const char* what;
        PortOpenError error;
        QStringList wanted;
        QStringList unwanted;
    } cases[] = {
        {"missing", missing, {"/dev/ttyUSB0: No such file or directory"}, {"usermod", "in use"}},
        {"dialout", denied, {"/dev/ttyUSB0: Permission denied", "usermod -aG dialout"}, {"in use"}},
        {"root only", rootOnly, {"not accessible", "owner root", "0600"}, {"usermod"}},
        {"in use",
         inUse,
         {"/dev/ttyUSB0: The device is in use by another program (minicom, process 4321)"},
         {"usermod", "ermission", "group"}},
        {"in use, holder unknown",
         inUseUnknown,
         {"/dev/ttyUSB0: The device is in use by another program."},
         {"process", "usermod", "ermission"}},
        {"no port", noPort, {"COM0 is no port of this program"}, {"usermod"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = describe(c.error);
        for (const QString& w : c.wanted)
            EXPECT_TRUE(text.contains(w)) << text.toStdString() << " lacks " << w.toStdString();
        for (const QString& u : c.unwanted)
            EXPECT_FALSE(text.contains(u)) << text.toStdString() << " has " << u.toStdString();
    }
}

} // namespace
