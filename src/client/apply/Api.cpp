#include "client/ApiCommands.h"
#include "client/apply/EngineParts.h"

namespace varno::client {

namespace {

qint64 LogEnd(const EngineParts& engine) {
    return engine.transcript.store().Read([](const LineStore& store) { return store.endNumber(); });
}

QString WithoutLeadingBreaks(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && (text[start] == QLatin1Char('\r') || text[start] == QLatin1Char('\n')))
        ++start;
    return text.mid(start);
}

// The first echo the session shows while it lives, as the log's line shows it (no line breaks
// before it).
class EchoCatcher {
public:
    explicit EchoCatcher(ConsoleSession& session)
        : m_connection(QObject::connect(&session, &ConsoleSession::line, &session,
                                        [this](const QString& text, LineKind kind) {
                                            if (kind == LineKind::Sent && m_echo.isEmpty())
                                                m_echo = WithoutLeadingBreaks(text);
                                        })) {}
    ~EchoCatcher() { QObject::disconnect(m_connection); }
    EchoCatcher(const EchoCatcher&) = delete;
    EchoCatcher& operator=(const EchoCatcher&) = delete;
    const QString& echo() const { return m_echo; }

private:
    QString m_echo;
    QMetaObject::Connection m_connection;
};

} // namespace

std::optional<std::string> Apply(EngineParts& engine, const TypeIntoField& command) {
    return engine.presses.Type(command.page, command.field, command.text);
}

MarkedPressResult Apply(EngineParts& engine, const MarkedPress& command) {
    const EchoCatcher catcher(engine.session);
    MarkedPressResult result{engine.presses.Press({command.page, command.button, {}})};
    if (command.confirmed && result.press.status == page::PressResult::Status::NeedsConfirm)
        result.press = engine.presses.ConfirmPress();
    result.echo = catcher.echo();
    result.mark = LogEnd(engine);
    return result;
}

SentRow Apply(EngineParts& engine, const SendRow& command) {
    SentRow sent;
    const EchoCatcher catcher(engine.session);
    sent.left = engine.session.Send({[&command]() -> std::optional<Outgoing> {
                                         Outgoing out;
                                         out.label = command.label;
                                         out.bytes = command.bytes;
                                         return out;
                                     },
                                     SendRequest::Gate::Skip});
    sent.echo = catcher.echo();
    if (sent.left && !command.step.empty())
        engine.session.NoteSent(command.step);
    sent.mark = LogEnd(engine);
    return sent;
}

} // namespace varno::client
