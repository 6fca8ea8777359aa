// libFuzzer target for the data file: any bytes must be read or refused without a crash, a hang
// or an out-of-range option, and a file that was read must save to bytes that read back to
// the same contents.
#include "datafile/DataFile.h"

#include <cstdlib>

namespace {

bool sameContents(const DataFile::Contents& a, const DataFile::Contents& b) {
    return a.bandText == b.bandText && a.features == b.features && a.channels == b.channels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh plan per input costs no allocation; plans kept from one input to the next would
    // free the last input's texts in this one, which libFuzzer takes for a leak to look into.
    DataFile::Contents read;
    DataFile::Contents again;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!DataFile::parse(bytes, &read))
        return 0;
    for (Feature f : AllFeatures) {
        const int index = read.features.index(f);
        if (index < 0 || index >= featureList(f).items.size())
            std::abort();
    }
    // The same contents compose to the same bytes, so the saved bytes reading back to the same
    // contents also means that they save again to the same bytes.
    const QByteArray saved = DataFile::compose(read);
    if (!DataFile::parse(saved, &again) || !sameContents(read, again))
        std::abort();
    return 0;
}
