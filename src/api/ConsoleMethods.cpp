#include "api/ConsoleMethods.h"

#include "api/ApiConnection.h"
#include "api/MethodTable.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/commandbar/HexRefusal.h"
#include "protocol/commandbar/RowPlaceholders.h"
#include "protocol/page/ScriptNames.h"
#include "session/transcript/CodePage.h"

#include <QJsonArray>
#include <QTimer>

#include <climits>

namespace varno::api {

namespace {

using Handler = ConsoleMethods::Handler;

// Every method of the table and what runs it.
const std::vector<std::pair<std::string_view, Handler>>& Handlers() {
    static const std::vector<std::pair<std::string_view, Handler>> handlers{
        {"describe", &ConsoleMethods::Describe},
        {"link.status", &ConsoleMethods::LinkStatus},
        {"link.connectUdp", &ConsoleMethods::ConnectUdp},
        {"link.disconnect", &ConsoleMethods::Disconnect},
        {"link.openSerial", &ConsoleMethods::OpenSerial},
        {"link.closeSerial", &ConsoleMethods::CloseSerial},
        {"link.setGatewayPort", &ConsoleMethods::SetGatewayPort},
        {"buttons.list", &ConsoleMethods::ListButtons},
        {"press", &ConsoleMethods::Press},
        {"commandBar.send", &ConsoleMethods::SendRow},
        {"commandBar.rows", &ConsoleMethods::Rows},
        {"commandBar.setRows", &ConsoleMethods::SetRows},
        {"lines.subscribe", &ConsoleMethods::Subscribe},
        {"lines.unsubscribe", &ConsoleMethods::Unsubscribe},
        {"lines.recent", &ConsoleMethods::RecentLines},
        {"lines.waitFor", &ConsoleMethods::WaitForLine},
        {"records.find", &ConsoleMethods::FindRecords},
        {"roster.list", &ConsoleMethods::ListRoster},
        {"stats.get", &ConsoleMethods::GetStats},
        {"log.save", &ConsoleMethods::SaveLog},
        {"capture.start", &ConsoleMethods::StartCapture},
        {"capture.stop", &ConsoleMethods::StopCapture},
        {"autoReply.set", &ConsoleMethods::SetAutoReplies},
        {"autoReply.list", &ConsoleMethods::ListAutoReplies},
    };
    return handlers;
}

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Reply RefusedOr(const QString& refusal, const QJsonValue& result = QJsonValue::Null) {
    return refusal.isEmpty() ? Reply::Ok(result) : Reply::Fail(kRefused, refusal);
}

Reply BadParam(const QString& param, const QString& message) {
    return Reply::Fail(kInvalidParams, message, QJsonObject{{QStringLiteral("param"), param}});
}

QJsonObject ButtonData(const page::PageTable& table, const page::ButtonSpec& button) {
    QJsonArray fields;
    for (int id : button.reads) {
        if (table.ServiceModeOnly(id))
            continue;
        const page::FieldSpec& field = *table.FindField(id);
        QJsonObject item{{QStringLiteral("id"), id},
                         {QStringLiteral("label"), QString::fromStdString(page::FieldName(field))},
                         {QStringLiteral("takes"), QString::fromStdString(page::TakesText(field))}};
        if (field.kind != page::FieldKind::DataBox)
            item.insert(QStringLiteral("initial"), QString::fromStdString(field.initial));
        fields.append(item);
    }
    return {{QStringLiteral("id"), button.id},
            {QStringLiteral("name"), QString::fromStdString(page::ButtonName(table, button))},
            {QStringLiteral("olderName"), QString::fromStdString(page::OlderButtonName(button))},
            {QStringLiteral("sends"), button.sends()},
            {QStringLiteral("confirm"), button.confirm != Confirm::None},
            {QStringLiteral("fields"), fields}};
}

QJsonObject FieldTexts(const page::TypedPage& page, const page::ButtonSpec& button) {
    QJsonObject texts;
    for (int id : button.reads) {
        const std::string name = page::FieldName(*page.table().FindField(id));
        texts.insert(name.empty() ? QString::number(id) : QString::fromStdString(name),
                     QString::fromStdString(page.state().Text(id)));
    }
    return texts;
}

} // namespace

ConsoleMethods::ConsoleMethods(ConsoleAccess& access, LineFeed& lines, QObject* parent)
    : QObject(parent), m_access(access), m_lines(lines) {}

bool ConsoleMethods::HandlesEveryMethod() {
    for (const MethodSpec& method : Methods())
        if (std::none_of(Handlers().begin(), Handlers().end(),
                         [&](const auto& handler) { return handler.first == method.name; }))
            return false;
    return Handlers().size() == Methods().size();
}

void ConsoleMethods::Call(ApiConnection& from, const Request& request, const MethodHandler::Done& done) {
    for (const auto& [name, handler] : Handlers())
        if (Text(name) == request.method) {
            (this->*handler)(from, request.params, done);
            return;
        }
    done(Reply::Fail(kMethodNotFound, QStringLiteral("unknown method \"%1\"").arg(request.method)));
}

void ConsoleMethods::Describe(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Ok(api::Describe()));
}

