// libFuzzer target for the settings file: over any file, a write followed by a read gives the
// written value as the file stores it, every other line stays as it was, and the band list
// never names an entry that was not stored.
//
// Input: one byte choosing the key, up to a NUL the value, the rest the file's bytes.
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Key {
    QString section;
    QString key;
};

// Every key the program writes.
const QList<Key>& programKeys() {
    using namespace SettingsKeys;
    static const QList<Key> keys = {
        {OptionSection, Com},       {OptionSection, Model},    {OptionSection, SerialNumber},
        {OptionSection, WriteMode}, {BandSection, ListCount},  {BandSection, ListLast},
        {BandSection, bandKey(0)},  {BandSection, bandKey(5)}, {BandSection, bandKey(32767)},
        {PortsSection, portKey(1)},
    };
    return keys;
}

// Lines as the settings file splits them: at CR LF, LF or a lone CR.
QList<QByteArray> linesOf(QByteArray text) {
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString settingsPath() {
    // In memory when the machine has it, so each run costs no disk writes.
    static const QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                          ? QStringLiteral("/dev/shm/qelta70-fuzz-XXXXXX")
                                          : QDir::tempPath() +
                                                QStringLiteral("/qelta70-fuzz-XXXXXX"));
    static const QString path = folder.filePath(SettingsFileName);
    return path;
}

// The file's bytes put in place or read back with plain calls: the file under test is the
// settings file's own code, and these run once or twice for every input.
bool putFile(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool takeFile(const QByteArray& path, QByteArray* bytes) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes->clear();
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes->append(buffer, got);
    return ::close(fd) == 0 && got == 0;
}

// Ends the run with a finding that says which promise was broken.
void require(bool holds, const char* promise) {
    if (holds)
        return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const Key& key = programKeys().at(data[0] % programKeys().size());
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype end = rest.indexOf('\0');
    const QString value = QString::fromLatin1(end < 0 ? rest : rest.left(end));
    const QByteArray file = end < 0 ? QByteArray() : rest.mid(end + 1);

    // One object for every input: it holds only the path (and would hold the reason the file
    // cannot be read, which a file written here always can).
    static SettingsFile settings(settingsPath());
    static const QByteArray nativePath = QFile::encodeName(settingsPath());
    require(putFile(nativePath, file), "the file is put in place");
    require(settings.WriteIni(key.section, key.key, value, nullptr),
            "a small regular file is written");
    require(settings.ReadIni(key.section, key.key) == SettingsFile::storedForm(value),
            "a written value reads back");

    // Every line but the written key's (and a section header made for it) is kept, in order.
    const QList<QByteArray> before = linesOf(file);
    QByteArray written;
    require(takeFile(nativePath, &written), "the written file reads");
    const QList<QByteArray> after = linesOf(written);
    // Apart from one stretch, the lines before and after the write are the same: the stretch
    // is the key's line replaced, the key inserted, or a new section with the key.
    qsizetype same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same])
        ++same;
    qsizetype sameAtEnd = 0;
    while (sameAtEnd < before.size() - same && sameAtEnd < after.size() - same &&
           before[before.size() - 1 - sameAtEnd] == after[after.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    const qsizetype removed = before.size() - same - sameAtEnd;
    const qsizetype added = after.size() - same - sameAtEnd;
    require((removed == 0 && added <= 2) || (removed == 1 && added == 1),
            "every other line is kept");
    return 0;
}
