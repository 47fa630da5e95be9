#include "client/ConsoleClient.h"

#include "client/apply/EngineParts.h"
#include "session/clone/CloneController.h"
#include "session/send/AutoReplyEngine.h"
#include "session/traffic/AlarmWatch.h"
#include "session/traffic/TransactionWatch.h"

namespace varno::client {

ConsoleClient::ConsoleClient(Threading threading, const MakeTranscript& makeTranscript, QObject* parent)
    : QObject(parent), m_engine(std::make_unique<Engine>(threading, makeTranscript)) {
    static const int registered = qRegisterMetaType<Event>();
    (void)registered;
    m_engine->Run(
        [this] { m_parts = std::make_unique<EngineParts>(m_engine->session(), m_engine->transcript()); });
    ForwardEvents();
}

// The parts go on the engine's thread, before the engine they work on.
ConsoleClient::~ConsoleClient() {
    m_engine->Run([this] { m_parts.reset(); });
}

// Every report of the engine's objects becomes an event of the one stream, in the order it
// was raised: each crosses to this thread by the same queue.
void ConsoleClient::ForwardEvents() {
    ConsoleSession* session = &m_engine->session();
    Transcript* transcript = &m_engine->transcript();
    connect(m_engine.get(), &Engine::prompt, this, [this](const QString& text) { Emit(PromptRaised{text}); });
    connect(transcript, &Transcript::appended, this, [this] { Emit(LinesAppended{}); });
    connect(transcript, &Transcript::saved, this,
            [this](const DailyLog::SaveResult& r) { Emit(LogSaved{r}); });
    connect(transcript, &Transcript::wroteAhead, this,
            [this](const DailyLog::SaveResult& r) { Emit(LogWroteAhead{r}); });
    connect(transcript, &Transcript::failed, this, [this](const QString& error) { Emit(LogFailed{error}); });
    connect(session, &ConsoleSession::oversizeDatagram, this, [this] { Emit(DatagramTooLong{}); });
    connect(session, &ConsoleSession::dropsChanged, this,
            [this](const QString& totals) { Emit(DropsChanged{totals}); });
    connect(session, &ConsoleSession::serviceModeEntered, this, [this] { Emit(ServiceModeEntered{}); });
    connect(session, &ConsoleSession::serialOpened, this, [this] { Emit(SerialOpened{}); });
    connect(session, &ConsoleSession::serialGone, this, [this] { Emit(SerialGone{}); });
    connect(session, &ConsoleSession::serialPortsChanged, this,
            [this](const QStringList& listed) { Emit(SerialPortsListed{listed}); });
    connect(session, &ConsoleSession::resultIndicatorChanged, this,
            [this](const QString& text) { Emit(ResultIndicator{text}); });
    connect(session, &ConsoleSession::sentCountChanged, this,
            [this](qint64 bytes) { Emit(SentCount{bytes}); });
    connect(session, &ConsoleSession::receivedCountChanged, this,
            [this](qint64 bytes) { Emit(ReceivedCount{bytes}); });
    connect(session, &ConsoleSession::busyStarted, this, [this] { Emit(BusyStarted{}); });
    connect(session, &ConsoleSession::captureFailed, this, [this](const QString& reason, qint64 records) {
        Emit(CaptureFailed{reason, records});
    });
    connect(&session->transactions(), &TransactionWatch::changed, this,
            [this](const transactions::Transaction& t) { Emit(TransactionChanged{t}); });
    connect(&session->transactions(), &TransactionWatch::unansweredCountChanged, this,
            [this](int count) { Emit(UnansweredCount{count}); });
    connect(&session->alarms(), &AlarmWatch::alarmsChanged, this,
            [this](const std::vector<health::Alarm>& alarms) { Emit(AlarmsChanged{alarms}); });
    connect(&session->cloneController(), &CloneController::shortSourceQuestion, this,
            [this](const QString& question) { Emit(CloneQuestion{question}); });
    connect(&session->cloneController(), &CloneController::progressChanged, this,
            [this](int side, int done, int total, bool running) {
                Emit(CloneProgress{side, done, total, running});
            });
}

LinkMode ConsoleClient::linkMode() const {
    return m_engine->session().linkMode();
}

bool ConsoleClient::connected() const {
    return m_engine->session().connected();
}

ConsoleClient::Status ConsoleClient::status() const {
    const ConsoleSession& session = m_engine->session();
    return {session.busy(), session.busyMessage(), session.framesTaken(), session.framesSent()};
}

PacketStats ConsoleClient::stats() const {
    return m_engine->session().packetStats().Copy();
}

const Guarded<PacketRecords>& ConsoleClient::records() const {
    return m_engine->session().packetRecords();
}

const Guarded<overview::TerminalRoster>& ConsoleClient::roster() const {
    return m_engine->session().terminalRoster();
}

const Guarded<LineStore>& ConsoleClient::lines() const {
    return m_engine->transcript().store();
}

PageCommands& ConsoleClient::rowCommands() {
    return *m_engine;
}

void ConsoleClient::ListenForAutoReplies(AutoReplyEngine& replies) {
    replies.ListenTo(m_engine->session());
}

} // namespace varno::client
