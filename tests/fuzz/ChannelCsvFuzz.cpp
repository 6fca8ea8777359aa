// libFuzzer target for the CSV reader: any bytes are read or refused without a crash or a
// hang, only channels the radio can hold are taken, and what was taken exports and imports
// back to the same channels. Read as pasted text, the same bytes take the same lines.
#include "datafile/ChannelCsv.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ChannelCsv::ImportResult imported = ChannelCsv::read(bytes);
    const ChannelCsv::ImportResult pasted = ChannelCsv::readInOrder(bytes);
    if (pasted.inOrder.size() > ChannelTable::ChannelCount ||
        pasted.imported != pasted.inOrder.size() + pasted.inOrderMore)
        std::abort();
    if (!imported.ok)
        return 0;
    const ChannelCsv::ExportResult exported = ChannelCsv::write(imported.channels);
    if (!exported.skipped.isEmpty())
        std::abort(); // an imported channel the export cannot write
    const ChannelCsv::ImportResult again = ChannelCsv::read(exported.bytes);
    if (imported.imported == 0) { // a file of skipped lines exports a header alone
        if (again.ok)
            std::abort();
        return 0;
    }
    if (!again.ok || again.imported != imported.imported || !again.skipped.isEmpty())
        std::abort();
    if (again.channels != imported.channels)
        std::abort();
    return 0;
}
