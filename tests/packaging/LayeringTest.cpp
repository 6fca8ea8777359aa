// The libraries stand on each other in one direction: a folder of src/ includes only its own
// headers and those of the libraries it links. The linker catches a wrong-way call into a .cpp,
// but not a wrong-way include of code that lives in a header alone; this test reads every
// include of the sources and catches both.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Each folder and the folders it may include from (itself included).
const QHash<QString, QStringList>& allowed() {
    static const QHash<QString, QStringList> folders = {
        {"base", {"base"}},
        {"codeplug", {"codeplug", "base"}},
        {"datafile", {"datafile", "codeplug", "base"}},
        {"radio", {"radio", "codeplug", "base"}},
        {"ui", {"ui"}},
        {"codeplug/gui", {"codeplug/gui", "codeplug", "base", "ui"}},
        {"datafile/gui", {"datafile/gui", "datafile", "codeplug/gui", "codeplug", "base", "ui"}},
        {"radio/gui", {"radio/gui", "radio", "codeplug/gui", "codeplug", "base", "ui"}},
        {"app",
         {"app", "datafile/gui", "radio/gui", "codeplug/gui", "ui", "datafile", "radio", "codeplug",
          "base"}},
        {"cli", {"cli", "datafile", "radio", "codeplug", "base"}},
    };
    return folders;
}

// The folder of a header named as `#include "folder/Name.h"`; empty for a local name.
QString folderOf(const QString& included) {
    const qsizetype slash = included.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : included.left(slash);
}

// Every include of a source under `root` that runs against the table, as "file: include".
QStringList wrongWayIncludes(const QString& root) {
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QStringList wrong;
    QDirIterator files(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString folder = folderOf(QDir(root).relativeFilePath(path));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            wrong << path + QStringLiteral(": cannot be read");
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = include.globalMatch(text); match.hasNext();) {
            const QString included = match.next().captured(1);
            const QString from = folderOf(included);
            if (!from.isEmpty() && !allowed().value(folder).contains(from))
                wrong << QStringLiteral("%1: %2").arg(QDir(root).relativeFilePath(path), included);
        }
    }
    return wrong;
}

TEST(Layering, EveryFolderIncludesOnlyTheLibrariesItStandsOn) {
    const QString root = QStringLiteral(SOURCE_ROOT);
    ASSERT_TRUE(QDir(root).exists(QStringLiteral("radio"))) << root.toStdString();
    // Every folder with sources is in the table, so that a new one is placed on purpose.
    QDirIterator folders(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString folder = QDir(root).relativeFilePath(folders.next());
        if (!QDir(root + QLatin1Char('/') + folder).entryList({"*.h", "*.cpp"}).isEmpty()) {
            EXPECT_TRUE(allowed().contains(folder)) << folder.toStdString();
        }
    }
    const QStringList wrong = wrongWayIncludes(root);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

} // namespace
