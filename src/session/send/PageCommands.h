#pragma once

#include "protocol/LinkMode.h"
#include "session/send/Outgoing.h"

#include <QString>

#include <string>

// What a page may ask of the console: nothing more than it needs to turn its fields
// into commands.
class PageCommands {
public:
    virtual varno::LinkMode linkMode() const = 0;
    // Prompts when no link is up; the command bar's timer asks before it starts.
    virtual bool CheckLink() = 0;
    // The one send pipeline; true when the frame left. The checks and the dispatch are the
    // console's, the build between them is the caller's own: the console never runs view code.
    bool Send(const SendRequest& request) {
        if (!Admit(request.gate))
            return false;
        const std::optional<Outgoing> out = request.build();
        return out && Dispatch(*out);
    }
    // The link check, then the send gate unless skipped; prompts say why a send may not go.
    virtual bool Admit(SendRequest::Gate gate) = 0;
    // Echo, transmit and post-send effects of a send that was admitted; true when it left.
    virtual bool Dispatch(const Outgoing& out) = 0;
    // The bytes a built send would put on the line now: the active link's framing, the
    // UDP link's when none is up.
    virtual varno::Bytes PreviewBytes(const Outgoing& out) const = 0;
    // Whether a send would pass the checks now, asked without a prompt (automatic sends wait
    // for the gate's spacing instead of being refused).
    enum class Readiness { Ready, NoLink, Spacing, Busy };
    virtual Readiness SendReadiness() = 0;
    // A line of the console's own in the display log (UTF-8).
    virtual void Remark(const std::string& text) = 0;
    // A press or a raw send is under way; STEP is the script step that does the same.
    virtual void NoteSent(const std::string& step) = 0;
    // The access code was typed on the gateway page.
    virtual void EnterServiceMode() = 0;
    // The clone transfer's buttons.
    virtual void StartCloneRead() = 0;
    // The file the operator chose as the source of the next writes.
    virtual void OpenCloneSource(const QString& path) = 0;
    virtual void StartCloneWrite() = 0;

protected:
    ~PageCommands() = default;
};