void ConsoleMethods::LinkStatus(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Ok(m_access.LinkStatus()));
}

void ConsoleMethods::ConnectUdp(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const QString refusal = m_access.ConnectUdp(params.value(QLatin1String("localPort")).toInt(),
                                                params.value(QLatin1String("remoteAddress")).toString(),
                                                params.value(QLatin1String("remotePort")).toInt());
    done(RefusedOr(refusal, m_access.LinkStatus()));
}

void ConsoleMethods::Disconnect(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    m_access.DisconnectUdp();
    done(Reply::Ok(m_access.LinkStatus()));
}

void ConsoleMethods::OpenSerial(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const QString refusal = m_access.OpenSerial(params.value(QLatin1String("device")).toString());
    done(RefusedOr(refusal, m_access.LinkStatus()));
}

void ConsoleMethods::CloseSerial(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    const QString refusal = m_access.CloseSerial();
    done(RefusedOr(refusal, m_access.LinkStatus()));
}

void ConsoleMethods::SetGatewayPort(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    done(RefusedOr(m_access.SendGatewayPort(params.value(QLatin1String("localAddress")).toString(),
                                       params.value(QLatin1String("localPort")).toInt())));
}

void ConsoleMethods::ListButtons(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const QString only = params.value(QLatin1String("page")).toString();
    QJsonArray pages;
    for (const page::PageTable* table : page::TypedPage::Tables()) {
        if (!only.isEmpty() && only != Text(table->name))
            continue;
        QJsonArray buttons;
        for (const page::ButtonSpec& button : table->buttons)
            if (page::Offered(*table, button))
                buttons.append(ButtonData(*table, button));
        pages.append(QJsonObject{{QStringLiteral("page"), Text(table->name)}, {QStringLiteral("buttons"), buttons}});
    }
    done(Reply::Ok(QJsonObject{{QStringLiteral("pages"), pages}}));
}

