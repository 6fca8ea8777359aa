/*
 * Moves channel rows between the channel window and the system clipboard. Copy and Cut both go
 * through copyRows, which takes the grid's selected rows and builds the clipboard data with
 * mimeDataOf; Cut then clears exactly those rows. Paste lets ChannelClipboard decide whether the
 * clipboard text is a channel list: if it is, the rows are written as one recorded step, and if
 * not, the text is typed into the current cell.
 */
#include "datafile/gui/ClipboardCommands.h"

#include "codeplug/Codeplug.h"
#include "codeplug/PlanSteps.h"
#include "codeplug/Session.h"
#include "codeplug/gui/ChannelWindow.h"
#include "datafile/ChannelClipboard.h"
#include "datafile/gui/DataFileMessages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
const QString CsvType = QStringLiteral("text/csv");
const QString TsvType = QStringLiteral("text/tab-separated-values");
} // namespace

ClipboardCommands::ClipboardCommands(QObject* parent, Session& session)
    : QObject(parent), m_session(session) {}

// Rows holding no used channel are dropped by ChannelClipboard::copy, so an all-empty selection
// gives null and leaves the clipboard as it was. The caller owns the returned object.
QMimeData* ClipboardCommands::mimeDataOf(const Session& session, const QList<int>& rows) {
    const ChannelClipboard::Copied copied =
        ChannelClipboard::copy(session.codeplug().channels(), rows);
    if (copied.rows.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(copied.csv));
    data->setData(CsvType, copied.csv);
    data->setData(TsvType, copied.tsv);
    return data;
}

// Returns false while editing, or when no selected row is used. Cut clears nothing in either case.
bool ClipboardCommands::copyRows(ChannelWindow& window, QList<int>* rows) {
    if (window.isEditing())
        return false;
    *rows = window.selectedRows();
    QMimeData* data = mimeDataOf(m_session, *rows);
    if (!data)
        return false;
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

void ClipboardCommands::copy(ChannelWindow& window) {
    QList<int> rows;
    (void)copyRows(window, &rows);
}

void ClipboardCommands::cut(ChannelWindow& window) {
    QList<int> rows;
    if (!copyRows(window, &rows))
        return;
    Codeplug& plan = m_session.codeplug();
    // All the cleared rows make a single undo step.
    m_session.history().record(PlanSteps::cut(), [&] {
        for (int row : rows)
            plan.clearChannel(row);
    });
}

void ClipboardCommands::paste(ChannelWindow& window) {
    if (window.isEditing())
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    // Tab-separated text keeps its tabs in the plain text too; the plain text is what every
    // sender offers.
    const QByteArray text = data->hasText() ? data->text().toUtf8() : data->data(TsvType);
    if (text.isEmpty())
        return;
    const ChannelClipboard::Pasted pasted =
        ChannelClipboard::paste(text, std::max(window.currentRow(), 1));
    if (pasted.tooLarge) {
        showMessage(&window, DataFileMessages::pasteTooLarge());
        return;
    }
    if (!pasted.isChannelList) {
        window.typeIntoCurrentCell(QString::fromUtf8(text));
        return;
    }
    Codeplug& plan = m_session.codeplug();
    m_session.history().record(PlanSteps::paste(), [&] {
        for (const auto& [row, cells] : pasted.placed)
            plan.setChannel(row, cells);
    });
    // Each placed row is checked alone against the band through a throwaway ChannelTable. Its note
    // then carries that row's number.
    QList<ChannelCsv::Skipped> notes = pasted.read.assumedOffset;
    const QString band = m_session.bandText();
    for (const auto& [row, cells] : pasted.placed) {
        ChannelTable one;
        one.setChannel(row, cells);
        if (!ChannelCsv::outsideBand(one, band).isEmpty())
            notes.append({QString::number(row), ChannelCsv::outsideBandReason(band)});
    }
    const ChannelCsv::ImportResult& read = pasted.read;
    // A clean paste shows no message at all.
    if (!read.skipped.isEmpty() || !notes.isEmpty() || pasted.notFitting > 0)
        showMessage(&window,
                    DataFileMessages::pasteReport(int(pasted.placed.size()), read.skipped,
                                                  read.skippedMore, pasted.notFitting, notes));
}
