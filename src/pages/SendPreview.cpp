#include "pages/SendPreview.h"

#include "session/send/PageCommands.h"

QString SendPreviewText(const PageCommands& commands, const std::optional<Outgoing>& out,
                        const QString& refusal) {
    // The default refusal gives empty text.
    if (!out)
        return refusal;
    return QString::fromStdString(varno::BytesToHexText(commands.PreviewBytes(*out))).trimmed();
}
