/*
 * Builds and drives the write dialog: four mode radio buttons (two of them hidden), a frame of
 * alignment fields placed in twips, a burn-in button and a progress bar. CmdStart_Click turns the
 * chosen mode, the session and, for the initialising mode only, the alignment values into a
 * request list through WriteOperation, showing a message instead if planning is refused. It then
 * writes synchronously over the RadioConnection opened in Load and reports the outcome. chooseMode
 * keeps m_mode, the checked button and the start button's caption and colour in step, and can
 * store the mode in the settings, which Load reads back.
 */
#include "dlgWRITE1.h"

#include "AlignField.h"
#include "AlignLabels.h"
#include "AlignText.h"
#include "BurnIn.h"
#include "RadioLink.h"
#include "RadioPort.h"
#include "WriteMessages.h"
#include "codeplug/Session.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "ui/Prompts.h"
#include "ui/Twips.h"
#include "ui/Xp_ProgressBar.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

using WriteOperation::Mode;

// One entry per WriteOperation::Mode, indexed by the mode's integer value: the radio button's
// object name, the caption shared by that button and CmdStart, CmdStart's text colour and whether
// the radio button is visible.
struct ModeLook {
    const char* button;
    QString caption;
    std::optional<QColor> colour; // nothing: the system's button-text colour
    bool shown;
};

// The order must match the Mode values, because buildModes turns index i into Mode(i) and
// chooseMode indexes by size_t(mode). The function-local static is built once, on first use.
const std::array<ModeLook, 4>& modeLooks() {
    static const std::array<ModeLook, 4> looks = {{
        {"Option1", QStringLiteral("写频"), std::nullopt, true},
        {"Option2", QStringLiteral("写频+老化"), QColor(0, 0, 255), false},
        {"Option3", QStringLiteral("初始化写频"), QColor(255, 0, 0), true},
        {"Option4", QStringLiteral("频率递增"), QColor(0, 192, 0), false},
    }};
    return looks;
}

// CmdStart's caption until chooseMode replaces it with a mode's caption.
const QString DesignCaption = QStringLiteral("写入(&W)");

// The alignment fields: name, label, default, colour, and place in Frame1 (twips).
struct FieldLook {
    const char* name;
    QString label;
    uint8_t defaultValue; // of the design values
    QColor colour;
    // The positions and width are in twips inside Frame1; a label spans from labelLeft to
    // fieldLeft.
    int labelLeft;
    int fieldLeft;
    int top;
    int width;
};

const QColor Olive(128, 128, 0);
const QColor Green(0, 128, 0);
const QColor Teal(0, 128, 128);
const QColor Navy(0, 0, 128);
const QColor Black(0, 0, 0);
// The left columns hold the eight Txt fields and the right columns the eight MOD fields.
constexpr int LeftLabel = 360, LeftField = 2040, RightLabel = 3720, RightField = 5280;
// Rows in the right column are RowStep apart: MOD1 is at 360 and MOD8 at 360 + 480 × 7 = 3720.
constexpr int FieldWidth = 735, NarrowFieldWidth = 495, FieldHeight = 285, RowStep = 480;
constexpr int FrameWidth = 6375, FrameHeight = 4965;

// Sixteen entries, each with its default taken from MemoryImage::DesignAlignValues; the vector is
// built anew on each call.
std::vector<FieldLook> fieldLooks() {
    constexpr const MemoryImage::AlignValues& Design = MemoryImage::DesignAlignValues;
    std::vector<FieldLook> looks = {
        {"Txt1", AlignLabels::TxFrequency, Design.txt1, Black, LeftLabel, LeftField, 360,
         FieldWidth},
        {"Txt2", AlignLabels::BatteryLow, Design.txt2, Black, LeftLabel, LeftField, 840,
         NarrowFieldWidth},
        {"Txt3", AlignLabels::HighPower, Design.txt3, Navy, LeftLabel, LeftField, 1560, FieldWidth},
        {"Txt4", AlignLabels::LowPower, Design.txt4, Navy, LeftLabel, LeftField, 2040, FieldWidth},
        {"Txt9", AlignLabels::CtcssWide, Design.txt9, Green, LeftLabel, LeftField, 2760,
         FieldWidth},
        {"Txt11", AlignLabels::CtcssNarrow, Design.txt11, Green, LeftLabel, LeftField, 3240,
         FieldWidth},
        {"Txt13", AlignLabels::DcsWide, Design.txt13, Teal, LeftLabel, LeftField, 3960, FieldWidth},
        {"Txt15", AlignLabels::DcsNarrow, Design.txt15, Teal, LeftLabel, LeftField, 4440,
         FieldWidth},
    };
    const char* const mods[] = {"MOD1", "MOD2", "MOD3", "MOD4", "MOD5", "MOD6", "MOD7", "MOD8"};
    // For example, i = 0 gives MOD1 with label deviation(1), default Design.mod[0] and top 360.
    for (int i = 0; i < 8; ++i) {
        looks.push_back({mods[i], AlignLabels::deviation(i + 1), Design.mod[i], Olive, RightLabel,
                         RightField, 360 + RowStep * i, FieldWidth});
    }
    return looks;
}

