/*
 * Builds the Help > About dialog: the program icon, the program name in bold, the version and the
 * Qt version it was built with, two sunken rules and an OK button that accepts the dialog. A grid
 * lays these out, with the icon alone in the first column.
 */
#include "app/AboutBox.h"

#include "app/Pictures.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// Makes a sunken horizontal line owned by `parent`, named so that it can be found by its object
// name.
QFrame* rule(const QString& name, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About. . ."));

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(Pictures::programIcon().pixmap(48, 48));

    auto* label1 = new QLabel(tr("QELTA70 Radio Programming Software"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1->font();
    bold.setBold(true);
    label1->setFont(bold);
    auto* label2 = new QLabel(tr("Version ") + QStringLiteral(QELTA70_VERSION), this);
    label2->setObjectName(QStringLiteral("Label2"));
    auto* label3 = new QLabel(tr("Built with Qt ") + QStringLiteral(QT_VERSION_STR), this);
    label3->setObjectName(QStringLiteral("Label3"));

    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The icon spans rows 0 to 2 at the top of column 0, so the name, the first rule and the
    // version sit beside it; the lower rule at row 4 spans both columns.
    layout->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(label1, 0, 1);
    layout->addWidget(rule(QStringLiteral("Line1"), this), 1, 1);
    layout->addWidget(label2, 2, 1);
    layout->addWidget(label3, 3, 1);
    layout->addWidget(rule(QStringLiteral("Line2"), this), 4, 0, 1, 2);
    layout->addWidget(ok, 5, 1, Qt::AlignRight);
    // SetFixedSize makes the dialog exactly as large as its contents need, and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
