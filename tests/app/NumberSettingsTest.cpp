/*
 * Checks how whole-number settings are read: a stored value counts only if it is a number within
 * its setting's range, otherwise the default applies. ReadNumberSetting gives the value, and
 * IgnoredNumberSettings separately lists a notice for each stored value that was passed over, so
 * the tests compare the two on the same file.
 */
#include "app/NumberSettings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using varno::settings::kScrollbackLines;

struct Case {
    const char* stored;
    qint64 read;
    bool ignored;
};

class NumberSettingsTest : public ::testing::TestWithParam<Case> {
protected:
    QTemporaryDir m_dir;
    QSettings m_settings{m_dir.filePath(QStringLiteral("varno.conf")), QSettings::IniFormat};
};

TEST_P(NumberSettingsTest, WholeNumbersInRangeOnly) {
    const Case& c = GetParam();
    m_settings.setValue(QLatin1String(kScrollbackLines.key), QString::fromUtf8(c.stored));
    EXPECT_EQ(varno::ReadNumberSetting(m_settings, kScrollbackLines), c.read);
    const QStringList notices = varno::IgnoredNumberSettings(m_settings);
    // This is an ASSERT because the lines below take the first notice, which an empty list does
    // not have.
    ASSERT_EQ(notices.size(), c.ignored ? 1 : 0);
    if (c.ignored) {
        const QString expected =
            QStringLiteral("display/scrollbackLines=%1").arg(QString::fromUtf8(c.stored));
        EXPECT_TRUE(notices.first().contains(expected)) << notices.first().toStdString();
        EXPECT_TRUE(notices.first().contains(QStringLiteral("100000")));
    }
}

// Both ends of the range, 1 and 50000000, are accepted, and spaces around a number do no harm. 1e5
// reads as 100000 only because that is the default; the notice shows it was refused. An empty
// stored value is refused with a notice too, unlike a missing key. The row of twenty nines does
// not fit into 64 bits.
INSTANTIATE_TEST_SUITE_P(ScrollbackLines, NumberSettingsTest,
                         ::testing::Values(Case{"500", 500, false}, Case{" 2000 ", 2000, false},
                                           Case{"1", 1, false}, Case{"50000000", 50'000'000, false},
                                           Case{"1e5", 100'000, true}, Case{"-5", 100'000, true},
                                           Case{"0", 100'000, true}, Case{"12.5", 100'000, true},
                                           Case{"many", 100'000, true}, Case{"", 100'000, true},
                                           Case{"50000001", 100'000, true},
                                           Case{"99999999999999999999", 100'000, true}));

TEST(NumberSettings, NothingStoredIsTheDefaultWithoutNotice) {
    QTemporaryDir dir;
    const QSettings settings(dir.filePath(QStringLiteral("varno.conf")), QSettings::IniFormat);
    // The byte limits are given in MiB: 48 shifted left by 20 bits is 50331648.
    EXPECT_EQ(varno::ReadNumberSetting(settings, varno::settings::kReceiveQueueBytes), 48LL << 20);
    EXPECT_EQ(varno::ReadNumberSetting(settings, varno::settings::kScrollbackBytes), 64LL << 20);
    EXPECT_TRUE(varno::IgnoredNumberSettings(settings).isEmpty());
}

TEST(NumberSettings, EveryIgnoredValueIsNamed) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("varno.conf")), QSettings::IniFormat);
    settings.setValue(QLatin1String(varno::settings::kScrollbackBytes.key), QStringLiteral("1G"));
    // 1024 is a whole number and still ignored, unlike 1G, which is not a number at all. The
    // checks below also fix the order of the notices, which is not the alphabetical order of the
    // keys reversed by chance but display before receive.
    settings.setValue(QLatin1String(varno::settings::kReceiveQueueBytes.key), QStringLiteral("1024"));
    const QStringList notices = varno::IgnoredNumberSettings(settings);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices.at(0).contains(QStringLiteral("display/scrollbackBytes=1G")));
    EXPECT_TRUE(notices.at(1).contains(QStringLiteral("receive/queueLimitBytes=1024")));
}

} // namespace
