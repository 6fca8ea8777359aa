/*
 * Adapts the codeplug's channel table to Qt's item-model interface, shifting every index by one so
 * that model row 0 is channel 1 and model column 0 is the first data column. Reads go through
 * ChannelText, so the grid shows the same texts the data file holds. Edits arrive as typed
 * QVariants, are tried on a throwaway Channel, then applied inside a PlanHistory step so each can
 * be undone. Views learn of changes through Codeplug::channelsChanged, which the constructor
 * relays as data and vertical-header changes.
 */
#include "codeplug/ChannelTableModel.h"

#include "codeplug/ChannelText.h"
#include "codeplug/Codeplug.h"
#include "codeplug/PlanHistory.h"
#include "codeplug/PlanSteps.h"

#include <algorithm>

ChannelTableModel::ChannelTableModel(Codeplug& codeplug, PlanHistory& history, QObject* parent)
    : QAbstractTableModel(parent), m_codeplug(codeplug), m_history(history) {
    // Clamps the signalled range to the channel rows before mapping it: channelsChanged(1, 80)
    // becomes model rows 0..79, and a range that lies wholly outside the table emits nothing. The
    // vertical header is refreshed too, since it shows the number column.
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
    if (role == Qt::DisplayRole || role == Qt::EditRole)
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
    return m_codeplug.channels().numberText(section + 1);
}

Qt::ItemFlags ChannelTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The receive-frequency column stays editable in an unused row, since putting a frequency
    // there is how a new channel is made.
    if (index.isValid() &&
        (tableColumn(index) == ColRxFrequency || m_codeplug.channels().isInUse(tableRow(index))))
        flags |= Qt::ItemIsEditable;
    return flags;
}

namespace {

template <typename T> bool holds(const QVariant& value) {
    // Needs the exact type; no QVariant conversion is tried, so a QString sent to a Frequency
    // column is refused.
    return value.metaType() == QMetaType::fromType<T>();
}

template <typename T> bool take(PlanCell<T>& cell, const QVariant& value) {
    if (!holds<T>(value))
        return false;
    // Assigning through PlanCell's value constructor leaves the cell with no kept file text.
    cell = value.value<T>();
    return true;
}

// Puts an edited value into a channel; false when the value is not one of the column's kind.
bool applyEdit(Channel& channel, int column, const QVariant& value) {
    switch (column) {
    case ColRxFrequency:
        // An invalid (empty) QVariant clears the whole channel, not just this cell; in the tone,
        // power, bandwidth and option columns the same value fails holds and is refused.
        if (!value.isValid())
            channel = Channel();
        else if (!holds<Frequency>(value))
            return false;
        else if (!channel.isInUse())
            channel = Channel::made(value.value<Frequency>());
        else
            channel.rxFrequency = value.value<Frequency>();
        return true;
    case ColTxFrequency:
        if (!value.isValid()) {
            channel.txFrequency = {};
            return true;
        }
        return take(channel.txFrequency, value);
    case ColDecodeTone:
        return take(channel.decodeTone, value);
    case ColEncodeTone:
        return take(channel.encodeTone, value);
    case ColTxPower:
        return take(channel.txPower, value);
    case ColBandwidth:
        return take(channel.bandwidth, value);
    case ColOption:
        return take(channel.option, value);
    default:
        return false;
    }
}

} // namespace

bool ChannelTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = tableRow(index);
    const int column = tableColumn(index);
    // A default Channel serves as a dry run: it rejects a value of the wrong kind before any undo
    // step is opened.
    Channel probe;
    if (!applyEdit(probe, column, value))
        return false;
    // The channel is taken inside the step: recording it first commits any other open edit.
    m_history.record(PlanSteps::editCell(row, column), [&] {
        Channel channel = m_codeplug.channel(row);
        applyEdit(channel, column, value);
        m_codeplug.setChannel(row, channel);
    });
    return true;
}