void ConsoleMethods::Press(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const page::PageTable* table =
        page::TypedPage::FindTable(params.value(QLatin1String("page")).toString().toStdString());
    const page::ButtonLookup lookup =
        page::FindButton(*table, params.value(QLatin1String("button")).toString().toStdString());
    if (!lookup.button) {
        done(BadParam(QStringLiteral("button"), QString::fromStdString(lookup.error)));
        return;
    }
    const page::ButtonSpec& button = *lookup.button;
    page::TypedPage& page = m_pages.try_emplace(table, *table).first->second;
    const QJsonObject fields = params.value(QLatin1String("fields")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const page::FieldLookup field = page::FindField(*table, button, it.key().toStdString());
        if (!field.error.empty()) {
            done(BadParam(QStringLiteral("fields.") + it.key(), QString::fromStdString(field.error)));
            return;
        }
        if (const auto refusal = page.Type(field.id, it.value().toString().toStdString())) {
            done(Reply::Fail(kRefused, QString::fromStdString(*refusal),
                             QJsonObject{{QStringLiteral("param"), QStringLiteral("fields.") + it.key()}}));
            return;
        }
    }
    if (button.confirm != Confirm::None && !params.value(QLatin1String("confirm")).toBool()) {
        done(Reply::Fail(kNeedsConfirmation, Text(button.confirmText)));
        return;
    }
    const std::string step = page::PressStep(*table, button, page.state());
    if (!button.sends()) {
        page.Edit(button.id);
        done(Reply::Ok(QJsonObject{{QStringLiteral("fields"), FieldTexts(page, button)}}));
        return;
    }
    const int id = button.id;
    SendWhenSpaced(
        [&page, id](std::string* refusal) -> std::optional<Outgoing> {
            const page::Outcome outcome = page.Build(id);
            if (!outcome.send) {
                *refusal = outcome.refusal;
                return std::nullopt;
            }
            return Outgoing::Page(*outcome.send);
        },
        step, {}, [done, &page, &button](const Reply& reply) {
            if (reply.error) {
                done(reply);
                return;
            }
            QJsonObject result = reply.result.toObject();
            result.insert(QStringLiteral("fields"), FieldTexts(page, button));
            done(Reply::Ok(result));
        });
}

void ConsoleMethods::SendWhenSpaced(const ConsoleAccess::Build& build, const std::string& step,
                                    const QJsonObject& extra, const MethodHandler::Done& done, int waitedMs) {
    const ConsoleAccess::Sent sent = m_access.Send(build, SendRequest::Gate::Check, step);
    if (sent.spacing && waitedMs < kGateWaitMs) {
        QTimer::singleShot(kGatePollMs, this, [this, build, step, extra, done, waitedMs] {
            SendWhenSpaced(build, step, extra, done, waitedMs + kGatePollMs);
        });
        return;
    }
    if (sent.spacing) {
        done(Reply::Fail(kRefused, QStringLiteral("the send gate stayed closed for %1 ms").arg(kGateWaitMs)));
        return;
    }
    if (!sent.left) {
        done(Reply::Fail(kRefused, sent.refusal));
        return;
    }
    QJsonObject result = extra;
    result.insert(QStringLiteral("frame"), sent.frame);
    result.insert(QStringLiteral("echo"), sent.echo);
    result.insert(QStringLiteral("mark"), sent.mark);
    done(Reply::Ok(result));
}

void ConsoleMethods::SendRow(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const bool hex = params.contains(QLatin1String("hex"));
    if (hex == params.contains(QLatin1String("text"))) {
        done(BadParam(QStringLiteral("hex"), QStringLiteral("give either \"hex\" or \"text\"")));
        return;
    }
    const QString row = params.value(hex ? QLatin1String("hex") : QLatin1String("text")).toString();
    Outgoing out;
    out.label = (QStringLiteral("\r\n发送指令：") + row).toStdString();
    bool counted = false;
    if (hex) {
        const std::u32string text = row.toStdU32String();
        if (commandbar::HasPlaceholders(text)) {
            commandbar::ExpandedRow expanded = commandbar::ExpandPlaceholders(text, m_rowCounter);
            if (expanded.error) {
                done(Reply::Fail(kRefused, QString::fromStdString(*expanded.error)));
                return;
            }
            out.bytes = std::move(expanded.bytes);
            counted = expanded.counted;
        } else if (const auto reason = commandbar::HexRefusalReason(text, kRowLimit)) {
            done(Reply::Fail(kRefused, QStringLiteral("发送数据长度超出范围！\n") + QString::fromStdString(*reason)));
            return;
        } else {
            out.bytes = HexToBytesKeepTail(text).bytes;
        }
    } else {
        const QByteArray text = ToLegacyCodePage(row);
        out.bytes.assign(text.begin(), text.end());
    }
    if (out.bytes.size() >= kRowLimit) {
        done(Reply::Fail(kRefused, QStringLiteral("发送数据长度超出范围")));
        return;
    }
    const QByteArray raw(reinterpret_cast<const char*>(out.bytes.data()), static_cast<qsizetype>(out.bytes.size()));
    const std::string step = "send-hex " + raw.toHex(' ').toUpper().toStdString();
    const ConsoleAccess::Sent sent =
        m_access.Send([&out](std::string*) { return std::optional<Outgoing>(out); }, SendRequest::Gate::Skip, step);
    if (!sent.left) {
        done(Reply::Fail(kRefused, sent.refusal));
        return;
    }
    if (counted)
        ++m_rowCounter;
    done(Reply::Ok(QJsonObject{{QStringLiteral("frame"), sent.frame},
                               {QStringLiteral("echo"), sent.echo},
                               {QStringLiteral("mark"), sent.mark}}));
}

