// libFuzzer target for the data file reader: any bytes must be read or refused without a
// crash, a hang or an out-of-range option, and a file that was read must save to a file that
// reads again.
#include "datafile/DataFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DataFile::ReadResult read = DataFile::parse(bytes);
    if (read.status != DataFile::ReadStatus::Ok)
        return 0;
    for (Feature f : AllFeatures) {
        const int index = read.contents.features.index(f);
        if (index < 0 || index >= featureList(f).items.size())
            std::abort();
    }
    if (DataFile::parse(DataFile::compose(read.contents)).status != DataFile::ReadStatus::Ok)
        std::abort();
    return 0;
}
