// Every text a window shows goes through the translation catalogue. A translator that knows only
// the catalogue lupdate made from the sources marks every text it translates; a text on a
// window without the mark was not handed to tr() (or translate()), or lupdate cannot find it,
// and a translation could never reach it.
#include "FrameFixture.h"
#include "app/AboutBox.h"
#include "app/SplashScreen.h"
#include "codeplug/gui/ChannelWindow.h"
#include "codeplug/gui/ModelWindow.h"
#include "codeplug/gui/OptionsWindow.h"
#include "datafile/gui/RecoverDialog.h"
#include "radio/gui/DeviceDialog.h"
#include "radio/gui/FleetWindow.h"
#include "radio/gui/ReadDialog.h"
#include "radio/gui/TestModeDialog.h"
#include "radio/gui/WriteDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

const QString Opening = QStringLiteral("\u27E6");
const QString Closing = QStringLiteral("\u27E7");

// Translates every text of the catalogue into itself between marks, and nothing else.
class MarkingTranslator : public QTranslator {
public:
    bool loadCatalogue(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QXmlStreamReader xml(&file);
        QString context;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("source"))
                m_entries.insert(context + QLatin1Char('\n') + xml.readElementText());
        }
        return !xml.hasError() && !m_entries.isEmpty();
    }

    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        const QString text = QString::fromUtf8(source);
        // Qt's own texts (its standard buttons among them) are in Qt's catalogue.
        const bool qts = context[0] == 'Q' && context[1] >= 'A' && context[1] <= 'Z';
        if (!qts && !m_entries.contains(QString::fromUtf8(context) + QLatin1Char('\n') + text))
            return {};
        return Opening + text + Closing;
    }
    bool isEmpty() const override { return false; }

private:
    QSet<QString> m_entries;
};

// The lists whose items are the plan's own texts (written into the data file as they stand):
// data, not words of the program.
const QStringList DataLists = {"CboQT",   "Cbo2",   "CboSql",   "CboBATS", "CboTOT",
                               "CboTone", "CboBao", "CboVoice", "CboCOM",  "CboBand"};

class TranslationCatalogueTest : public FrameFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(translator.loadCatalogue(QStringLiteral(CATALOGUE_PATH)));
        QCoreApplication::installTranslator(&translator);
    }
    void TearDown() override {
        FrameFixture::TearDown();
        QCoreApplication::removeTranslator(&translator);
    }

    // The texts of a window and everything in it that carry no mark.
    QStringList unmarked(QWidget* window) {
        QStringList found;
        const auto check = [&](const QObject* where, const QString& what, const QString& text) {
            QString bare = text;
            bare.remove(QLatin1Char('&'));
            if (bare.trimmed().isEmpty() || text.contains(Opening))
                return;
            // Numbers and the like are no words.
            if (!bare.contains(QRegularExpression(QStringLiteral("[A-Za-z\\x{4E00}-\\x{9FFF}]"))))
                return;
            found << QStringLiteral("%1 %2: \"%3\"").arg(where->objectName(), what, text);
        };
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* widget : widgets) {
            if (widget->isWindow())
                check(widget, QStringLiteral("title"), widget->windowTitle());
            check(widget, QStringLiteral("tooltip"), widget->toolTip());
            if (auto* label = qobject_cast<QLabel*>(widget))
                check(label, QStringLiteral("label"), label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                check(button, QStringLiteral("button"), button->text());
            if (auto* box = qobject_cast<QGroupBox*>(widget))
                check(box, QStringLiteral("group"), box->title());
            if (auto* list = qobject_cast<QComboBox*>(widget);
                list && !DataLists.contains(list->objectName())) {
                for (int i = 0; i < list->count(); ++i)
                    check(list, QStringLiteral("item"), list->itemText(i));
            }
            if (auto* table = qobject_cast<QTableView*>(widget)) {
                for (int c = 0; c < table->model()->columnCount(); ++c)
                    check(table, QStringLiteral("header"),
                          table->model()->headerData(c, Qt::Horizontal).toString());
            }
            for (QAction* action : widget->actions()) {
                if (action->isSeparator())
                    continue;
                check(action, QStringLiteral("action"), action->text());
                if (action->toolTip() != action->text().remove(QLatin1Char('&')))
                    check(action, QStringLiteral("action tooltip"), action->toolTip());
            }
        }
        return found;
    }

    MarkingTranslator translator;
};

TEST_F(TranslationCatalogueTest, EveryTextOfEveryWindowIsInTheCatalogue) {
    start();
    action("MDIEditCH")->trigger();
    action("MDIEditOPT")->trigger();
    Session& plan = frame->session();
    const SerialDeviceSource noDevices = [] { return QList<SerialDevice>(); };
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.emplace_back(std::make_unique<AboutBox>(frame.get()));
    dialogs.emplace_back(std::make_unique<SplashScreen>(frame.get()));
    dialogs.emplace_back(std::make_unique<ModelWindow>(plan, frame.get()));
    dialogs.emplace_back(std::make_unique<ReadDialog>(plan, frame.get()));
    dialogs.emplace_back(std::make_unique<WriteDialog>(plan, frame.get()));
    dialogs.emplace_back(std::make_unique<TestModeDialog>(plan.settings(), frame.get()));
    dialogs.emplace_back(
        std::make_unique<DeviceDialog>(1, QStringLiteral("/dev/ttyUSB0"), noDevices, frame.get()));
    dialogs.emplace_back(
        std::make_unique<RecoverDialog>(QList<UnsavedPlan::FoundPlan>(), frame.get()));
    dialogs.emplace_back(
        std::make_unique<FleetWindow>(plan, noDevices, FleetWindow::SaveRead(), frame.get()));

    QStringList found = unmarked(frame.get());
    for (const auto& dialog : dialogs)
        found << unmarked(dialog.get());
    EXPECT_TRUE(found.isEmpty()) << found.size() << " texts outside the catalogue:\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

// The check itself: a text that does not go through the catalogue is found.
TEST_F(TranslationCatalogueTest, ATextOutsideTheCatalogueIsFound) {
    QWidget window;
    window.setObjectName(QStringLiteral("Probe"));
    auto* label = new QLabel(QStringLiteral("Not in any catalogue"), &window);
    label->setObjectName(QStringLiteral("ProbeLabel"));
    EXPECT_EQ(unmarked(&window), QStringList({"ProbeLabel label: \"Not in any catalogue\""}));
}

} // namespace