void ConsoleMethods::Rows(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Fail(kRefused, QStringLiteral("the command bar's rows are the window's in this build")));
}

void ConsoleMethods::SetRows(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Fail(kRefused, QStringLiteral("the command bar's rows are the window's in this build")));
}

void ConsoleMethods::Subscribe(ApiConnection& from, const QJsonObject&, const MethodHandler::Done& done) {
    from.SetSubscribed(true);
    done(Reply::Ok(QJsonObject{{QStringLiteral("subscribed"), true}}));
}

void ConsoleMethods::Unsubscribe(ApiConnection& from, const QJsonObject&, const MethodHandler::Done& done) {
    from.SetSubscribed(false);
    done(Reply::Ok(QJsonObject{{QStringLiteral("subscribed"), false}}));
}

void ConsoleMethods::RecentLines(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    done(Reply::Ok(QJsonObject{
        {QStringLiteral("lines"), m_lines.Recent(params.value(QLatin1String("count")).toInt())}}));
}

void ConsoleMethods::WaitForLine(ApiConnection& from, const QJsonObject& params, const MethodHandler::Done& done) {
    const QRegularExpression pattern(params.value(QLatin1String("regex")).toString());
    if (!pattern.isValid()) {
        done(BadParam(QStringLiteral("regex"), QStringLiteral("\"regex\" is no regular expression: %1 (at %2)")
                                                   .arg(pattern.errorString())
                                                   .arg(pattern.patternErrorOffset())));
        return;
    }
    const QJsonValue after = params.value(QLatin1String("after"));
    m_lines.WaitFor(from, pattern, params.value(QLatin1String("timeoutMs")).toInt(),
                    after.isUndefined() ? std::nullopt : std::optional<qint64>(after.toInteger()), done);
}

void ConsoleMethods::FindRecords(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const QJsonArray records = m_access.Records(params.value(QLatin1String("kind")).toString(),
                                                params.value(QLatin1String("idFrom")).toInt(0),
                                                params.value(QLatin1String("idTo")).toInt(INT_MAX));
    done(Reply::Ok(QJsonObject{{QStringLiteral("records"), records}}));
}

void ConsoleMethods::ListRoster(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Ok(QJsonObject{{QStringLiteral("terminals"), m_access.Roster()}}));
}

void ConsoleMethods::GetStats(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Ok(m_access.Stats()));
}

void ConsoleMethods::SaveLog(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    const QJsonObject saved = m_access.SaveLog();
    done(RefusedOr(saved.value(QLatin1String("error")).toString(), saved));
}

void ConsoleMethods::StartCapture(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const QString path = params.value(QLatin1String("path")).toString(QStringLiteral("log/capture.pcapng"));
    done(RefusedOr(m_access.StartCapture(path), QJsonObject{{QStringLiteral("path"), path}}));
}

void ConsoleMethods::StopCapture(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Ok(m_access.StopCapture()));
}

void ConsoleMethods::SetAutoReplies(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Fail(kRefused, QStringLiteral("the automatic replies are the window's in this build")));
}

void ConsoleMethods::ListAutoReplies(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Fail(kRefused, QStringLiteral("the automatic replies are the window's in this build")));
}

} // namespace varno::api
