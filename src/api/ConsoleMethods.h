#pragma once

#include "api/AutoReplyRules.h"
#include "api/CommandBarRows.h"
#include "api/ConsoleAccess.h"
#include "api/LineFeed.h"
#include "api/MethodHandler.h"
#include "protocol/page/PageTable.h"

#include <QObject>

#include <cstdint>

namespace varno::api {

// The methods of the table, each run on the console through ConsoleAccess. A press types into
// the engine's own page model, the one the window's presses use, so fields keep what was
// typed (by either) from press to press.
class ConsoleMethods : public QObject, public MethodHandler {
    Q_OBJECT
public:
    ConsoleMethods(ConsoleAccess& access, LineFeed& lines, QObject* parent = nullptr);

    void Call(ApiConnection& from, const Request& request, const Done& done) override;
    // Whether every method of the table has its handler here.
    static bool HandlesEveryMethod();

    // How long a press waits for the send gate's spacing before it is refused.
    static constexpr int kGateWaitMs = 2000;
    static constexpr int kGatePollMs = 10;

    // A command-bar row sent through the API takes as many bytes as the bar's rows.
    static constexpr std::size_t kRowLimit = 1024;

    using Handler = void (ConsoleMethods::*)(ApiConnection&, const QJsonObject&, const Done&);

    void Describe(ApiConnection&, const QJsonObject&, const Done&);
    void LinkStatus(ApiConnection&, const QJsonObject&, const Done&);
    void ConnectUdp(ApiConnection&, const QJsonObject&, const Done&);
    void Disconnect(ApiConnection&, const QJsonObject&, const Done&);
    void OpenSerial(ApiConnection&, const QJsonObject&, const Done&);
    void CloseSerial(ApiConnection&, const QJsonObject&, const Done&);
    void SetGatewayPort(ApiConnection&, const QJsonObject&, const Done&);
    void ListButtons(ApiConnection&, const QJsonObject&, const Done&);
    void Press(ApiConnection&, const QJsonObject&, const Done&);
    void SendRow(ApiConnection&, const QJsonObject&, const Done&);
    void Subscribe(ApiConnection&, const QJsonObject&, const Done&);
    void Unsubscribe(ApiConnection&, const QJsonObject&, const Done&);
    void RecentLines(ApiConnection&, const QJsonObject&, const Done&);
    void WaitForLine(ApiConnection&, const QJsonObject&, const Done&);
    void FindRecords(ApiConnection&, const QJsonObject&, const Done&);
    void ListRoster(ApiConnection&, const QJsonObject&, const Done&);
    void GetStats(ApiConnection&, const QJsonObject&, const Done&);
    void SaveLog(ApiConnection&, const QJsonObject&, const Done&);
    void StartCapture(ApiConnection&, const QJsonObject&, const Done&);
    void StopCapture(ApiConnection&, const QJsonObject&, const Done&);
    void SetAutoReplies(ApiConnection&, const QJsonObject&, const Done&);
    void ListAutoReplies(ApiConnection&, const QJsonObject&, const Done&);
    void ListRows(ApiConnection&, const QJsonObject&, const Done&);
    void SetRows(ApiConnection&, const QJsonObject&, const Done&);

    void SetAutoReplyRules(AutoReplyRules rules) { m_autoReplies = std::move(rules); }
    void SetCommandBarRows(CommandBarRows rows) { m_rows = std::move(rows); }

private:
    // Presses once the gate's spacing lets it, trying again until kGateWaitMs is over.
    void PressWhenSpaced(const std::string& page, const page::ButtonSpec& button, bool confirmed,
                         const Done& done, int waitedMs = 0);

    ConsoleAccess& m_access;
    LineFeed& m_lines;
    AutoReplyRules m_autoReplies;
    CommandBarRows m_rows;
    std::uint32_t m_rowCounter = 0; // the {n} of rows sent through the API
};

} // namespace varno::api
