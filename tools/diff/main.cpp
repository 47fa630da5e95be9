// varno-diff: two records (captures or day's files) decoded by the console and compared line by
// line, what always differs masked.
#include "DecodedRecord.h"
#include "LineDiff.h"

#include <QCoreApplication>

#include <cstdio>

using namespace varno::diff;

namespace {

constexpr int kEqual = 0;
constexpr int kDifferent = 1;
constexpr int kError = 2;

const char* kUsage =
    "Usage: varno-diff [--mask REGEX]... A B\n"
    "Decodes two records (pcapng/pcap captures or day's files) as the console replays them and\n"
    "compares their lines in unified form. The frames' time codes (T=... and their bytes) are\n"
    "masked; each --mask masks what its expression matches as well.\n"
    "Exit status: 0 equal, 1 different, 2 error.\n";

void Complain(const QString& text) {
    std::fputs(("varno-diff: " + text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList files;
    QList<QRegularExpression> masks;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return kEqual;
        }
        if (argument == QLatin1String("--mask")) {
            if (++i >= arguments.size()) {
                Complain(QStringLiteral("--mask needs an expression"));
                return kError;
            }
            QRegularExpression mask(arguments[i]);
            if (!mask.isValid()) {
                Complain(QStringLiteral("--mask \"%1\": %2").arg(arguments[i], mask.errorString()));
                return kError;
            }
            masks << mask;
            continue;
        }
        files << argument;
    }
    if (files.size() != 2) {
        std::fputs(kUsage, stderr);
        return kError;
    }
    DecodedRecord records[2];
    for (int i = 0; i < 2; ++i) {
        QString error;
        if (!DecodeRecord(files[i], masks, &records[i], &error)) {
            Complain(QStringLiteral("cannot read %1: %2").arg(files[i], error));
            return kError;
        }
        for (const QString& notice : records[i].notices)
            Complain(notice);
    }
    const std::vector<DiffLine> edit = EditScript(records[0].masked, records[1].masked);
    const std::string hunks = UnifiedHunks(edit, records[0].shown, records[1].shown);
    if (hunks.empty())
        return kEqual;
    Print("--- " + files[0].toStdString() + "\n+++ " + files[1].toStdString() + "\n" + hunks);
    return kDifferent;
}
