#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The six radio-wide settings, in the order the data file and the radio list them.
enum class Feature : int { Squelch, BatterySave, TimeOutTimer, SideButton3, VoiceLevel, Voice };

constexpr int FeatureCount = 6;
constexpr std::array<Feature, FeatureCount> AllFeatures = {
    Feature::Squelch,     Feature::BatterySave, Feature::TimeOutTimer,
    Feature::SideButton3, Feature::VoiceLevel,  Feature::Voice};

// One setting's fixed list: the list's control name, its label, its items and its default.
struct FeatureList {
    QString controlName;
    QString label;
    QStringList items;
    int defaultIndex;
};

const FeatureList& featureList(Feature feature);

// The selected item index of each of the six lists. An index is always one of its list's items.
class FeatureSettings {
public:
    FeatureSettings() { resetToDefaults(); }

    int index(Feature feature) const { return m_indexes[static_cast<int>(feature)]; }
    QString itemText(Feature feature) const;

    // Refuses (returns false, keeps the old index) an index that names no item of the list.
    bool setIndex(Feature feature, int index);

    void resetToDefaults();

    bool operator==(const FeatureSettings& other) const { return m_indexes == other.m_indexes; }

private:
    std::array<int, FeatureCount> m_indexes{};
};
