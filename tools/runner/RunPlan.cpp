#include "RunPlan.h"

#include "OutputFiles.h"

#include "session/OutputFile.h"
#include "session/transcript/LogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace varno::runner {

namespace {

// "127.0.0.1:3101" → "127.0.0.1-3101", "/dev/ttyUSB0" → "dev-ttyUSB0", "\\.\COM12" → "COM12".
QString FileNameOf(const QString& target) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._]+"));
    QString name = target;
    name.replace(unsafe, QStringLiteral("-"));
    while (name.startsWith(u'-') || name.startsWith(u'.'))
        name.remove(0, 1);
    return name;
}

// run.pcapng → run-127.0.0.1-3101.pcapng, as for any file written once per target.
QString FileFor(const QString& file, const QString& target) {
    const QFileInfo info(file);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    return info.dir().filePath(info.completeBaseName() + u'-' + FileNameOf(target) + suffix);
}

} // namespace

std::vector<TargetSetup> PlanTargets(const RunOptions& options) {
    const QString logDir = options.logDir.isEmpty()
                               ? varno::LogFolderPath(QString::fromUtf16(varno::kLogFolderName))
                               : options.logDir;
    const bool several = options.targets.size() > 1;
    std::vector<TargetSetup> setups;
    for (const TargetAddress& target : options.targets) {
        TargetSetup setup;
        setup.name = target.name;
        setup.udpHost = target.udpHost.isEmpty() ? QString() : target.address.toString();
        setup.udpPort = target.udpPort;
        setup.serialDevice = target.serialDevice;
        setup.localPort = options.localPort;
        setup.logDir = several ? QDir(logDir).filePath(FileNameOf(target.name)) : logDir;
        if (!options.pcapFile.isEmpty())
            setup.pcapFile = several ? FileFor(options.pcapFile, target.name) : options.pcapFile;
        if (!options.recordFile.isEmpty())
            setup.recordFile = several ? FileFor(options.recordFile, target.name) : options.recordFile;
        setup.dut = target.dut.isEmpty() ? options.dut : target.dut;
        setup.slot = target.slot;
        setup.retryNever = options.retryNever;
        setup.replayFile = target.replayFile;
        setup.prefix = several ? QStringLiteral("[%1] ").arg(target.name) : QString();
        setups.push_back(setup);
    }
    return setups;
}

QStringList PrepareOutputs(const RunOptions& options, const std::vector<TargetSetup>& setups) {
    QStringList errors;
    auto checkFile = [&errors](const QString& file) {
        if (file.isEmpty())
            return;
        if (const QString why = varno::WhyOutputNotWritable(file); !why.isEmpty())
            errors << QStringLiteral("cannot write %1: %2").arg(file, why);
    };
    auto makeFolder = [&errors](const QString& folder) {
        if (const QString why = PrepareFolder(folder); !why.isEmpty())
            errors << QStringLiteral("cannot write the day's log into %1: %2").arg(folder, why);
    };
    checkFile(options.junitFile);
    checkFile(options.htmlFile);
    const QString logDir = options.logDir.isEmpty()
                               ? varno::LogFolderPath(QString::fromUtf16(varno::kLogFolderName))
                               : options.logDir;
    makeFolder(logDir);
    for (const TargetSetup& setup : setups) {
        checkFile(setup.pcapFile);
        checkFile(setup.recordFile);
        if (setup.logDir != logDir && errors.isEmpty())
            makeFolder(setup.logDir);
    }
    return errors;
}

} // namespace varno::runner
