#include "Script.h"

#include "GatewayPage.h"

#include "protocol/DownlinkFrame.h"
#include "protocol/gateway/GatewayControlIds.h"

namespace varno::runner {

namespace {

// A command-bar row takes fewer bytes than this.
constexpr std::size_t kRowByteLimit = 1024;
constexpr int kLongestWaitMs = 24 * 60 * 60 * 1000;

const QStringList kTerminalPages = {QStringLiteral("terminal1"), QStringLiteral("terminal2"),
                                    QStringLiteral("router")};

std::optional<int> Milliseconds(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > kLongestWaitMs)
        return std::nullopt;
    return value;
}

class Parser {
public:
    Script Run(const QString& text) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            ParseLine(i + 1, lines[i]);
        return std::move(m_script);
    }

private:
    void Fail(int line, const QString& why) {
        m_script.errors << QStringLiteral("line %1: %2").arg(line).arg(why);
    }

    void ParseLine(int number, QString text) {
        text = text.trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            return;
        Step step;
        step.line = number;
        step.source = text;
        const qsizetype blank = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString verb = text.left(blank < 0 ? text.size() : blank);
        const QString rest = blank < 0 ? QString() : text.mid(blank).trimmed();
        bool ok = false;
        if (verb == QLatin1String("press"))
            ok = ParsePress(step, rest);
        else if (verb == QLatin1String("send-hex"))
            ok = ParseSendHex(step, rest);
        else if (verb == QLatin1String("expect"))
            ok = ParseExpect(step, rest);
        else if (verb == QLatin1String("wait"))
            ok = ParseWait(step, rest);
        else
            Fail(number, QStringLiteral("unknown step \"%1\" (press, send-hex, expect, wait)").arg(verb));
        if (ok)
            m_script.steps.push_back(std::move(step));
    }

    bool ParsePress(Step& step, const QString& rest) {
        step.kind = Step::Kind::Press;
        const QStringList words = rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.size() < 2) {
            Fail(step.line, QStringLiteral("press needs a page and a button"));
            return false;
        }
        if (kTerminalPages.contains(words[0])) {
            Fail(step.line, QStringLiteral("page %1 is not supported yet").arg(words[0]));
            return false;
        }
        if (words[0] != QLatin1String("gateway")) {
            Fail(step.line,
                 QStringLiteral("unknown page \"%1\" (gateway, terminal1, terminal2, router)").arg(words[0]));
            return false;
        }
        const std::optional<int> button = GatewayPage::FindButton(words[1].toStdString());
        if (!button) {
            Fail(step.line, QStringLiteral("the gateway page has no command button \"%1\"").arg(words[1]));
            return false;
        }
        if (GatewayPage::ServiceModeOnly(*button)) {
            Fail(step.line, QStringLiteral("button %1 is shown in service mode only").arg(*button));
            return false;
        }
        step.button = *button;
        bool ok = true;
        for (const QString& word : words.mid(2)) {
            const qsizetype equals = word.indexOf(QLatin1Char('='));
            bool numeric = false;
            const int field = word.left(equals).toInt(&numeric);
            if (equals < 0 || !numeric) {
                Fail(step.line, QStringLiteral("\"%1\" is not FIELD-ID=TEXT").arg(word));
                ok = false;
                continue;
            }
            const std::u32string value = word.mid(equals + 1).toStdU32String();
            if (const auto why = GatewayPage::CheckField(field, value)) {
                Fail(step.line, QString::fromStdString(*why));
                ok = false;
                continue;
            }
            step.fields.emplace_back(field, value);
        }
        if (ok)
            ok = CheckServiceMode(step);
        return ok;
    }

    // The fields keep their texts from press to press, so the check follows them too.
    bool CheckServiceMode(const Step& step) {
        for (const auto& [field, text] : step.fields)
            m_page.Type(field, text);
        if (step.button != gateway::ids::kSetTime || !m_page.HoldsAccessCode())
            return true;
        Fail(step.line,
             QStringLiteral("the time boxes hold the access code: service mode is not offered here"));
        return false;
    }

    bool ParseSendHex(Step& step, const QString& rest) {
        step.kind = Step::Kind::SendHex;
        const HexParse parsed = HexToBytesKeepTail(rest.toStdU32String());
        if (rest.isEmpty() || !parsed.valid() || parsed.count >= kRowByteLimit) {
            Fail(step.line, QStringLiteral("send-hex needs hex bytes, fewer than %1").arg(kRowByteLimit));
            return false;
        }
        step.bytes = parsed.bytes;
        step.hexText = rest;
        return true;
    }

    bool ParseExpect(Step& step, const QString& rest) {
        step.kind = Step::Kind::Expect;
        QString pattern = rest;
        static const QRegularExpression within(QStringLiteral("\\s+within\\s+(\\S+)$"));
        if (const QRegularExpressionMatch m = within.match(rest); m.hasMatch()) {
            const std::optional<int> ms = Milliseconds(m.captured(1));
            if (!ms) {
                Fail(step.line, QStringLiteral("within needs milliseconds"));
                return false;
            }
            step.withinMs = *ms;
            pattern = rest.left(m.capturedStart());
        }
        step.pattern = QRegularExpression(pattern);
        if (pattern.isEmpty() || !step.pattern.isValid()) {
            Fail(step.line,
                 QStringLiteral("expect needs a regular expression: %1")
                     .arg(pattern.isEmpty() ? QStringLiteral("none given") : step.pattern.errorString()));
            return false;
        }
        return true;
    }

    bool ParseWait(Step& step, const QString& rest) {
        step.kind = Step::Kind::Wait;
        const std::optional<int> ms = Milliseconds(rest);
        if (!ms) {
            Fail(step.line, QStringLiteral("wait needs milliseconds"));
            return false;
        }
        step.waitMs = *ms;
        return true;
    }

    Script m_script;
    GatewayPage m_page;
};

} // namespace

Script ParseScript(const QString& text) {
    return Parser().Run(text);
}

} // namespace varno::runner
