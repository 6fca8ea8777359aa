/*
 * Builds and drives the alignment dialog: fourteen AlignFields placed in twips, each bound through
 * a FieldSlot to one member of MemoryImage::AlignValues and to the read-out block that carries it.
 * Command1_Click reads values out through TestMode::readOut and fills the fields of every block
 * that arrived. CmdStart_Click, enabled only after a successful read-out, writes the fields back
 * through TestMode::write. Both run synchronously over the RadioConnection opened in Load and
 * reopen a lost port first, and Busy makes repeated clicks and reject return at once while one
 * runs.
 */
#include "dlgtest1.h"

#include "AlignField.h"
#include "AlignLabels.h"
#include "RadioLink.h"
#include "RadioPort.h"
#include "TestMode.h"
#include "WriteMessages.h"
#include "ui/Prompts.h"
#include "ui/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using MemoryImage::AlignValues;

// The fields: name, label, default text, the value it holds, its read-out block, and its
// place (twips).
struct FieldLook {
    const char* name;
    QString label;
    const char* defaultText;
    // Returns a reference into an AlignValues, so one entry both reads a member (read-out) and
    // writes it (fieldValues).
    uint8_t& (*value)(AlignValues&);
    int block;
    int labelLeft;
    int fieldLeft;
    int top;
};

constexpr int LeftLabel = 360, LeftField = 2040, RightLabel = 3600, RightField = 5160;
constexpr int FieldWidth = 735, FieldHeight = 285, RowStep = 480, FirstModTop = 240;
constexpr int AreaWidth = 6240, AreaHeight = 4080;

// Maps a 1-based point to mod[Point - 1]; as a template, each point gets its own plain function
// pointer.
template <int Point> uint8_t& deviation(AlignValues& v) { return v.mod[Point - 1]; }

// MOD fields default to "255", come in block 1 and sit in the right column at 240 + 480 × (Point −
// 1), e.g. 3600 for point 8.
template <int Point> FieldLook modLook(const char* name) {
    return {name,       AlignLabels::deviation(Point),      "255", &deviation<Point>, 1, RightLabel,
            RightField, FirstModTop + RowStep * (Point - 1)};
}

// Text1 to Text3 come in block 1 and Text4 to Text6 in block 2. The captureless lambdas convert to
// the function pointer. txt1 and txt2 have no field here.
std::vector<FieldLook> fieldLooks() {
    return {
        {"Text1", AlignLabels::HighPower, "0", [](AlignValues& v) -> uint8_t& { return v.txt3; }, 1,
         LeftLabel, LeftField, 360},
        {"Text2", AlignLabels::LowPower, "0", [](AlignValues& v) -> uint8_t& { return v.txt4; }, 1,
         LeftLabel, LeftField, 840},
        {"Text3", AlignLabels::CtcssWide, "0", [](AlignValues& v) -> uint8_t& { return v.txt9; }, 1,
         LeftLabel, LeftField, 1560},
        {"Text4", AlignLabels::CtcssNarrow, "0", [](AlignValues& v) -> uint8_t& { return v.txt11; },
         2, LeftLabel, LeftField, 2040},
        {"Text5", AlignLabels::DcsWide, "0", [](AlignValues& v) -> uint8_t& { return v.txt13; }, 2,
         LeftLabel, LeftField, 2760},
        {"Text6", AlignLabels::DcsNarrow, "0", [](AlignValues& v) -> uint8_t& { return v.txt15; },
         2, LeftLabel, LeftField, 3240},
        modLook<1>("MOD1"),
        modLook<2>("MOD2"),
        modLook<3>("MOD3"),
        modLook<4>("MOD4"),
        modLook<5>("MOD5"),
        modLook<6>("MOD6"),
        modLook<7>("MOD7"),
        modLook<8>("MOD8"),
    };
}

} // namespace

dlgtest1::dlgtest1(SettingsFile& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("dlgtest1"));
    setWindowTitle(QStringLiteral("调整参数"));

    m_readOut = new QPushButton(QStringLiteral("读出"), this);
    m_readOut->setObjectName(QStringLiteral("Command1"));
    connect(m_readOut, &QPushButton::clicked, this, &dlgtest1::Command1_Click);
    m_start = new QPushButton(QStringLiteral("写入(&W)"), this);
    m_start->setObjectName(QStringLiteral("CmdStart"));
    // Writing stays disabled until a read-out succeeds, so the first write sends values read from
    // the radio rather than the defaults.
    m_start->setEnabled(false);
    connect(m_start, &QPushButton::clicked, this, &dlgtest1::CmdStart_Click);

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("Fields"));
    // The area has a fixed size because the fields are placed by absolute geometry.
    area->setFixedSize(twipsToPixelsX(*this, AreaWidth), twipsToPixelsY(*this, AreaHeight));
    buildFields(area);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_readOut);
    buttons->addWidget(m_start);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(area);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

