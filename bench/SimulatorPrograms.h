#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <vector>

// Simulated radios as the programs they are (qelta70-radio-sim, SIM_PROGRAM), each on a
// pseudo-terminal linked into `folder`; ended with this object.
class SimulatorPrograms {
public:
    explicit SimulatorPrograms(const QString& folder) : m_folder(folder) {}
    ~SimulatorPrograms() {
        for (const auto& sim : m_sims) {
            sim->terminate();
            sim->waitForFinished(5000);
        }
    }
    SimulatorPrograms(const SimulatorPrograms&) = delete;
    SimulatorPrograms& operator=(const SimulatorPrograms&) = delete;

    // Starts one with these arguments; the path of its link.
    QString start(const QString& name, const QStringList& arguments) {
        auto sim = std::make_unique<QProcess>();
        const QString link = m_folder + QLatin1Char('/') + name;
        sim->start(QStringLiteral(SIM_PROGRAM), QStringList{"--link", link} + arguments);
        if (!sim->waitForReadyRead(5000))
            std::fprintf(stderr, "the simulated radio %s did not start\n", qPrintable(name));
        m_sims.push_back(std::move(sim));
        return link;
    }

private:
    QString m_folder;
    std::vector<std::unique_ptr<QProcess>> m_sims;
};
