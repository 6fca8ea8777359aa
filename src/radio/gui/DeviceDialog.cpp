/*
 * Lists the serial devices that a source callback reports, and reads them again on every timer
 * tick while the dialog is open. `m_selected` holds the `preferredPath` the user last picked.
 * `fill` rebuilds the rows with the list's signals blocked and selects that path again, so a
 * refresh never counts as a user choice. `choose` copies the matching `SerialDevice` into
 * `m_chosen` and accepts. The constructor selects the device that `currentPath` names, if it is
 * present.
 */
#include "radio/gui/DeviceDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

QString accessText(const SerialDevice& device) {
    return device.accessible ? DeviceDialog::tr("yes") : DeviceDialog::tr("no access");
}

} // namespace

DeviceDialog::DeviceDialog(int port, const QString& currentPath, SerialDeviceSource devices,
                           QWidget* parent)
    : QDialog(parent), m_source(std::move(devices)) {
    setObjectName(QStringLiteral("dlgDevice"));
    // The port number only titles the dialog; the list shows every device, whatever the port.
    setWindowTitle(tr("Choose Device for COM%1").arg(port));
    auto* layout = new QVBoxLayout(this);

    auto* caption =
        new QLabel(tr("&Serial devices (COM%1 now: %2):").arg(port).arg(currentPath), this);
    caption->setObjectName(QStringLiteral("LblPort"));
    layout->addWidget(caption);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LstDevices"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    // `ColumnCount` is the last enumerator, so it equals the number of columns (six).
    m_list->setColumnCount(ColumnCount);
    m_list->setHeaderLabels({tr("Device"), tr("Kernel name"), tr("Description"), tr("Maker"),
                             tr("USB id"), tr("Access")});
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Only the description column takes the spare width; the others fit their contents.
    m_list->header()->setSectionResizeMode(ColDescription, QHeaderView::Stretch);
    // The `&S` mnemonic in the caption moves the focus to the list.
    caption->setBuddy(m_list);
    layout->addWidget(m_list);

    m_empty = new QLabel(tr("No serial devices found. Plug in the programming "
                            "cable; the list follows."),
                         this);
    m_empty->setObjectName(QStringLiteral("LblNone"));
    layout->addWidget(m_empty);

    auto* buttons = new QDialogButtonBox(this);
    m_choose = buttons->addButton(tr("&Choose"), QDialogButtonBox::AcceptRole);
    m_choose->setObjectName(QStringLiteral("CmdChoose"));
    // Enter in the list presses Choose.
    m_choose->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    layout->addWidget(buttons);
    // Accepting goes through `choose`, not straight to `accept`, so that `m_chosen` is filled
    // first.
    connect(buttons, &QDialogButtonBox::accepted, this, &DeviceDialog::choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &DeviceDialog::choose);
    // A null item leaves `m_selected` alone, so the remembered choice survives a moment with
    // nothing current.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            m_selected = item->data(ColName, Qt::UserRole).toString();
        updateButtons();
    });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TmrRefresh"));
    m_timer->setInterval(RefreshInterval);
    connect(m_timer, &QTimer::timeout, this, &DeviceDialog::refresh);
    m_timer->start();

    // An empty source function counts as no devices.
    const QList<SerialDevice> now = m_source ? m_source() : QList<SerialDevice>();
    for (const SerialDevice& device : now) {
        // The device is stored under its `preferredPath`, the same string the rows keep as data,
        // so `fill` can find the row even when `currentPath` is another of the device's names. If
        // several devices match, the last one wins.
        if (device.isNamedBy(currentPath))
            m_selected = device.preferredPath();
    }
    // `m_selected` is set before `fill` so that the first build already selects the current
    // device.
    fill(now);
    m_list->setFocus();
    resize(760, 300);
}

void DeviceDialog::refresh() {
    const QList<SerialDevice> now = m_source ? m_source() : QList<SerialDevice>();
    // An unchanged list is not rebuilt, so the scroll position and the current row stay as the
    // user left them.
    if (now != m_devices)
        fill(now);
}

void DeviceDialog::fill(const QList<SerialDevice>& devices) {
    m_devices = devices;
    const QString keep = m_selected;
    // Rebuilding the list is no choice of the user's: the selection it makes must not replace
    // the device the user chose.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    QTreeWidgetItem* selected = nullptr;
    for (const SerialDevice& device : devices) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(ColName, device.preferredPath());
        // Matching goes by this data, not by the shown text.
        item->setData(ColName, Qt::UserRole, device.preferredPath());
        item->setText(ColKernel, device.kernelName());
        item->setText(ColDescription, device.description);
        item->setText(ColMaker, device.manufacturer);
        item->setText(ColUsbId, device.usbId());
        item->setText(ColAccess, accessText(device));
        item->setToolTip(ColName, deviceLine(device));
        if (device.preferredPath() == keep)
            selected = item;
    }
    // With nothing chosen yet the first device is offered; a chosen device that has gone
    // leaves nothing selected, and is selected again when it comes back.
    if (!selected && keep.isEmpty() && m_list->topLevelItemCount() > 0) {
        selected = m_list->topLevelItem(0);
        m_selected = selected->data(ColName, Qt::UserRole).toString();
    }
    // A null item leaves nothing current. Because signals are blocked, the selection lambda does
    // not run, so the buttons are updated by hand below.
    m_list->setCurrentItem(selected);
    m_empty->setVisible(devices.isEmpty());
    updateButtons();
}

void DeviceDialog::updateButtons() { m_choose->setEnabled(m_list->currentItem() != nullptr); }

void DeviceDialog::choose() {
    const QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const QString name = item->data(ColName, Qt::UserRole).toString();
    // The rows are built from `m_devices`, so the full record for the chosen row is found here.
    for (const SerialDevice& device : m_devices) {
        if (device.preferredPath() == name)
            m_chosen = device;
    }
    accept();
}
