#include "session/Engine.h"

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
    });
}

Engine::~Engine() {
    Run([this] {
        // The transcript listens to the session, so it goes first.
        m_transcript.reset();
        m_session.reset();
    });
}

void Engine::Run(const std::function<void()>& job) {
    for (const QString& text : RunKeepingPrompts(job))
        emit prompt(text);
}

QStringList Engine::RunKeepingPrompts(const std::function<void()>& job) {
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
    return held;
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