// Copies the palette and changes a single role, so the widget's other colours are kept.
void paintText(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

dlgWRITE1::dlgWRITE1(Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("dlgWRITE1"));
    setWindowTitle(QStringLiteral("向对讲机写数据"));

    m_start = new QPushButton(DesignCaption, this);
    m_start->setObjectName(QStringLiteral("CmdStart"));
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, &dlgWRITE1::CmdStart_Click);
    m_burnIn = new QPushButton(QStringLiteral("老化(&A\uFF09"), this);
    m_burnIn->setObjectName(QStringLiteral("Command1"));
    connect(m_burnIn, &QPushButton::clicked, this, &dlgWRITE1::Command1_Click);
    // Both frames must exist before the layouts below add them.
    buildModes();
    buildAlignFields();
    m_bar = new Xp_ProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbar"));
    m_bar->setMinimumWidth(320);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_burnIn);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_modeFrame, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_alignFrame);
    layout->addWidget(m_bar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

dlgWRITE1::~dlgWRITE1() { closePort(); }

void dlgWRITE1::buildModes() {
    m_modeFrame = new QGroupBox(this);
    m_modeFrame->setObjectName(QStringLiteral("Frame2"));
    auto* layout = new QHBoxLayout(m_modeFrame);
    // The loop is bounded by m_modes, whose four slots match the four entries of modeLooks.
    for (std::size_t i = 0; i < m_modes.size(); ++i) {
        const ModeLook& look = modeLooks()[i];
        auto* button = new QRadioButton(look.caption, m_modeFrame);
        button->setObjectName(QLatin1String(look.button));
        // Option2 and Option4 are hidden, but a hidden mode can still be chosen through the stored
        // setting read in Load.
        button->setVisible(look.shown);
        layout->addWidget(button);
        // A click both chooses the mode and stores it; i is captured by value.
        connect(button, &QRadioButton::clicked, this, [this, i] { chooseMode(Mode(i), true); });
        m_modes[i] = button;
    }
}

void dlgWRITE1::buildAlignFields() {
    m_alignFrame = new QGroupBox(this);
    m_alignFrame->setObjectName(QStringLiteral("Frame1"));
    // Converts twips to pixels for this dialog, one function per axis.
    const auto x = [this](int twips) { return twipsToPixelsX(*this, twips); };
    const auto y = [this](int twips) { return twipsToPixelsY(*this, twips); };
    // The frame has a fixed size because its children are placed by absolute geometry, not by a
    // layout.
    m_alignFrame->setFixedSize(x(FrameWidth), y(FrameHeight));
    for (const FieldLook& look : fieldLooks()) {
        // The object name is the look's name, which alignValues uses to find the field; the
        // default text is the design value in decimal.
        auto* field = new AlignField(QLatin1String(look.name), QString::number(look.defaultValue),
                                     m_alignFrame);
        field->setGeometry(x(look.fieldLeft), y(look.top), x(look.width), y(FieldHeight));
        paintText(field, QPalette::Text, look.colour);
        auto* label = new QLabel(look.label, m_alignFrame);
        label->setObjectName(QStringLiteral("Lbl") + QLatin1String(look.name));
        // The label fills the gap up to its field, e.g. 2040 − 360 = 1680 twips in the left
        // column.
        label->setGeometry(x(look.labelLeft), y(look.top), x(look.fieldLeft - look.labelLeft),
                           y(FieldHeight));
        paintText(label, QPalette::WindowText, look.colour);
        // The transmit-frequency value is written as its default and cannot be edited.
        if (look.name == std::string_view("Txt1")) {
            field->hide();
            label->hide();
        }
        // Txt2 gets spin arrows just right of its narrower field, at 2040 + 495 = 2535 twips, 240
        // twips wide.
        if (look.name == std::string_view("Txt2")) {
            auto* upDown = new QWidget(m_alignFrame);
            upDown->setObjectName(QStringLiteral("UpDown1"));
            upDown->setGeometry(x(look.fieldLeft + look.width), y(look.top), x(240),
                                y(FieldHeight));
            auto* arrows = new QVBoxLayout(upDown);
            // With no margins or spacing, the two arrows split the field's height between them.
            arrows->setContentsMargins(0, 0, 0, 0);
            arrows->setSpacing(0);
            for (const Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
                auto* button = new QToolButton(upDown);
                button->setObjectName(arrow == Qt::UpArrow ? QStringLiteral("UpDown1Up")
                                                           : QStringLiteral("UpDown1Down"));
                button->setArrowType(arrow);
                button->setAutoRepeat(true);
                // An ignored size policy lets each arrow shrink to half of the small widget.
                button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
                arrows->addWidget(button);
                const int step = arrow == Qt::UpArrow ? 1 : -1;
                // The field is the context object, so the connection ends when the field is
                // destroyed.
                connect(button, &QToolButton::clicked, field, [field, step] {
                    // An empty or invalid field counts as 0, so up gives 1. The clamp keeps 0 at 0
                    // on down and stops at AlignText::Highest on up.
                    const int value = int(field->value().value_or(0)) + step;
                    field->setText(QString::number(std::clamp(value, 0, AlignText::Highest)));
                });
            }
        }
    }
}

// The stored mode is applied only after the port opens. It is applied with store false so that
// loading does not rewrite it. Without a stored or recognised mode, m_mode stays empty and
// CmdStart uses Mode::Write.
bool dlgWRITE1::Load(int port) {
    m_portNumber = port;
    if (!openPort())
        return false;
    const std::optional<Mode> stored = WriteOperation::modeOfText(
        m_session.settings().ReadIni(SettingsKeys::OptionSection, SettingsKeys::WriteMode));
    if (stored)
        chooseMode(*stored, false);
    return true;
}

// i indexes both m_modes and modeLooks.
void dlgWRITE1::chooseMode(Mode mode, bool store) {
    const auto i = std::size_t(mode);
    m_mode = mode;
    m_modes[i]->setChecked(true);
    const ModeLook& look = modeLooks()[i];
    m_start->setText(look.caption);
    // The default palette is restored first, so switching from a coloured mode to the uncoloured
    // one does not keep the old colour.
    m_start->setPalette(QPalette());
    if (look.colour)
        paintText(m_start, QPalette::ButtonText, *look.colour);
    if (store) {
        // A mode that cannot be stored still holds while the dialog is open.
        [[maybe_unused]] const bool stored = m_session.settings().WriteIni(
            SettingsKeys::OptionSection, SettingsKeys::WriteMode, QString::number(int(mode)));
    }
}

void dlgWRITE1::setModesEnabled(bool enabled) {
    for (QRadioButton* button : m_modes)
        button->setEnabled(enabled);
}

// Reads the sixteen fields by object name. At the first field that is missing or invalid, it shows
// one message naming that field and returns nothing; the remaining fields are not checked.
std::optional<MemoryImage::AlignValues> dlgWRITE1::alignValues() {
    const auto byteOf = [this](const char* name) -> std::optional<uint8_t> {
        const auto* field = m_alignFrame->findChild<AlignField*>(QLatin1String(name));
        // A field that cannot be found is treated like one holding an invalid value.
        const std::optional<uint8_t> value = field ? field->value() : std::nullopt;
        if (!value)
            showMessage(this, WriteMessages::badAlignValue(QLatin1String(name)));
        return value;
    };
    MemoryImage::AlignValues values;
    // Maps each field name to its member; the order decides which bad field is reported first.
    const std::pair<const char*, uint8_t*> fields[] = {
        {"Txt1", &values.txt1},   {"Txt2", &values.txt2},   {"Txt3", &values.txt3},
        {"Txt4", &values.txt4},   {"Txt9", &values.txt9},   {"Txt11", &values.txt11},
        {"Txt13", &values.txt13}, {"Txt15", &values.txt15}, {"MOD1", &values.mod[0]},
        {"MOD2", &values.mod[1]}, {"MOD3", &values.mod[2]}, {"MOD4", &values.mod[3]},
        {"MOD5", &values.mod[4]}, {"MOD6", &values.mod[5]}, {"MOD7", &values.mod[6]},
        {"MOD8", &values.mod[7]}};
    for (const auto& [name, target] : fields) {
        const std::optional<uint8_t> value = byteOf(name);
        if (!value)
            return std::nullopt;
        *target = *value;
    }
    return values;
}

// Before the dialog is shown (from Load) the message goes to the parent widget; during clicks it
// goes to the dialog.
bool dlgWRITE1::openPort() {
    PortOpenError error;
    if (m_radio.open(m_session.settings(), m_portNumber, &error))
        return true;
    showMessage(isVisible() ? this : parentWidget(),
                WriteMessages::cannotOpenPort(describe(error)));
    return false;
}

bool dlgWRITE1::portReady() {
    // A port lost earlier (a cable pulled and put back) is opened again.
    return m_radio.isReady() || openPort();
}

void dlgWRITE1::closePort() { m_radio.close(); }

void dlgWRITE1::CmdStart_Click() {
    if (Busy)
        return;
    // Mode::Write is used when no mode has been chosen.
    const Mode mode = m_mode.value_or(Mode::Write);
    std::optional<MemoryImage::AlignValues> align;
    // Alignment values are read only for the initialising mode, and a bad value stops the click
    // before the port is touched.
    if (mode == Mode::Initialise && !(align = alignValues()))
        return;
    // Other modes pass a default AlignValues; the current date goes into the source as well.
    const auto planned = WriteOperation::requests(WriteOperation::sourceOf(
        m_session, mode, align.value_or(MemoryImage::AlignValues{}), QDate::currentDate()));
    // planned holds either a Refusal or the list of requests.
    if (const auto* refusal = std::get_if<WriteOperation::Refusal>(&planned)) {
        // The refusal is either about a band without limits or names the channel, column and cell
        // text that cannot be stored.
        showMessage(this, refusal->bandWithoutLimits
                              ? WriteMessages::bandWithoutLimits(m_session.bandText())
                              : WriteMessages::cannotStore(refusal->channel, refusal->column,
                                                           refusal->cellText));
        return;
    }
    // The port is checked only after planning, so a refusal is shown without needing the radio.
    if (!portReady())
        return;
    Busy = true;
    setModesEnabled(false);
    // The maximum is fixed, and the write's callback sets absolute values rather than stepping.
    m_bar->setMax(WriteOperation::ProgressMaximum);
    m_bar->setValue(0);
    const WriteOperation::Result result =
        WriteOperation::write(m_radio.link(), std::get<QList<WriteOperation::Request>>(planned),
                              [this](int value) { m_bar->setValue(value); });
    report(result);
    // Busy and the mode buttons are released only after report's messages.
    Busy = false;
    setModesEnabled(true);
}

void dlgWRITE1::report(const WriteOperation::Result& result) {
    using WriteOperation::Outcome;
    switch (result.outcome) {
    // Success shows nothing.
    case Outcome::Success:
        break;
    case Outcome::NoAnswer:
    case Outcome::RequestFailed:
        showMessage(this, WriteMessages::connectionFailed());
        break;
    case Outcome::PortLost:
        // Only a lost port has a reason to add to the message.
        showMessage(this, WriteMessages::connectionFailed(result.reason));
        break;
    case Outcome::WrongModel:
        showMessage(this, WriteMessages::wrongModel());
        break;
    }
}

// The burn-in runs synchronously over the same link and shows no progress.
void dlgWRITE1::Command1_Click() {
    if (Busy || !portReady())
        return;
    Busy = true;
    const WriteOperation::Outcome outcome = BurnIn::run(m_radio.link());
    // No answer switches to the initialising mode and stores it. A lost port shows the link's
    // error string, and other outcomes show nothing.
    if (outcome == WriteOperation::Outcome::NoAnswer)
        chooseMode(Mode::Initialise, true);
    else if (outcome == WriteOperation::Outcome::PortLost)
        showMessage(this, WriteMessages::connectionFailed(m_radio.link().errorString()));
    Busy = false;
}

// Refused while an operation runs; otherwise the port is closed before the dialog closes.
void dlgWRITE1::reject() {
    if (Busy)
        return;
    closePort();
    QDialog::reject();
}
