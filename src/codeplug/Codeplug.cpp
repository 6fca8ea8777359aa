/*
 * Funnels every change to the channel table and feature settings through one object, emitting
 * channelsChanged or featuresChanged after a change, and editsDue before the rows are replaced
 * wholesale.
 */
#include "codeplug/Codeplug.h"

#include <algorithm>

void Codeplug::fillNewChannel(int row, Frequency frequency) {
    setChannel(row, Channel::made(frequency));
}

void Codeplug::clearChannel(int row) {
    if (m_channels.clearRow(row))
        emit channelsChanged(row, row);
}

void Codeplug::setChannel(int row, const Channel& channel) {
    if (m_channels.setChannel(row, channel))
        emit channelsChanged(row, row);
}

void Codeplug::clearChannels() {
    emit editsDue(Prompting::Allowed);
    if (m_channels.clear())
        emit channelsChanged(1, ChannelTable::ChannelCount);
}

void Codeplug::swapChannels(int a, int b) {
    // The range spans both rows: swapping 7 and 3 reports rows 3..7, including the rows between.
    if (m_channels.swapRows(a, b))
        emit channelsChanged(std::min(a, b), std::max(a, b));
}

void Codeplug::setChannels(const ChannelTable& table) {
    emit editsDue(Prompting::Allowed);
    // Unlike the other row setters, this signals every row without comparing old and new.
    m_channels = table;
    emit channelsChanged(1, ChannelTable::ChannelCount);
}

void Codeplug::settle(Prompting prompting) { emit editsDue(prompting); }

bool Codeplug::setFeature(Feature feature, int index) {
    // Reselecting the current index counts as success and emits nothing.
    if (m_features.index(feature) == index)
        return true;
    if (!m_features.setIndex(feature, index))
        return false;
    emit featuresChanged();
    return true;
}

void Codeplug::resetFeatures() { setFeatures(FeatureSettings()); }

void Codeplug::setFeatures(const FeatureSettings& features) {
    if (m_features == features)
        return;
    m_features = features;
    emit featuresChanged();
}
