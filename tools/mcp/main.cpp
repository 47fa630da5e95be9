// varno-mcp [--socket PATH]: a Model Context Protocol server on standard input and output whose
// tools are a running console's control API methods.
#include "ApiSocket.h"
#include "McpSession.h"

#include "platform/ApiSocketFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString path = QFile::decodeName(varno::platform::DefaultApiSocketPath().c_str());
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--socket") && i + 1 < arguments.size()) {
            path = arguments[++i];
            continue;
        }
        std::fprintf(stderr,
                     "Usage: varno-mcp [--socket PATH]\n"
                     "Speaks the Model Context Protocol on standard input and output; each tool is a\n"
                     "method of the console's control API at PATH (default: the console's own).\n");
        return arguments[i] == QLatin1String("--help") ? 0 : 2;
    }
    varno::mcp::ApiSocket socket(path);
    varno::mcp::McpSession session(
        QStringLiteral(VARNO_VERSION),
        [&socket](const QString& method, const QJsonObject& params) { return socket.Call(method, params); });
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        if (const auto answer = session.Take(QByteArray::fromStdString(line))) {
            std::fwrite(answer->constData(), 1, static_cast<std::size_t>(answer->size()), stdout);
            std::fflush(stdout);
        }
    }
    return 0;
}
