#pragma once

#include "client/Commands.h"
#include "client/Events.h"
#include "client/SessionCommands.h"
#include "protocol/PacketRecords.h"
#include "protocol/overview/TerminalRoster.h"
#include "session/Engine.h"
#include "session/thread/Guarded.h"
#include "session/transcript/LineStore.h"

#include <QObject>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class PageCommands;
class AutoReplyEngine;

namespace varno::client {

// The engine as a front end sees it, and all it sees: commands given as values and run on the
// engine's thread (Do waits for the result), one ordered stream of events, and read-only
// views of what the engine keeps for display. Made, called and listened to on one thread.
class ConsoleClient : public QObject {
    Q_OBJECT
public:
    using Threading = Engine::Threading;
    using MakeTranscript = Engine::MakeTranscript;

    ConsoleClient(Threading threading, const MakeTranscript& makeTranscript,
                  const SessionSettings& settings = {}, QObject* parent = nullptr);
    ~ConsoleClient() override;

    template <class Command> typename Command::Result Do(const Command& command);
    // A command that answers nothing, run after everything given before without waiting for it
    // (what a keystroke hands over).
    template <class Command> void Post(const Command& command) {
        static_assert(std::is_void_v<typename Command::Result>);
        m_engine->Post([parts = m_parts.get(), command] { Apply(*parts, command); });
    }
    // As Do, with the prompts the command raised handed back instead of sent out as
    // PromptRaised: for a front end that says them its own way (the control API).
    template <class Command, class Result = typename Command::Result> struct Kept {
        Result result;
        QStringList prompts;
    };
    template <class Command> struct Kept<Command, void> {
        QStringList prompts;
    };
    template <class Command> Kept<Command> DoKeepingPrompts(const Command& command);

    // Calls f with each event of kind E, on the client's thread while context lives.
    template <class E, class F> QMetaObject::Connection On(const QObject* context, F&& f) {
        return connect(this, &ConsoleClient::event, context, [f = std::forward<F>(f)](const Event& e) {
            if (const E* kind = std::get_if<E>(&e))
                f(*kind);
        });
    }

    // The link's kind and state, the totals and the statistics, read without waiting for the
    // engine (a window held up by nothing the engine does).
    LinkMode linkMode() const;
    bool connected() const;
    struct Status {
        bool busy = false;
        QString busyMessage;
        qint64 framesTaken = 0;
        qint64 framesSent = 0;
    };
    Status status() const;
    PacketStats stats() const;

    // What the engine keeps for views, read under its own short lock.
    const Guarded<PacketRecords>& records() const;
    const Guarded<overview::TerminalRoster>& roster() const;
    const Guarded<LineStore>& lines() const;

    // The command bar's sequences and auto-replies reach the send pipeline through this.
    PageCommands& rowCommands();
    // Auto-replies listen to what the engine shows.
    void ListenForAutoReplies(AutoReplyEngine& replies);

    // The engine itself, for tests that check its innards beneath a window; front ends
    // use Do and the events alone.
    Engine& engine() { return *m_engine; }

signals:
    void event(const varno::client::Event& e);

private:
    template <class Job> auto OnEngine(Job&& job) {
        if constexpr (std::is_void_v<std::invoke_result_t<Job, EngineParts&>>)
            m_engine->Run([&] { job(*m_parts); });
        else
            return m_engine->Get([&] { return job(*m_parts); });
    }
    void ForwardEvents();
    template <class E> void Emit(E e) { emit event(Event{std::move(e)}); }

    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<EngineParts> m_parts;
};

template <class Command> typename Command::Result ConsoleClient::Do(const Command& command) {
    return OnEngine([&command](EngineParts& parts) { return Apply(parts, command); });
}

template <class Command> ConsoleClient::Kept<Command> ConsoleClient::DoKeepingPrompts(const Command& command) {
    if constexpr (std::is_void_v<typename Command::Result>) {
        return {m_engine->RunKeepingPrompts([&] { Apply(*m_parts, command); })};
    } else {
        std::optional<typename Command::Result> result;
        QStringList prompts = m_engine->RunKeepingPrompts([&] { result.emplace(Apply(*m_parts, command)); });
        return {std::move(*result), std::move(prompts)};
    }
}

} // namespace varno::client
