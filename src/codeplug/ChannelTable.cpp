#include "codeplug/ChannelTable.h"

#include <utility>

const QString ChannelTable::FormatString = QStringLiteral(
    "^No.|^ RX Frequency |^ QT/DQT Dec |^ TX Frequency |^ QT/DQT Enc |^ TX Power |^   W/N  |^  "
    "Option  ");

namespace {
bool validCell(int row, int column) {
    return row >= 0 && row < ChannelTable::Rows && column >= 0 && column < ChannelTable::Cols;
}
} // namespace

ChannelRow::ChannelRow(const QStringList& texts) {
    for (int column = ColRxFrequency; column <= ColOption; ++column)
        setCell(column, texts.value(column - ColRxFrequency));
}

QString ChannelRow::cell(int column) const {
    return isDataColumn(column) ? m_cells[column - ColRxFrequency] : QString();
}

void ChannelRow::setCell(int column, const QString& text) {
    if (isDataColumn(column))
        m_cells[column - ColRxFrequency] = text;
}

QStringList ChannelRow::texts() const { return QStringList(m_cells.begin(), m_cells.end()); }

QStringList ChannelTable::headerTexts() {
    QStringList texts = FormatString.split(QLatin1Char('|'));
    for (QString& text : texts) {
        if (text.startsWith(QLatin1Char('^')))
            text.remove(0, 1);
    }
    return texts;
}

ChannelTable::ChannelTable() {
    // Made once: a new table shares these texts, so making one costs no allocation.
    static const auto emptyTable = [] {
        std::array<std::array<QString, Cols>, Rows> cells;
        const QStringList header = headerTexts();
        for (int c = 0; c < Cols; ++c)
            cells[0][c] = header.value(c);
        for (int r = 1; r < Rows; ++r)
            cells[r][ColNumber] = QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0'));
        return cells;
    }();
    m_cells = emptyTable;
}

QString ChannelTable::TextMatrix(int row, int column) const {
    return validCell(row, column) ? m_cells[row][column] : QString();
}

bool ChannelTable::setTextMatrix(int row, int column, const QString& text) {
    if (!validCell(row, column) || m_cells[row][column] == text)
        return false;
    m_cells[row][column] = text;
    return true;
}

ChannelRow ChannelTable::row(int row) const {
    ChannelRow cells;
    if (isChannelRow(row)) {
        for (int c = FirstDataColumn; c <= LastDataColumn; ++c)
            cells.setCell(c, m_cells[row][c]);
    }
    return cells;
}

bool ChannelTable::setRow(int row, const ChannelRow& cells) {
    if (!isChannelRow(row))
        return false;
    bool changed = false;
    for (int c = FirstDataColumn; c <= LastDataColumn; ++c)
        changed |= setTextMatrix(row, c, cells.cell(c));
    return changed;
}

bool ChannelTable::clearRow(int row) { return setRow(row, ChannelRow()); }

bool ChannelTable::clear() {
    bool changed = false;
    for (int r = 1; r <= ChannelCount; ++r)
        changed |= clearRow(r);
    return changed;
}

bool ChannelTable::swapRows(int a, int b) {
    if (!isChannelRow(a) || !isChannelRow(b))
        return false;
    bool changed = false;
    for (int c = FirstDataColumn; c <= LastDataColumn; ++c) {
        changed |= m_cells[a][c] != m_cells[b][c];
        std::swap(m_cells[a][c], m_cells[b][c]);
    }
    return changed;
}
