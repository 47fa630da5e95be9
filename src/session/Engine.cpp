#include "session/Engine.h"

#include "session/link/SerialReconnect.h"
#include "session/send/CommandBarSender.h"

Engine::Engine(Threading threading, const MakeTranscript& makeTranscript, const SessionSettings& settings) {
    if (threading == Threading::Own)
        m_thread = std::make_unique<varno::EngineThread>("engine");
    connect(this, &Engine::promptRaised, this, &Engine::prompt);
    Run([this, makeTranscript, settings] {
        m_session = std::make_unique<ConsoleSession>(nullptr, nullptr, nullptr, settings);
        m_transcript = makeTranscript();
        m_transcript->Listen(*m_session);
        connect(m_session.get(), &ConsoleSession::prompt, m_session.get(),
                [this](const QString& text) { OnSessionPrompt(text); });
        m_commandBar = std::make_unique<CommandBarSender>(
            *m_session, [this](const std::function<void()>& job) { return HoldPrompts(job); });
        connect(m_commandBar.get(), &CommandBarSender::timedPrompts, this, &Engine::ShowTimedPrompts);
        m_serialReconnect = std::make_unique<SerialReconnect>(*m_session);
    });
}

Engine::~Engine() {
    Run([this] {
        m_serialReconnect.reset();
        m_commandBar.reset();
        m_transcript.reset();
        m_session.reset();
    });
}

void Engine::Run(const std::function<void()>& job) {
    QStringList held;
    const auto call = [&] {
        ++m_callDepth;
        job();
        if (--m_callDepth == 0)
            held.swap(m_heldPrompts);
    };
    if (m_thread)
        m_thread->Run(call);
    else
        call();
    for (const QString& text : held)
        emit prompt(text);
}

void Engine::Post(std::function<void()> job) {
    if (m_thread)
        m_thread->Post(std::move(job));
    else
        job();
}

QStringList Engine::HoldPrompts(const std::function<void()>& job) {
    QStringList held;
    ++m_callDepth;
    job();
    if (--m_callDepth == 0)
        held.swap(m_heldPrompts);
    return held;
}

// Each box waits for its answer, so the sender hears back once all were answered.
void Engine::ShowTimedPrompts(const QStringList& texts) {
    for (const QString& text : texts)
        emit prompt(text);
    Post([this] { m_commandBar->TimedPromptsClosed(); });
}

void Engine::OnSessionPrompt(const QString& text) {
    if (m_callDepth > 0)
        m_heldPrompts << text;
    else
        emit promptRaised(text);
}

bool Engine::CheckLink() {
    return Get([this] { return m_session->CheckLink(); });
}

bool Engine::Admit(SendRequest::Gate gate) {
    return Get([this, gate] { return m_session->Admit(gate); });
}

PageCommands::Readiness Engine::SendReadiness() {
    return Get([this] { return m_session->SendReadiness(); });
}

void Engine::Remark(const std::string& text) {
    Run([this, text] { m_session->Remark(text); });
}

bool Engine::Dispatch(const Outgoing& out) {
    return Get([this, out] { return m_session->Dispatch(out); });
}

varno::Bytes Engine::PreviewBytes(const Outgoing& out) const {
    return m_session->PreviewBytes(out);
}

void Engine::NoteSent(const std::string& step) {
    Run([this, step] { m_session->NoteSent(step); });
}

void Engine::EnterServiceMode() {
    Run([this] { m_session->EnterServiceMode(); });
}

void Engine::StartCloneRead() {
    Run([this] { m_session->StartCloneRead(); });
}

void Engine::OpenCloneSource(const QString& path) {
    Run([this, path] { m_session->OpenCloneSource(path); });
}

void Engine::StartCloneWrite() {
    Run([this] { m_session->StartCloneWrite(); });
}

void Engine::SetCommandBarRowCount(int count) {
    Post([this, count] { m_commandBar->SetRowCount(count); });
}

void Engine::SetCommandBarRow(int index, const varno::commandbar::RowEntry& entry) {
    Post([this, index, entry] { m_commandBar->SetRow(index, entry); });
}

CommandBarPress Engine::SendCommandBarRow(int index) {
    return Get([this, index] { return m_commandBar->SendRow(index); });
}

CommandBarPreview Engine::PreviewCommandBarRow(int index) {
    return Get([this, index] { return m_commandBar->PreviewRow(index); });
}

varno::commandbar::RowBuild Engine::BuildCommandBarRow(int row) {
    return Get([this, row] { return m_commandBar->BuildForSend(row); });
}

void Engine::CountCommandBarRowSent(int row) {
    Run([this, row] { m_commandBar->CountRowSent(row); });
}

bool Engine::ClickTimedBox(int index, bool checked) {
    return Get([this, index, checked] { return m_commandBar->ClickTimedBox(index, checked); });
}
