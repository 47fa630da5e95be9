#pragma once

#include "session/send/Outgoing.h"

#include <QString>

#include <optional>

class PageCommands;

// The tooltip of a command button: the frame it would send now, in hex, or the reason
// it would be refused.
QString SendPreviewText(const PageCommands& commands, const std::optional<Outgoing>& out,
                        const QString& refusal = {});
