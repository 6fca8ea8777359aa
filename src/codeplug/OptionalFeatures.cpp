/*
 * Holds the fixed item lists of the six radio-wide settings in one table built on first use, and
 * lets FeatureSettings check, read and reset its selected indexes against it.
 */
#include "codeplug/OptionalFeatures.h"

namespace {

// Both ends included: numbered(0, 9) gives the ten items "0" to "9".
QStringList numbered(int first, int last) {
    QStringList items;
    for (int i = first; i <= last; ++i)
        items << QString::number(i);
    return items;
}

const std::array<FeatureList, FeatureCount>& lists() {
    // Entries must stay in Feature's order, since featureList indexes this array by the enum's
    // integer value. QT_TRANSLATE_NOOP only marks a label for translation and leaves the literal
    // as is. Defaults index the items, e.g. Time Out Timer's 3 is "3min".
    static const std::array<FeatureList, FeatureCount> all = {{
        {QStringLiteral("CboSql"),
         QStringLiteral(QT_TRANSLATE_NOOP("OptionalFeatures", "Squelch Level")), numbered(0, 9), 2},
        {QStringLiteral("CboBATS"),
         QStringLiteral(QT_TRANSLATE_NOOP("OptionalFeatures", "Battery Save")),
         {QStringLiteral("Off"), QStringLiteral("On")},
         1},
        {QStringLiteral("CboTOT"),
         QStringLiteral(QT_TRANSLATE_NOOP("OptionalFeatures", "Time Out Timer")),
         {QStringLiteral("Off"), QStringLiteral("1min"), QStringLiteral("2min"),
          QStringLiteral("3min"), QStringLiteral("4min"), QStringLiteral("5min"),
          QStringLiteral("6min"), QStringLiteral("7min")},
         3},
        {QStringLiteral("CboTone"),
         QStringLiteral(QT_TRANSLATE_NOOP("OptionalFeatures", "Side Button 3")),
         {QStringLiteral("Off"), QStringLiteral("On")},
         1},
        {QStringLiteral("CboBao"),
         QStringLiteral(QT_TRANSLATE_NOOP("OptionalFeatures", "Voice Level")), numbered(1, 4), 1},
        {QStringLiteral("CboVoice"),
         QStringLiteral(QT_TRANSLATE_NOOP("OptionalFeatures", "Voice Annunciation")),
         {QStringLiteral("Chinese"), QStringLiteral("English"), QStringLiteral("Off")},
         1},
    }};
    return all;
}

} // namespace

const FeatureList& featureList(Feature feature) { return lists()[static_cast<int>(feature)]; }

QString FeatureSettings::itemText(Feature feature) const {
    return featureList(feature).items.value(index(feature));
}

bool FeatureSettings::setIndex(Feature feature, int index) {
    // The Voice Annunciation list has three items, so index 3 is refused and the old index kept.
    if (index < 0 || index >= featureList(feature).items.size())
        return false;
    m_indexes[static_cast<int>(feature)] = index;
    return true;
}

void FeatureSettings::resetToDefaults() {
    for (Feature f : AllFeatures)
        m_indexes[static_cast<int>(f)] = featureList(f).defaultIndex;
}
