/*
 * Builds the recovery dialog, with one row for each plan found in the order the list gives and the
 * plan's path stored on the row, and turns the chosen row into chosenPath(). The Open button and a
 * double-click both go through choose(), which reads the path back from the current row before it
 * accepts. Cancel rejects and leaves the path empty.
 */
#include "datafile/gui/RecoverDialog.h"

#include "datafile/gui/DataFileMessages.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

RecoverDialog::RecoverDialog(const QList<UnsavedPlan::FoundPlan>& plans, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgRecover"));
    setWindowTitle(tr("Recover Unsaved Plan"));
    auto* layout = new QVBoxLayout(this);

    auto* caption = new QLabel(tr("&Plans kept at exit or recovered, newest first:"), this);
    caption->setObjectName(QStringLiteral("LblPlans"));
    layout->addWidget(caption);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LstPlans"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setColumnCount(ColumnCount);
    m_list->setHeaderLabels({tr("Time"), tr("Channels"), tr("Band"), tr("Kept")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    caption->setBuddy(m_list);
    // Rows are added in the list's own order and nothing here sorts them, so newest first holds
    // only if the caller passes them that way.
    for (const UnsavedPlan::FoundPlan& plan : plans) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(ColTime, DataFileMessages::planTime(plan.time));
        item->setText(ColChannels, QString::number(plan.channels));
        item->setTextAlignment(ColChannels, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(ColBand, plan.bandText);
        item->setText(ColKind, plan.kind == UnsavedPlan::FoundPlan::Kind::Kept
                                   ? tr("at exit")
                                   : tr("after an unexpected end"));
        // The path is stored on the Time column under Qt::UserRole, and choose() reads it back
        // from that same column, so both places must name the same column.
        item->setData(ColTime, Qt::UserRole, plan.path);
        for (int column = 0; column < ColumnCount; ++column)
            item->setToolTip(column, plan.path);
    }
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(this);
    m_open = buttons->addButton(tr("&Open"), QDialogButtonBox::AcceptRole);
    m_open->setObjectName(QStringLiteral("CmdOpen"));
    m_open->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &RecoverDialog::choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &RecoverDialog::choose);
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { m_open->setEnabled(item != nullptr); });
    // With no plans, topLevelItem(0) is null, no row becomes current and Open starts disabled.
    m_list->setCurrentItem(m_list->topLevelItem(0));
    m_open->setEnabled(m_list->currentItem() != nullptr);
    resize(560, 320);
}

void RecoverDialog::choose() {
    const QTreeWidgetItem* item = m_list->currentItem();
    // A double-click or Open with no current row does nothing and leaves the dialog open.
    if (!item)
        return;
    m_chosen = item->data(ColTime, Qt::UserRole).toString();
    accept();
}
