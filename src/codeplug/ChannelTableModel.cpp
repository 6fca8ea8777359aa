#include "codeplug/ChannelTableModel.h"

#include "codeplug/ChannelText.h"
#include "codeplug/Codeplug.h"

#include <algorithm>

ChannelTableModel::ChannelTableModel(Codeplug& codeplug, QObject* parent)
    : QAbstractTableModel(parent), m_codeplug(codeplug) {
    connect(&m_codeplug, &Codeplug::channelsChanged, this, [this](int first, int last) {
        first = std::max(first, 1);
        last = std::min(last, ChannelTable::ChannelCount);
        if (first > last)
            return;
        emit dataChanged(indexOf(first, ChannelTable::FirstDataColumn),
                         indexOf(last, ChannelTable::LastDataColumn));
        emit headerDataChanged(Qt::Vertical, first - 1, last - 1);
    });
}

int ChannelTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ChannelTable::ChannelCount;
}

int ChannelTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ChannelTable::LastDataColumn;
}

QVariant ChannelTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return ChannelText::cell(m_codeplug.channels(), tableRow(index), tableColumn(index));
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QVariant ChannelTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return ChannelText::cell(m_codeplug.channels(), 0, section + 1);
    return ChannelText::cell(m_codeplug.channels(), section + 1, ColNumber);
}
