#include "codeplug/BandList.h"
#include "TempSettings.h"
#include "base/SettingsKeys.h"
#include "base/StartupSettings.h"

#include <QSet>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace SettingsKeys;

// Two copies of the program share one settings file, and each reads a radio of a band the
// list does not hold yet at the same moment: each must find the list as the other left it.
TEST(BandList, TwoProcessesAddingBandsAtOnceKeepEveryBand) {
    TempSettings temp;
    SettingsFile settings(temp.path());
    StartupSettings loaded;
    ASSERT_TRUE(readStartupSettings(settings, &loaded, nullptr)); // the four default bands
    constexpr int PerProcess = 30;
    const char* const names[] = {"A", "B"};

    std::vector<pid_t> children;
    for (const char* name : names) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only plain calls here: the child leaves with _exit, past every test hook.
            SettingsFile own(temp.path());
            int failures = 0;
            for (int i = 0; i < PerProcess; ++i) {
                BandList::Placed placed;
                const QString band = QStringLiteral("%1-%2MHz").arg(QLatin1String(name)).arg(i);
                if (!BandList::selectOrAppend(own, band, &placed, nullptr) ||
                    placed.placement != BandList::Placement::Appended)
                    ++failures;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a band was not stored";
    }

    const SettingsFile::Snapshot file = settings.snapshot();
    const int count = 2 * PerProcess + DefaultBands.size();
    EXPECT_EQ(file.value(BandSection, ListCount), QString::number(count - 1));
    QSet<QString> stored;
    for (int i = 0; i < count; ++i)
        stored.insert(file.value(BandSection, bandKey(i)));
    for (const char* name : names) {
        for (int i = 0; i < PerProcess; ++i) {
            const QString band = QStringLiteral("%1-%2MHz").arg(QLatin1String(name)).arg(i);
            EXPECT_TRUE(stored.contains(band)) << band.toStdString();
        }
    }
    EXPECT_EQ(file.value(BandSection, bandKey(count)), QString());
    EXPECT_FALSE(QFile::exists(temp.path() + ".lock"));
}

} // namespace
