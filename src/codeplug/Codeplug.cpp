#include "Codeplug.h"

#include "ChannelCells.h"

#include <algorithm>

void Codeplug::setTextMatrix(int row, int column, const QString& text) {
    if (m_channels.TextMatrix(row, column) == text)
        return;
    m_channels.setTextMatrix(row, column, text);
    emit channelsChanged(row, row);
}

void Codeplug::fillNewChannel(int row, const QString& frequencyText) {
    const QString texts[] = {frequencyText,        ChannelCells::NoTone, frequencyText,
                             ChannelCells::NoTone, ChannelCells::High,   ChannelCells::Wide,
                             ChannelCells::Off};
    for (int c = ChannelTable::FirstDataColumn; c <= ChannelTable::LastDataColumn; ++c)
        m_channels.setTextMatrix(row, c, texts[c - ChannelTable::FirstDataColumn]);
    emit channelsChanged(row, row);
}

void Codeplug::clearChannel(int row) {
    m_channels.clearRow(row);
    emit channelsChanged(row, row);
}

void Codeplug::clearChannels() {
    m_channels.clear();
    emit channelsChanged(1, ChannelTable::ChannelCount);
}

void Codeplug::swapChannels(int a, int b) {
    m_channels.swapRows(a, b);
    emit channelsChanged(std::min(a, b), std::max(a, b));
}

void Codeplug::setChannels(const ChannelTable& table) {
    m_channels = table;
    emit channelsChanged(1, ChannelTable::ChannelCount);
}

bool Codeplug::setFeature(Feature feature, int index) {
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