dlgtest1::~dlgtest1() { closePort(); }

void dlgtest1::buildFields(QWidget* area) {
    const auto x = [this](int twips) { return twipsToPixelsX(*this, twips); };
    const auto y = [this](int twips) { return twipsToPixelsY(*this, twips); };
    for (const FieldLook& look : fieldLooks()) {
        auto* field =
            new AlignField(QLatin1String(look.name), QLatin1String(look.defaultText), area);
        field->setGeometry(x(look.fieldLeft), y(look.top), x(FieldWidth), y(FieldHeight));
        auto* label = new QLabel(look.label, area);
        label->setObjectName(QStringLiteral("Lbl") + QLatin1String(look.name));
        label->setGeometry(x(look.labelLeft), y(look.top), x(look.fieldLeft - look.labelLeft),
                           y(FieldHeight));
        // The slot keeps the field with its accessor and block for the read-out and for
        // fieldValues.
        m_fields.push_back({field, look.value, look.block});
    }
}

bool dlgtest1::Load(int port) {
    m_portNumber = port;
    return openPort();
}

// Before the dialog is shown (from Load) the message goes to the parent widget; during clicks it
// goes to the dialog.
bool dlgtest1::openPort() {
    PortOpenError error;
    if (m_radio.open(m_settings, m_portNumber, &error))
        return true;
    showMessage(isVisible() ? this : parentWidget(),
                WriteMessages::cannotOpenPort(describe(error)));
    return false;
}

bool dlgtest1::portReady() {
    // A port lost earlier (a cable pulled and put back) is opened again.
    return m_radio.isReady() || openPort();
}

void dlgtest1::closePort() { m_radio.close(); }

MemoryImage::AlignValues dlgtest1::fieldValues() const {
    AlignValues values;
    // The fields hold digits only and clamp above 255, so every text is a value; an empty
    // field counts as 0, as it reads once left.
    for (const FieldSlot& slot : m_fields)
        slot.value(values) = slot.field->value().value_or(0);
    return values;
}

// Runs even before any read-out, reopening a lost port first.
void dlgtest1::Command1_Click() {
    if (Busy || !portReady())
        return;
    Busy = true;
    TestMode::ReadResult result = TestMode::readOut(m_radio.link());
    // Fields are refreshed for every block that arrived, even when the read-out fails later. For
    // example, blocksRead = 1 refreshes Text1 to Text3 and the eight MOD fields and leaves block-2
    // fields as they were.
    for (const FieldSlot& slot : m_fields)
        if (slot.block <= result.blocksRead)
            slot.field->setText(QString::number(slot.value(result.values)));
    // Once enabled, the write button stays enabled even if a later read-out fails.
    if (result.outcome == TestMode::Outcome::Success)
        m_start->setEnabled(true);
    else
        showMessage(this, WriteMessages::connectionFailed(result.reason));
    Busy = false;
}

void dlgtest1::CmdStart_Click() {
    if (Busy || !portReady())
        return;
    Busy = true;
    // The values are passed as a function, so the fields are read when TestMode::write asks for
    // them.
    const TestMode::WriteResult result =
        TestMode::write(m_radio.link(), [this] { return fieldValues(); });
    switch (result.outcome) {
    case TestMode::Outcome::Success:
        break;
    case TestMode::Outcome::WrongModel:
        showMessage(this, WriteMessages::wrongModel());
        break;
    // All three connection failures share one message carrying the result's reason.
    case TestMode::Outcome::NoAnswer:
    case TestMode::Outcome::RequestFailed:
    case TestMode::Outcome::PortLost:
        showMessage(this, WriteMessages::connectionFailed(result.reason));
        break;
    }
    Busy = false;
}

// Refused while an operation runs; otherwise the port is closed before the dialog closes.
void dlgtest1::reject() {
    if (Busy)
        return;
    closePort();
    QDialog::reject();
}
