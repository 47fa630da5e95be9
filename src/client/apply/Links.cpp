#include "client/apply/EngineParts.h"

#include "client/Commands.h"

namespace varno::client {

namespace {

template <class Call> Outcome Tried(Call&& call) {
    QString reason;
    const bool ok = call(&reason);
    return {ok, reason};
}

} // namespace

void Apply(EngineParts& engine, const SetDestination& command) {
    engine.session.SetDestination(command.address, command.port);
}

void Apply(EngineParts& engine, const SetRemotePortOnly& command) {
    engine.session.SetRemotePortOnly(command.only);
}

Outcome Apply(EngineParts& engine, const ConnectUdp& command) {
    return Tried([&](QString* reason) { return engine.session.ConnectUdp(command.localPort, reason); });
}

UdpEndpoints Apply(EngineParts& engine, const GetUdpEndpoints&) {
    const ConsoleSession& session = engine.session;
    return {session.boundLocalPort(), session.remoteAddress(), session.remotePort()};
}

void Apply(EngineParts& engine, const DisconnectUdp&) {
    engine.session.DisconnectUdp();
}

void Apply(EngineParts& engine, const SendGatewayPort& command) {
    engine.session.SendGatewayPort(command.localAddress, command.localPort);
}

Outcome Apply(EngineParts& engine, const OpenSerial& command) {
    return Tried([&](QString* reason) { return engine.session.OpenSerial(command.device, reason); });
}

Outcome Apply(EngineParts& engine, const CloseSerial&) {
    return Tried([&](QString* reason) { return engine.session.CloseSerial(reason); });
}

bool Apply(EngineParts& engine, const DropSerial&) {
    return engine.session.DropSerial();
}

bool Apply(EngineParts& engine, const IsSerialPortOpen&) {
    return engine.session.serialPortOpen();
}

} // namespace varno::client
