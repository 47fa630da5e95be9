// The day's file's encoding on its thread: one 32 K-character piece of log text into
// GB18030, by the converter alone and as written (text of nothing but ASCII passed
// through), for a flood's hex lines, for decoded lines and for the two mixed.
#include "session/transcript/CodePage.h"

#include <QStringEncoder>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kPieceCharacters = 32 * 1024;

const QString kHexLine = QStringLiteral("\r\nED 05 78 56 34 12 06 00 00 00 05 00 00 00 00 00 00 01 00 00 "
                                        "00 00 00 00 00 00 00 00 00 00 00 00 ");
const QString kDecodedLine = QStringLiteral("\r\n终端心跳：一级终端 ID=0005，二级终端 ID=0017，信号强度 -67");

QString Piece(int hexLines, int decodedLines) {
    QString text;
    while (text.size() < kPieceCharacters) {
        for (int i = 0; i < hexLines; ++i)
            text += kHexLine;
        for (int i = 0; i < decodedLines; ++i)
            text += kDecodedLine;
    }
    return text;
}

void Converter(benchmark::State& state, int hexLines, int decodedLines) {
    const QString text = Piece(hexLines, decodedLines);
    for (auto _ : state) {
        QStringEncoder encoder("GB18030");
        QByteArray bytes = encoder.encode(text);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * text.size());
}

void AsciiPassedThrough(benchmark::State& state, int hexLines, int decodedLines) {
    const QString text = Piece(hexLines, decodedLines);
    for (auto _ : state)
        benchmark::DoNotOptimize(varno::ToLegacyCodePage(text));
    state.SetItemsProcessed(state.iterations() * text.size());
}

BENCHMARK_CAPTURE(Converter, HexLines, 1, 0);
BENCHMARK_CAPTURE(AsciiPassedThrough, HexLines, 1, 0);
BENCHMARK_CAPTURE(Converter, DecodedLines, 0, 1);
BENCHMARK_CAPTURE(AsciiPassedThrough, DecodedLines, 0, 1);
BENCHMARK_CAPTURE(Converter, HexAndDecoded, 1, 1);
BENCHMARK_CAPTURE(AsciiPassedThrough, HexAndDecoded, 1, 1);

} // namespace
