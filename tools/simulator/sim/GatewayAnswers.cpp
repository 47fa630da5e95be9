#include "sim/Gateway.h"
#include "sim/SimulatedTerminals.h"

#include "sim/Wire.h"

#include <algorithm>
#include <cstdio>

namespace varno::sim {

namespace {

constexpr std::uint64_t kTerminalDelayMs = 300;
// Room granted by each opening, in pieces of 16 bytes, so 128 bytes in all.
constexpr int kPChannelPieces = 8;

std::uint16_t U16(const Bytes& payload, std::size_t offset) {
    return static_cast<std::uint16_t>(payload[offset] | (payload[offset + 1] << 8));
}

// Pads the ID to four digits, so terminal 7 is logged as 0007. Text beyond the buffer would be
// cut, not overrun.
std::string WithId(const char* text, int id) {
    char note[96];
    std::snprintf(note, sizeof note, "%s, terminal %04d", text, id);
    return note;
}

} // namespace

void Gateway::AnswerQuery(DataAnswerKind kind, const Bytes& payload, std::uint64_t now, Replies& out) {
    const TimeStamp stamp = StampAt(now);
    switch (kind) {
    case DataAnswerKind::Wireless:
        out.push_back({WirelessAnswer(stamp, m_settings.wireless), "data answer OW: wireless parameters"});
        return;
    case DataAnswerKind::Running:
        out.push_back({RunningInfoAnswer(stamp, m_settings.groupId, m_settings.cryptWord,
                                         static_cast<std::uint16_t>(m_terminalsInNetwork)),
                       "data answer OW: running information"});
        return;
    case DataAnswerKind::Version:
        out.push_back({VersionAnswer(stamp, m_config.version), "data answer OW: version"});
        return;
    case DataAnswerKind::SerialNumber:
        out.push_back({SerialNumberAnswer(stamp, kSerialNumber), "data answer OW: serial number"});
        return;
    case DataAnswerKind::DisplayNumbers:
        out.push_back(
            {DisplayNumbersAnswer(stamp, m_settings.displayNumbers), "data answer OW: display numbers"});
        return;
    case DataAnswerKind::Anomaly:
    case DataAnswerKind::LostContact: {
        const std::uint8_t terminalClass = payload[0];
        const int group = payload[2];
        std::uint16_t total = 0;
        std::uint16_t first = 0;
        for (int id = 1; id <= m_config.terminals; ++id) {
            const TerminalProfile profile = ProfileOf(id);
            const bool flagged = kind == DataAnswerKind::Anomaly ? profile.anomalous : profile.lostContact;
            if (!flagged || GroupOf(id) != group || profile.terminalClass != terminalClass)
                continue;
            if (total++ == 0)
                first = static_cast<std::uint16_t>(id);
        }
        out.push_back({TerminalCountAnswer(stamp, terminalClass, total, first),
                       kind == DataAnswerKind::Anomaly ? "data answer OW: anomaly total"
                                                       : "data answer OW: lost-contact total"});
        return;
    }
    case DataAnswerKind::TerminalStatus: {
        const std::uint16_t id = U16(payload, 0);
        const bool known = id >= 1 && id <= m_config.terminals;
        const std::array<std::uint8_t, 16> status =
            known ? StatusOf(id, static_cast<std::uint32_t>(now / 1000)) : std::array<std::uint8_t, 16>{};
        out.push_back({TerminalStatusAnswer(stamp, id, status, !Reachable(id)),
                       WithId("data answer OW: terminal status", id)});
        return;
    }
    case DataAnswerKind::None:
        break;
    }
    out.push_back(Letter(now, 'E', 'R', "letter answer ER: unknown query"));
}

void Gateway::AnswerPacket(Action action, const Bytes& payload, std::uint64_t now, Replies& out) {
    const TimeStamp stamp = StampAt(now);
    const int id = U16(payload, 0);
    const std::uint8_t status = Reachable(id) ? 0 : 1;
    switch (action) {
    case Action::OpenPChannel:
        // A failed opening leaves a channel that is already open as it was. Opening again for a
        // reachable terminal restores the full eight pieces.
        if (status == 0) {
            m_pChannelTerminal = id;
            m_pPiecesLeft = kPChannelPieces;
        }
        out.push_back(
            {ChannelAnswer(stamp, answer_code::kOpenDownlinkP, status, 0, static_cast<std::uint16_t>(id)),
             WithId("channel answer: open downlink P", id)});
        return;
    case Action::ClosePChannel: {
        // Only the terminal that holds the channel can close it. An ID read from two bytes is
        // never negative, so it cannot match the -1 of a closed channel.
        const std::uint8_t closed = m_pChannelTerminal == id ? 0 : 1;
        if (closed == 0)
            m_pChannelTerminal = -1;
        out.push_back(
            {ChannelAnswer(stamp, answer_code::kCloseDownlinkP, closed, 0, static_cast<std::uint16_t>(id)),
             WithId("channel answer: close downlink P", id)});
        return;
    }
    case Action::PPacket: {
        // The length check guarantees whole pieces after the four-byte header: a payload of 52
        // bytes holds 48 / 16 = 3, which takes a fresh channel from 8 to 5.
        const int pieces = static_cast<int>((payload.size() - 4) / 16);
        // A packet that does not fit is refused whole, and the remaining room is unchanged.
        if (m_pChannelTerminal != id || pieces > m_pPiecesLeft) {
            out.push_back(Letter(now, 'E', 'Q', "letter answer EQ: no open P channel with room"));
            return;
        }
        m_pPiecesLeft -= pieces;
        out.push_back({PacketTransferAnswer(stamp, static_cast<std::uint8_t>(m_pPiecesLeft)),
                       WithId("P packet transfer answer", id)});
        return;
    }
    case Action::MPacket:
        out.push_back(
            {ChannelAnswer(stamp, answer_code::kOpenDownlinkM, status, 0, static_cast<std::uint16_t>(id)),
             WithId("channel answer: downlink M", id)});
        return;
    case Action::UPacket: {
        out.push_back(
            {ChannelAnswer(stamp, answer_code::kOpenDownlinkU, status, 0, static_cast<std::uint16_t>(id)),
             WithId("channel answer: downlink U", id)});
        // An unreachable terminal yields just the channel answer with status 1, and no echo
        // follows.
        if (status != 0)
            return;
        // The addressed device answers with an uplink U packet echoing the data.
        const std::uint8_t address = payload[4];
        // Addresses 1 to 32 are repeated as the slot value; any other gives 0.
        const std::uint8_t slots = address >= 1 && address <= 32 ? address : 0;
        // The command's length is fixed at 20 bytes, so the 12 bytes from offset 8 run exactly to
        // its end.
        const ByteView data(payload.data() + 8, 12);
        Schedule(now + kTerminalDelayMs,
                 {UPacketFrame(StampAt(now + kTerminalDelayMs), id, address, slots, 3, data),
                  WithId("uplink U packet (answer)", id)});
        return;
    }
    default:
        return;
    }
}

// The two directions lay out the payload differently: a read has two 16-bit indexes, a write has
// one-byte indexes at 0 and 2 with the tag between them and the data from byte 4.
void Gateway::AnswerClone(Action action, const Bytes& payload, std::uint64_t now, Replies& out) {
    const TimeStamp stamp = StampAt(now);
    if (action == Action::CloneRead) {
        const int high = U16(payload, 0);
        const int low = U16(payload, 2);
        // Must precede At, since the indexes come straight from the console and can be as high as
        // 65535.
        if (!CloneImage::Contains(high, low)) {
            out.push_back(Letter(now, 'E', 'Q', "letter answer EQ: clone position outside the image"));
            return;
        }
        const ClonePosition& position = m_clone.At(high, low);
        // One position is sent as several frames in order, frame k carrying the data from k *
        // `kCloneDataPerFrame`. The end indication follows in the same reply list, so a read never
        // makes the gateway busy.
        for (std::size_t k = 0; k < kCloneFramesPerPosition; ++k) {
            const ByteView data(position.data.data() + k * kCloneDataPerFrame, kCloneDataPerFrame);
            char note[48];
            std::snprintf(note, sizeof note, "clone frame (%d,%d) #%zu", high, low, k);
            out.push_back({CloneFrame(stamp, static_cast<std::uint8_t>(high), position.tag,
                                      static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(k), data),
                           note});
        }
        out.push_back({ProcedureIndication(stamp, indication::kEnded), "procedure ended"});
        return;
    }
    const int high = payload[0];
    const int low = payload[2];
    if (!CloneImage::Contains(high, low)) {
        out.push_back(Letter(now, 'E', 'R', "letter answer ER: clone position outside the image"));
        return;
    }
    ClonePosition position;
    position.tag = payload[1];
    // Copies everything after the four-byte header, 256 bytes for a 260-byte payload. The exact
    // length required by the command table is what bounds this copy.
    std::copy(payload.begin() + 4, payload.end(), position.data.begin());
    m_clone.Store(high, low, position);
    char note[64];
    std::snprintf(note, sizeof note, "basic answer OK: clone (%d,%d) stored", high, low);
    // The console matches byte 9 with its low index and byte 10 with its high index.
    out.push_back(
        {LetterAnswer(stamp, 'O', 'K', static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(high)),
         note});
}

void Gateway::TerminalAttributes(const Bytes& payload, std::uint64_t now, Replies& out) {
    const int id = U16(payload, 0);
    // Asks for membership only, so a terminal that has lost contact still has its attributes
    // reported.
    if (!InNetwork(id)) {
        out.push_back(Letter(now, 'E', 'Q', "letter answer EQ: terminal not in the network"));
        return;
    }
    const TerminalProfile profile = ProfileOf(id);
    out.push_back(Letter(now, 'O', 'I', "retrieval answer OI"));
    out.push_back({StaticAttributesFrame(StampAt(now), id, profile.mask, profile.serial, profile.serviceClass,
                                         profile.powerClass),
                   WithId("static attributes", id)});
}

// Serves two commands, with payloads of two and four bytes, and reads only the ID in the first
// two. OK confirms the command, not the waking: an unreachable terminal gets the same OK but no
// woken frame later.
void Gateway::WakeTerminal(const Bytes& payload, std::uint64_t now, Replies& out) {
    const int id = U16(payload, 0);
    out.push_back(Letter(now, 'O', 'K', "basic answer OK"));
    if (Reachable(id))
        Schedule(now + kTerminalDelayMs,
                 {WokenFrame(StampAt(now + kTerminalDelayMs), id), WithId("woken", id)});
}

} // namespace varno::sim
