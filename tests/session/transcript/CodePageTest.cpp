// The day's file and the command bar's files are GB18030; long ASCII runs skip the converter
// and the text must still come out as the converter's bytes, whatever surrounds the cuts.
#include "session/transcript/CodePage.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

namespace {

// The yardstick for the shortcut: the whole text goes through the converter, with no ASCII runs
// taken out.
QByteArray ConverterBytes(const QString& text) {
    return varno::ConvertedWhole(text);
}

QString Repeated(const QString& piece, int times) {
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct Case {
    const char* name;
    QString text;
};

class LegacyCodePage : public ::testing::TestWithParam<Case> {};

TEST_P(LegacyCodePage, GivesTheConvertersBytes) {
    const QString& text = GetParam().text;
    EXPECT_EQ(varno::ToLegacyCodePage(text), ConverterBytes(text));
}

// 38 ASCII characters, so each line alone is longer than the 32 of kLongRun.
const QString kHexLine = QStringLiteral("\r\nED 05 78 56 34 12 06 00 00 00 05 00 ");
// Exactly the length from which a run counts as long; the cases below also use its first 31
// characters. If that length changes in ToLegacyCodePage, this must follow, or the edge is no
// longer tested.
const QString kLongRun(32, u'A');
// The two halves of 😀. Alone each is invalid UTF-16, but the converter's output for it must still
// be matched, even where a cut falls right beside it.
const QChar kLoneLead(0xD83D);
const QChar kLoneTrail(0xDE00);

// The cases put cuts where they could change the bytes: at the start and end of the text, next to
// 0x80, the first character beyond ASCII, and beside lone surrogates.
INSTANTIATE_TEST_SUITE_P(
    Texts, LegacyCodePage,
    ::testing::Values(
        Case{"Empty", QString()}, Case{"HexLines", Repeated(kHexLine, 500)},
        Case{"AsciiControls", QString(QChar(0)) + QChar(0x1A) + QChar(0x7F) + kHexLine},
        Case{"JustAboveAscii", Repeated(kHexLine, 3) + QChar(0x80)},
        Case{"Latin1Letter", QStringLiteral("é") + kHexLine},
        Case{"HexWithOneDecodedLine", Repeated(kHexLine, 100) + QStringLiteral("\r\n终端心跳 ID=5")},
        Case{"FourByteCharacter", kHexLine + QStringLiteral("😀")},
        Case{"ShortAsciiRunsBetweenChinese", Repeated(QStringLiteral("\r\n终端心跳 ID=5 "), 300)},
        Case{"RunOfExactlyTheLongLength", QStringLiteral("终") + kLongRun + QStringLiteral("端")},
        Case{"RunOneShorter", QStringLiteral("终") + kLongRun.first(31) + QStringLiteral("端")},
        Case{"LoneLeadSurrogateBeforeALongRun", QStringLiteral("终") + kLoneLead + kLongRun},
        Case{"LoneTrailSurrogateAfterALongRun", kLongRun + kLoneTrail + QStringLiteral("终")},
        Case{"LoneLeadSurrogateAtTheEnd", kLongRun + QStringLiteral("终") + kLoneLead}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The converter itself (Qt's on Linux, the system's on Windows) against GB18030's own bytes.
TEST(LegacyCodePageBytes, ChineseTextIsGb18030) {
    // Each Chinese character takes two bytes, while ASCII stays as it is.
    EXPECT_EQ(varno::ToLegacyCodePage(QStringLiteral("终端心跳 ID=5")),
              QByteArray("\xD6\xD5\xB6\xCB\xD0\xC4\xCC\xF8 ID=5"));
    EXPECT_EQ(varno::FromLegacyCodePage(QByteArray("\xD6\xD5\xB6\xCB ID")), QStringLiteral("终端 ID"));
}

TEST(LegacyCodePageBytes, FourByteSequencesAreGb18030) {
    if (!varno::LegacyCodePageComplete())
        GTEST_SKIP() << "the system converts only GBK, GB18030's two-byte part (Wine)";
    // Four bytes for the emoji, then two each for é and €.
    EXPECT_EQ(varno::ToLegacyCodePage(QStringLiteral("😀é€")), QByteArray("\x94\x39\xFC\x36\xA8\xA6\xA2\xE3"));
    // 81 30 81 30 is the first four-byte sequence and stands for U+0080.
    EXPECT_EQ(varno::FromLegacyCodePage(QByteArray("\x94\x39\xFC\x36\x81\x30\x81\x30")),
              QStringLiteral("😀") + QChar(0x80));
}

// Runs of every length around the cut-over, with paired and lone surrogates anywhere.
TEST(LegacyCodePageMixed, GivesTheConvertersBytesForAnyMix) {
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 random(20261216);
    const QString pieces[] = {QStringLiteral("终端"), QString(kLoneLead), QString(kLoneTrail),
                              QStringLiteral("😀"), QString(QChar(0x80))};
    for (int round = 0; round < 500; ++round) {
        QString text;
        while (text.size() < 400) {
            const auto digit = static_cast<char16_t>(u'0' + random() % 10);
            // Runs of 0 to 69 digits fall on both sides of 32. Neighbouring runs may join into
            // longer ones, and a lone lead followed by a lone trail becomes a pair.
            if (random() % 2)
                text += QString(static_cast<qsizetype>(random() % 70), QChar(digit));
            else
                text += pieces[random() % std::size(pieces)];
        }
        ASSERT_EQ(varno::ToLegacyCodePage(text), ConverterBytes(text)) << "round " << round;
    }
}

} // namespace
