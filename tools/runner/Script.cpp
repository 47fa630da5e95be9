#include "Script.h"

#include "CheckSteps.h"
#include "protocol/page/TypedPage.h"
#include "RetrySteps.h"
#include "ScriptFile.h"
#include "ScriptSource.h"
#include "session/transcript/ShownText.h"

#include "protocol/CommandPages.h"
#include "protocol/automation/ReplyTemplate.h"
#include "protocol/page/ControlNumbers.h"
#include "protocol/page/ScriptNames.h"

#include "protocol/DownlinkFrame.h"
#include "protocol/commandbar/CommandBarRows.h"
#include "protocol/gateway/GatewayControlKeys.h"

#include <map>

namespace varno::runner {

namespace {

// Words of a press: blanks separate them except inside double quotes; \n is a line break,
// \" a quote and \\ a backslash. Nothing when a quote is left open.
std::optional<QStringList> SplitPressWords(const QString& text) {
    // For example, the text gateway Send 12="a b\n" gives three words: gateway, Send and 12=a b
    // with a line break at its end.
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Escapes count outside quotes too. A backslash before any other character, or at the very
        // end, falls through and stays in the word.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == QLatin1Char('n') || next == QLatin1Char('"') || next == QLatin1Char('\\')) {
                word += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
                inWord = true;
                ++i;
                continue;
            }
        }
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            // Opening a quote already starts a word, so "" gives an empty word instead of
            // vanishing.
            inWord = true;
            continue;
        }
        if (c.isSpace() && !quoted) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    // The last word has no blank behind it to close it, so it is added after the loop.
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

class Parser {
public:
    explicit Parser(int busyWaitMs) : m_busyWaitMs(busyWaitMs) {}

    Script Run(const ExpandedScript& expanded) {
        m_script.errors = expanded.errors;
        m_script.steps.reserve(expanded.lines.size()); // no second copy while the steps grow
        for (const SourceLine& line : expanded.lines)
            ParseLine(line);
        PairRetryBlocks(m_script.steps);
        return std::move(m_script);
    }

private:
    void Fail(const Step& step, const QString& why) {
        m_script.errors << QStringLiteral("%1: %2").arg(step.where, why);
    }

    void ParseLine(const SourceLine& line) {
        const QString& text = line.text;
        Step step;
        step.line = line.line;
        step.where = line.Where();
        step.pass = line.pass;
        step.source = EscapeControls(text);
        const auto [verb, rest] = VerbAndRest(text);
        const bool checking = verb == QLatin1String("expect") || verb == QLatin1String("expect-not") ||
                              verb == QLatin1String("check") || verb == QLatin1String("measure");
        if (!checking && !VariableReferences(text).empty()) {
            Fail(step, QStringLiteral(
                           "a captured value can be used in expect, expect-not, check and measure only"));
            return;
        }
        bool ok = false;
        if (verb == QLatin1String("press"))
            ok = ParsePress(step, rest);
        else if (verb == QLatin1String("send-hex"))
            ok = ParseSendHex(step, rest);
        else if (verb == QLatin1String("wait"))
            ok = ParseWait(step, rest);
        else if (verb == QLatin1String("auto-reply"))
            ok = Took(step, ParseAutoReply(step, rest));
        else if (verb == QLatin1String("busy-wait"))
            ParseBusyWait(step, rest);
        else if (verb == QLatin1String("retry") || verb == QLatin1String("end"))
            ok = Took(step, ParseRetryStep(step, verb, rest));
        else if (verb == QLatin1String("expect-answer"))
            ok = ParseExpectAnswer(step, rest);
        else if (const std::optional<QString> why = m_checks.Parse(step, verb, rest))
            Fail(step, why->isEmpty()
                           ? QStringLiteral(
                                 "unknown step \"%1\" (press, send-hex, expect, expect-not, expect-answer, "
                                 "check, measure, wait, timeout, busy-wait, set, repeat, retry, end, "
                                 "include, auto-reply)")
                                 .arg(verb)
                           : *why);
        else
            ok = step.kind != Step::Kind::Timeout;
        if (ok)
            m_script.steps.push_back(std::move(step));
    }

    bool Took(const Step& step, const std::optional<QString>& why) {
        if (why)
            Fail(step, *why);
        return !why;
    }

    bool ParsePress(Step& step, const QString& rest) {
        step.kind = Step::Kind::Press;
        const std::optional<QStringList> split = SplitPressWords(rest);
        if (!split) {
            Fail(step, QStringLiteral("a quoted text is not closed"));
            return false;
        }
        const QStringList& words = *split;
        if (words.size() < 2) {
            Fail(step, QStringLiteral("press needs a page and a button"));
            return false;
        }
        std::vector<std::pair<std::string, std::string>> fields; // id or label, text
        bool ok = true;
        for (const QString& word : words.mid(2)) {
            const qsizetype equals = word.indexOf(QLatin1Char('='));
            if (equals <= 0) {
                Fail(step, QStringLiteral("\"%1\" is not FIELD-ID=TEXT or LABEL=TEXT").arg(word));
                ok = false;
                continue;
            }
            fields.emplace_back(word.left(equals).toStdString(), word.mid(equals + 1).toStdString());
        }
        if (!ok)
            return false;
        if (const page::PageTable* table = varno::FindCommandPage(words[0].toStdString()))
            return ParsePagePress(step, *table, words[1].toStdString(), fields);
        Fail(step,
             QStringLiteral("unknown page \"%1\" (gateway, terminal1, terminal2, router)").arg(words[0]));
        return false;
    }

