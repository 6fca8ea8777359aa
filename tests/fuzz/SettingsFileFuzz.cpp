// libFuzzer target for the settings file: over any file, a write followed by a read gives the
// written value as the file stores it, and every other line stays as it was. The file is read
// and written in memory, as a change reads and writes it (Snapshot::fromBytes, bytes); the
// saving itself (lock, temporary file, sync, rename) is tested by the suite.
//
// Input: one byte choosing the key, up to a NUL the value, the rest the file's bytes.
#include "base/SettingsFile.h"
#include "base/SettingsKeys.h"

#include <QList>

#include <cstdio>
#include <cstdlib>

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

    SettingsFile::Snapshot reading = SettingsFile::Snapshot::fromBytes(file);
    reading.setValue(key.section, key.key, value);
    const QByteArray written = reading.bytes();
    require(SettingsFile::Snapshot::fromBytes(written).value(key.section, key.key) ==
                SettingsFile::storedForm(value),
            "a written value reads back");

    // Every line but the written key's (and a section header made for it) is kept, in order.
    const QList<QByteArray> before = linesOf(file);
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
