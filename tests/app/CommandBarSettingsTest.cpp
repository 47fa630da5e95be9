/*
 * Checks what the command bar writes to its settings and reads back: rows, auto-reply rules, the
 * reply rate and the log folder. Each test works on an INI file in its own temporary folder,
 * filled either by StoreCommandBar or by setting raw keys as an existing file would hold them.
 * StoredCommandBar then reads everything in one call, and a test looks at the part it is about.
 */
#include "app/CommandBarSettings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using varno::commandbar::RowState;

class CommandBarSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    // Declared after m_dir because its path comes from it. Members are destroyed in reverse order,
    // so the settings write their last changes before the folder is removed.
    QSettings m_settings{m_dir.filePath(QStringLiteral("varno.conf")), QSettings::IniFormat};
};

// What a close keeps comes back at the next start as it was, the rules' ticks aside.
TEST_F(CommandBarSettingsTest, WhatACloseKeepsComesBack) {
    RowState timed{"59 02 00 04 01 08 47", "50", "时间", true, true};
    timed.inSequence = true;
    timed.delay = "20";
    const RowState text{"AB", "1000", "", false, false};
    AutoReplyRule rule;
    rule.match = AutoReplyRule::Match::Hex;
    rule.pattern = QStringLiteral("ED ?? 01");
    rule.replyRow = 2;
    rule.delayMs = 30;
    rule.enabled = true;
    varno::commandbar::StoreCommandBar(m_settings, {{{timed, text}, true}, {rule}});

    const CommandBarStart start = varno::commandbar::StoredCommandBar(m_settings);
    ASSERT_TRUE(start.kept);
    EXPECT_TRUE(start.kept->unsaved);
    EXPECT_EQ(start.kept->rows, (std::vector<RowState>{timed, text}));
    EXPECT_FALSE(start.oldTicks);
    ASSERT_EQ(start.autoReplies.size(), 1u);
    EXPECT_EQ(start.autoReplies[0].match, AutoReplyRule::Match::Hex);
    EXPECT_EQ(start.autoReplies[0].pattern, rule.pattern);
    EXPECT_EQ(start.autoReplies[0].replyRow, 2);
    EXPECT_EQ(start.autoReplies[0].delayMs, 30);
    EXPECT_FALSE(start.autoReplies[0].enabled); // off at every start
    // QSettings numbers array entries from 1, so the first rule is under rules/1. The match is
    // kept as a word, not as the enum's number.
    EXPECT_EQ(m_settings.value(QStringLiteral("autoReply/rules/1/match")).toString(), QStringLiteral("hex"));
}

// An older console kept ticks by row number; a close in the new form removes them.
TEST_F(CommandBarSettingsTest, TicksKeptByRowNumberAreTakenOnceThenReplaced) {
    m_settings.setValue(QStringLiteral("commandbar/hex/1"), true);
    m_settings.setValue(QStringLiteral("commandbar/timed/0"), true);
    m_settings.setValue(QStringLiteral("commandbar/hex/x"), true); // no row of the file
    const CommandBarStart start = varno::commandbar::StoredCommandBar(m_settings);
    EXPECT_FALSE(start.kept);
    ASSERT_TRUE(start.oldTicks);
    // Row numbers in the old keys count from 0: hex/1 ticks the second row and fills the first
    // with false, while timed/0 alone gives a list of one. The key ending in x adds nothing.
    EXPECT_EQ(start.oldTicks->hex, (std::vector<bool>{false, true}));
    EXPECT_EQ(start.oldTicks->timed, (std::vector<bool>{true}));
    // The tick lists are shorter than the three rows; a row beyond their end, such as the third,
    // stays unticked.
    const auto kept = varno::commandbar::KeptFromOldTicks({RowState{"01"}, RowState{"02"}, RowState{"03"}},
                                                          *start.oldTicks);
    EXPECT_FALSE(kept.unsaved);
    EXPECT_EQ(kept.rows[0].hex, false);
    EXPECT_EQ(kept.rows[0].timed, true);
    EXPECT_EQ(kept.rows[1].hex, true);
    EXPECT_EQ(kept.rows[2].hex, false);

    varno::commandbar::StoreCommandBar(m_settings, {kept, {}});
    EXPECT_FALSE(m_settings.contains(QStringLiteral("commandbar/hex/1")));
    EXPECT_FALSE(varno::commandbar::StoredCommandBar(m_settings).oldTicks);
}

struct PerSecondCase {
    const char* stored;
    int read;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class AutoReplyRate : public CommandBarSettingsTest, public ::testing::WithParamInterface<PerSecondCase> {};

TEST_P(AutoReplyRate, WithinItsBoundsOrTheDefault) {
    // An empty case stores nothing at all, which tests the default for a missing key.
    if (*GetParam().stored)
        m_settings.setValue(QStringLiteral("autoReply/perSecond"), QString::fromUtf8(GetParam().stored));
    EXPECT_EQ(varno::commandbar::StoredCommandBar(m_settings).autoRepliesPerSecond, GetParam().read);
}

// Values out of bounds are not moved to the nearest bound: 1000 is still taken, but 1001 gives 20,
// as do 0 and a word.
INSTANTIATE_TEST_SUITE_P(Settings, AutoReplyRate,
                         ::testing::Values(PerSecondCase{"", 20}, PerSecondCase{"5", 5},
                                           PerSecondCase{"1000", 1000}, PerSecondCase{"0", 20},
                                           PerSecondCase{"1001", 20}, PerSecondCase{"fast", 20}));

TEST_F(CommandBarSettingsTest, ParamFileFolderFollowsTheLogFolder) {
    EXPECT_EQ(varno::commandbar::StoredCommandBar(m_settings).logFolder, QStringLiteral("log"));
    m_settings.setValue(QStringLiteral("files/logFolder"), QStringLiteral(" bench//logs/ "));
    // The stored folder is trimmed and its path tidied: the outer spaces, the doubled slash and
    // the one at the end all go.
    EXPECT_EQ(varno::commandbar::StoredCommandBar(m_settings).logFolder, QStringLiteral("bench/logs"));
}

} // namespace