    // The press is played on the page's fields as they stand after the steps before it.
    bool ParsePagePress(Step& step, const page::PageTable& table, const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& fields) {
        const page::ButtonLookup found = page::FindButton(table, name);
        if (!found.button) {
            Fail(step, QString::fromStdString(found.error));
            return false;
        }
        const page::ButtonSpec& button = *found.button;
        if (table.ServiceModeOnly(button.key)) {
            Fail(step,
                 QStringLiteral("button %1 is shown in service mode only").arg(page::NumberOf(button.key)));
            return false;
        }
        step.page = &table;
        step.button = button.key;
        step.gateWaitMs = m_busyWaitMs;
        step.sends = button.sends();
        page::TypedPage& page = m_pages.try_emplace(&table, table).first->second;
        bool ok = true;
        for (const auto& [idOrLabel, text] : fields) {
            const page::FieldLookup field = page::FindField(table, button, idOrLabel);
            std::optional<std::string> why = field.error.empty() ? page.Type(field.key, text) : field.error;
            if (why) {
                Fail(step, QString::fromStdString(*why));
                ok = false;
                continue;
            }
            step.fields.emplace_back(field.key,
                                     QString::fromStdString(page.state().Text(field.key)).toStdU32String());
        }
        if (!ok)
            return false;
        if (page.HoldsAccessCode() && button.key == gateway::keys::kSetTime) {
            Fail(step,
                 QStringLiteral("the time boxes hold the access code: service mode is not offered here"));
            return false;
        }
        if (!step.sends) {
            page.Edit(button.key);
            return true;
        }
        const page::Outcome outcome = page.Build(button.key);
        if (outcome.send)
            return true;
        Fail(step, QStringLiteral("the page refuses button %1 here: %2")
                       .arg(page::NumberOf(button.key))
                       .arg(QString::fromStdString(outcome.refusal)));
        return false;
    }

    bool ParseSendHex(Step& step, const QString& rest) {
        step.kind = Step::Kind::SendHex;
        // Sent as a command-bar row with its HEX box ticked would be.
        commandbar::RowBuild row = commandbar::BuildHexRow(rest.toStdU32String());
        if (rest.isEmpty() || !row.bytes) {
            Fail(step,
                 QStringLiteral("send-hex needs hex bytes, fewer than %1").arg(commandbar::kRowByteLimit));
            return false;
        }
        step.bytes = std::move(*row.bytes);
        step.hexText = rest;
        return true;
    }

    // "expect-answer" or "expect-answer within MS".
    bool ParseExpectAnswer(Step& step, const QString& rest) {
        step.kind = Step::Kind::ExpectAnswer;
        step.withinMs = 0;
        if (rest.isEmpty())
            return true;
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const std::optional<int> ms = words.size() == 2 && words[0] == QLatin1String("within")
                                          ? ParseMilliseconds(words[1])
                                          : std::nullopt;
        if (!ms || *ms <= 0) {
            Fail(step, QStringLiteral("expect-answer takes nothing or \"within MS\""));
            return false;
        }
        step.withinMs = *ms;
        return true;
    }

    // The reply is tried with every capture standing in, so a reply that cannot be built fails
    // with the script, not when its frame comes.
    static std::optional<QString> ParseAutoReply(Step& step, const QString& rest) {
        static const QRegularExpression form(QStringLiteral("^/(.*)/\\s+send-hex\\s+(\\S.*)$"));
        const QRegularExpressionMatch parts = form.match(rest);
        if (!parts.hasMatch())
            return QStringLiteral("auto-reply needs /REGEX/ send-hex HEX");
        step.kind = Step::Kind::AutoReply;
        step.replyPattern = parts.captured(1);
        step.replyHex = parts.captured(2).trimmed();
        const QRegularExpression pattern(step.replyPattern);
        if (!pattern.isValid())
            return QStringLiteral("auto-reply: the regular expression is wrong: %1")
                .arg(pattern.errorString());
        const std::vector<automation::Capture> standIns(static_cast<std::size_t>(pattern.captureCount()),
                                                        std::string("0"));
        const commandbar::ExpandedRow reply =
            automation::FillReply(step.replyHex.toStdU32String(), standIns, 0);
        if (reply.error)
            return QStringLiteral("auto-reply: %1").arg(QString::fromStdString(*reply.error));
        if (reply.bytes.empty() || reply.bytes.size() >= commandbar::kRowByteLimit)
            return QStringLiteral("auto-reply needs hex bytes, fewer than %1").arg(commandbar::kRowByteLimit);
        return std::nullopt;
    }

    bool ParseWait(Step& step, const QString& rest) {
        step.kind = Step::Kind::Wait;
        const std::optional<int> ms = ParseMilliseconds(rest);
        if (!ms) {
            Fail(step, QStringLiteral("wait needs milliseconds"));
            return false;
        }
        step.waitMs = *ms;
        return true;
    }

    // Changes how long the presses after it wait; no step of its own.
    void ParseBusyWait(const Step& step, const QString& rest) {
        const std::optional<int> ms = ParseMilliseconds(rest);
        if (!ms) {
            Fail(step, QStringLiteral("busy-wait needs milliseconds"));
            return;
        }
        m_busyWaitMs = *ms;
    }

    int m_busyWaitMs;
    Script m_script;
    CheckSteps m_checks;
    std::map<const page::PageTable*, page::TypedPage> m_pages;
};

} // namespace

Script ParseScript(const QString& text, const QString& path, const QMap<QString, QString>& defines,
                   int busyWaitMs) {
    return Parser(busyWaitMs).Run(ExpandScript(text, path, defines));
}

} // namespace varno::runner
