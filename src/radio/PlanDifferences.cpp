#include "radio/PlanDifferences.h"

#include "codeplug/ChannelText.h"
#include "radio/MemoryImage.h"

namespace PlanDifferences {

namespace {
// A check names this many differences and counts the rest.
constexpr int ListedDifferences = 3;

} // namespace

QStringList between(const ReadOperation::Plan& radio, const ChannelTable& channels,
                    const FeatureSettings& features) {
    QStringList found;
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
        const Channel& inRadio = radio.channels.channel(row);
        // The row as a write stores it: a used row with an empty tone, power or width cell
        // comes back from the radio with that cell filled in, and is the same channel.
        Channel inFile = channels.channel(row);
        if (const auto stored = MemoryImage::encodeChannel(inFile); stored.ok())
            inFile = MemoryImage::decodeChannelRecord(stored.record);
        for (int c = ChannelTable::FirstDataColumn; c <= ChannelTable::LastDataColumn; ++c) {
            const QString inRadioText = ChannelText::cell(inRadio, c);
            const QString inFileText = ChannelText::cell(inFile, c);
            if (inRadioText == inFileText)
                continue;
            found << QStringLiteral("channel %1 %2: radio \"%3\", file \"%4\"")
                         .arg(channels.numberText(row), ChannelText::columnName(c), inRadioText,
                              inFileText);
        }
    }
    for (Feature f : AllFeatures) {
        if (radio.features.index(f) == features.index(f))
            continue;
        found << QStringLiteral("%1: radio \"%2\", file \"%3\"")
                     .arg(featureList(f).label, radio.features.itemText(f), features.itemText(f));
    }
    return found;
}

QString reason(const QStringList& differences) {
    QString reason = QStringLiteral("the radio does not hold the plan: ") +
                     differences.mid(0, ListedDifferences).join(QStringLiteral("; "));
    if (differences.size() > ListedDifferences)
        reason += QStringLiteral("; and %1 more").arg(differences.size() - ListedDifferences);
    return reason;
}

} // namespace PlanDifferences
