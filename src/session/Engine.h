#pragma once

#include "session/ConsoleSession.h"
#include "session/send/PageCommands.h"
#include "session/thread/EngineThread.h"
#include "session/transcript/Transcript.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// The session and its transcript, made and used on one thread: a thread of their own under
// the window, so traffic never waits on painting and painting never on traffic, or the
// caller's own (tests that reach into them). Views connect to their signals freely; every
// call crosses by Run or Get, which wait for the engine and run at once on its own thread.
// Pages send through it as through the session itself.
class Engine : public QObject, public PageCommands {
    Q_OBJECT
public:
    enum class Threading { Caller, Own };
    using MakeTranscript = std::function<std::unique_ptr<varno::Transcript>()>;

    Engine(Threading threading, const MakeTranscript& makeTranscript, const SessionSettings& settings = {});
    // The session and the transcript go on their own thread, then the thread.
    ~Engine();

    ConsoleSession& session() { return *m_session; }
    varno::Transcript& transcript() { return *m_transcript; }

    void Run(const std::function<void()>& job);
    // Runs job on the engine after everything posted before it, without waiting.
    void Post(std::function<void()> job);
    // As Run, but the prompts the job raised come back to the caller instead of going out as
    // prompt: for a front end that reports them itself (the control API opens no box).
    QStringList RunKeepingPrompts(const std::function<void()>& job);
    template <class Read> auto Get(Read&& read) -> std::invoke_result_t<Read> {
        std::optional<std::invoke_result_t<Read>> result;
        Run([&] { result.emplace(read()); });
        return std::move(*result);
    }
    // A session call that fails with a reason, such as OpenSerial: whether it went, and why not.
    template <class Call> std::pair<bool, QString> Try(Call&& call) {
        return Get([&] {
            QString reason;
            const bool ok = call(&reason);
            return std::pair{ok, reason};
        });
    }

    // PageCommands, each on the engine but the preview, which only frames bytes.
    varno::LinkMode linkMode() const override { return m_session->linkMode(); }
    bool CheckLink() override;
    bool Admit(SendRequest::Gate gate) override;
    Readiness SendReadiness() override;
    void Remark(const std::string& text) override;
    bool Dispatch(const Outgoing& out) override;
    varno::Bytes PreviewBytes(const Outgoing& out) const override;
    void NoteSent(const std::string& step) override;
    void EnterServiceMode() override;
    void StartCloneRead() override;
    void OpenCloneSource(const QString& path) override;
    void StartCloneWrite() override;

    // On the engine's thread: job's prompts come back instead of going to the window.
    QStringList HoldPrompts(const std::function<void()>& job);

signals:
    // The session's prompts, on the window's thread. One raised by a call from the window
    // (a refused send, a failed one) shows before that call returns, as on a single thread.
    void prompt(const QString& text);
    // On the engine's thread: a prompt of the session's own accord, for the window.
    void promptRaised(const QString& text);

private:
    void OnSessionPrompt(const QString& text);

    // On the engine's thread: calls from the window under way, and the prompts they raised.
    int m_callDepth = 0;
    QStringList m_heldPrompts;
    std::unique_ptr<varno::EngineThread> m_thread;
    std::unique_ptr<ConsoleSession> m_session;
    std::unique_ptr<varno::Transcript> m_transcript;
};
