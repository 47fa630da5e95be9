/*
 * Checks how the settings readers treat stored texts, using ini files in temporary folders so that
 * no real settings are touched. The parameterised test writes one text under a key, reads it back
 * through ReadBack, and then compares what IgnoredSettings reports for the same settings. Two
 * single tests cover settings with nothing stored and a value far too long for a log line.
 */
#include "app/StoredSettings.h"
#include "app/NumberSettings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One stored value: whether it is ignored (named in the log), and what is read from it.
struct Case {
    const char* key;
    const char* stored;
    bool ignored;
    const char* read; // as the box or tick shows it; "" for the start-up address
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case; a
// failing row is then printed as link/localPort=-5.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.key << '=' << c.stored;
}

// Picks the reader by key and turns its result into text. A key matched by none of the tests is
// read as kShowTime, so a table row with a new key needs a branch of its own here.
QString ReadBack(const QSettings& settings, const QString& key) {
    using namespace varno::settings;
    if (key == QLatin1String(kLocalPort.key))
        return QString::number(varno::ReadNumberSetting(settings, kLocalPort));
    if (key == QLatin1String(kRemotePort.key))
        return QString::number(varno::ReadNumberSetting(settings, kRemotePort));
    if (key == QLatin1String(kRemoteAddress))
        return varno::ReadRemoteAddressSetting(settings).value_or(QString());
    if (key == QLatin1String(kSerialAutoReconnect.key))
        return varno::ReadFlagSetting(settings, kSerialAutoReconnect) ? QStringLiteral("true")
                                                                      : QStringLiteral("false");
    return varno::ReadFlagSetting(settings, kShowTime) ? QStringLiteral("true") : QStringLiteral("false");
}

class StoredSettingsTest : public ::testing::TestWithParam<Case> {
protected:
    // Declared before m_settings, whose initialiser needs its path; being destroyed last, it also
    // still exists when QSettings writes its pending changes.
    QTemporaryDir m_dir;
    QSettings m_settings{m_dir.filePath(QStringLiteral("varno.conf")), QSettings::IniFormat};
};

TEST_P(StoredSettingsTest, UnusableValuesAreIgnoredAndNamed) {
    const Case& c = GetParam();
    const QString key = QLatin1String(c.key);
    m_settings.setValue(key, QString::fromUtf8(c.stored));
    EXPECT_EQ(ReadBack(m_settings, key), QString::fromUtf8(c.read));
    const QStringList lines = varno::IgnoredSettings(m_settings);
    // Stops the test on a mismatch, because lines.first() below needs a line to be there.
    ASSERT_EQ(lines.size(), c.ignored ? 1 : 0) << lines.join(u'\n').toStdString();
    if (!c.ignored)
        return;
    EXPECT_TRUE(
        lines.first().startsWith(QStringLiteral("设置 %1=%2 无效").arg(key, QString::fromUtf8(c.stored))))
        << lines.first().toStdString();
}

// The rows sit on the edges of each rule: port 65535 is kept while 0 and 65536 fall back to 3100,
// an empty port is reported but an empty address is not, and a flag takes 1 or TRUE but not 2 or
// yes.
INSTANTIATE_TEST_SUITE_P(
    Links, StoredSettingsTest,
    ::testing::Values(
        Case{"link/localPort", "4002", false, "4002"}, Case{"link/localPort", "-5", true, "3100"},
        Case{"link/localPort", "0", true, "3100"}, Case{"link/localPort", "65536", true, "3100"},
        Case{"link/localPort", "31 00", true, "3100"}, Case{"link/localPort", "", true, "3100"},
        Case{"link/remotePort", "65535", false, "65535"}, Case{"link/remotePort", "99999", true, "3100"},
        Case{"link/remotePort", "port", true, "3100"},
        Case{"link/remoteAddress", "127.0.0.9", false, "127.0.0.9"},
        Case{"link/remoteAddress", "", false, ""}, Case{"link/remoteAddress", "999.999.1.1", true, ""},
        Case{"link/remoteAddress", "127.1", true, ""}, Case{"link/remoteAddress", "gateway.local", true, ""},
        Case{"link/remoteAddress", "1.2.3", true, ""},
        Case{"link/serialAutoReconnect", "true", false, "true"},
        Case{"link/serialAutoReconnect", "false", false, "false"},
        Case{"link/serialAutoReconnect", "1", false, "true"},
        Case{"link/serialAutoReconnect", "maybe", true, "false"},
        Case{"link/serialAutoReconnect", "yes", true, "false"},
        Case{"link/serialAutoReconnect", "2", true, "false"}, Case{"display/showTime", "TRUE", false, "true"},
        Case{"display/showTime", "on", true, "false"}));

TEST(StoredSettings, NothingStoredIsTheDefaultWithoutALine) {
    QTemporaryDir dir;
    const QSettings settings(dir.filePath(QStringLiteral("varno.conf")), QSettings::IniFormat);
    EXPECT_EQ(varno::ReadNumberSetting(settings, varno::settings::kLocalPort), 3100);
    EXPECT_FALSE(varno::ReadFlagSetting(settings, varno::settings::kSerialAutoReconnect));
    // No stored address reads as an empty optional, not as an address with empty text.
    EXPECT_FALSE(varno::ReadRemoteAddressSetting(settings));
    EXPECT_TRUE(varno::IgnoredSettings(settings).isEmpty());
}

// A hostile file's long value is shown only as far as it tells what it was.
TEST(StoredSettings, ALongValueIsShortenedInItsLine) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("varno.conf")), QSettings::IniFormat);
    settings.setValue(QLatin1String(varno::settings::kRemoteAddress), QString(100000, u'9'));
    const QStringList lines = varno::IgnoredSettings(settings);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_LT(lines.first().size(), 200);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("…")));
}

} // namespace
