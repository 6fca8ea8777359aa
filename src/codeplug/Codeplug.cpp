#include "codeplug/Codeplug.h"

#include "codeplug/ChannelCells.h"

#include <algorithm>

void Codeplug::setTextMatrix(int row, int column, const QString& text) {
    // Only channel rows change through here; the header row and the numbers stay as made.
    if (ChannelTable::isChannelRow(row) && column != ColNumber &&
        m_channels.setTextMatrix(row, column, text))
        emit channelsChanged(row, row);
}

void Codeplug::fillNewChannel(int row, const QString& frequencyText) {
    if (!ChannelTable::isChannelRow(row))
        return;
    ChannelRow cells;
    cells.setCell(ColRxFrequency, frequencyText);
    cells.setCell(ColDecodeTone, ChannelCells::NoTone);
    cells.setCell(ColTxFrequency, frequencyText);
    cells.setCell(ColEncodeTone, ChannelCells::NoTone);
    cells.setCell(ColTxPower, ChannelCells::High);
    cells.setCell(ColBandwidth, ChannelCells::Wide);
    cells.setCell(ColOption, ChannelCells::Off);
    if (m_channels.setRow(row, cells))
        emit channelsChanged(row, row);
}

void Codeplug::clearChannel(int row) {
    if (m_channels.clearRow(row))
        emit channelsChanged(row, row);
}

void Codeplug::setChannel(int row, const ChannelRow& cells) {
    if (ChannelTable::isChannelRow(row) && m_channels.setRow(row, cells))
        emit channelsChanged(row, row);
}

void Codeplug::clearChannels() {
    emit editsDue();
    if (m_channels.clear())
        emit channelsChanged(1, ChannelTable::ChannelCount);
}

void Codeplug::swapChannels(int a, int b) {
    if (m_channels.swapRows(a, b))
        emit channelsChanged(std::min(a, b), std::max(a, b));
}

void Codeplug::setChannels(const ChannelTable& table) {
    emit editsDue();
    m_channels = table;
    emit channelsChanged(1, ChannelTable::ChannelCount);
}

void Codeplug::settle() { emit editsDue(); }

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
