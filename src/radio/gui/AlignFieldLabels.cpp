/*
 * Builds a table from the radio's memory addresses of the alignment values to how the dialogs show
 * them, and answers lookups from it. `labels()` adds eight fixed entries, then one entry per
 * deviation point at consecutive addresses from `DeviationAddress`. `alignFieldLabel` builds the
 * table once, on its first call, and keeps it.
 */
#include "radio/gui/AlignFieldLabels.h"

#include "radio/MemoryImage.h"

#include <QCoreApplication>
#include <QHash>

namespace {

QHash<uint16_t, AlignFieldLabel> labels() {
    using namespace MemoryImage;
    // The first two entries have a null test-mode name; the other six are named in both dialogs.
    QHash<uint16_t, AlignFieldLabel> byAddress = {
        {TxFrequencyValueAddress,
         {"Txt1", nullptr, QCoreApplication::translate("AlignFieldLabels", "发射频率：")}},
        {BatteryLowAddress,
         {"Txt2", nullptr, QCoreApplication::translate("AlignFieldLabels", "电池低压电平：")}},
        {HighPowerAddress,
         {"Txt3", "Text1", QCoreApplication::translate("AlignFieldLabels", "高功率：")}},
        {LowPowerAddress,
         {"Txt4", "Text2", QCoreApplication::translate("AlignFieldLabels", "低功率：")}},
        {CtcssWideAddress,
         {"Txt9", "Text3", QCoreApplication::translate("AlignFieldLabels", "亚音宽带频偏")}},
        {CtcssNarrowAddress,
         {"Txt11", "Text4", QCoreApplication::translate("AlignFieldLabels", "亚音窄带频偏")}},
        {DcsWideAddress,
         {"Txt13", "Text5", QCoreApplication::translate("AlignFieldLabels", "数字亚音宽带频偏")}},
        {DcsNarrowAddress,
         {"Txt15", "Text6", QCoreApplication::translate("AlignFieldLabels", "数字亚音窄带频偏")}},
    };
    static const char* const Deviations[DeviationPoints] = {"MOD1", "MOD2", "MOD3", "MOD4",
                                                            "MOD5", "MOD6", "MOD7", "MOD8"};
    // Points run from 1 to `DeviationPoints`. The first and last points get labels of their own;
    // the points between get their number put into `%1`. For example, point 3 is named
    // `Deviations[2]`, sits at `DeviationAddress + 2`, and its label carries 3.
    for (int point = 1; point <= DeviationPoints; ++point) {
        const QString label =
            point == 1 ? QCoreApplication::translate("AlignFieldLabels", "频偏1(低端)：")
            : point == DeviationPoints
                ? QCoreApplication::translate("AlignFieldLabels", "频偏8(高端)：")
                : QCoreApplication::translate("AlignFieldLabels", "频偏%1：").arg(point);
        const char* name = Deviations[point - 1];
        // The one object name serves both the write dialog and the test-mode dialog.
        byAddress.insert(uint16_t(DeviationAddress + point - 1), {name, name, label});
    }
    return byAddress;
}

} // namespace

const AlignFieldLabel& alignFieldLabel(uint16_t address) {
    // Function-local static: it is built on the first call, so the translations installed at that
    // moment are the ones the labels keep.
    static const QHash<uint16_t, AlignFieldLabel> byAddress = labels();
    // Any address not in the table gets this shared entry, with an empty write name, a null
    // test-mode name and an empty label. As a static, the returned reference stays valid.
    static const AlignFieldLabel none{"", nullptr, QString()};
    const auto found = byAddress.constFind(address);
    return found == byAddress.constEnd() ? none : *found;
}
