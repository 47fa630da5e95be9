#pragma once

#include <cstdint>
#include <optional>

namespace varno {

// What a frame tells about one terminal, besides its text: which terminal, what it sent
// and what the gateway said about it. Filled only by the frames that name a terminal.
enum class TerminalEvent {
    UPacket,           // uplink U packet other than a heartbeat
    Heartbeat,         // uplink U packet of kind heartbeat
    PPacket,           // uplink P packet
    MPacket,           // uplink M packet
    NormalReport,      // terminal normal report
    UrgentState,       // terminal urgent state
    Request,           // channel open or close, network join
    Woken,             //
    Asleep,            //
    StaticAttributes,  //
    ChannelAnswer,     // the gateway's answer on a terminal's uplink U channel
    AnomalyAnswer,     // the first ID the gateway counts as anomalous
    LostContactAnswer, // the first ID the gateway counts as out of contact
    StatusAnswer,      // the gateway's latest status of a terminal
};

struct TerminalFacts {
    int id = 0;
    TerminalEvent event = TerminalEvent::UPacket;
    std::optional<int> secondLevelId; // U packets a second-level terminal sent
    bool failed = false;              // channel answer with a non-zero status
    bool lostContact = false;         // the data answer's lost-contact mark
    bool uAnswer = false;             // an uplink U packet of kind answer (上行应答)
    // P packets: the up-counter; M packets: the packet number as shown (byte 7, nibbles swapped).
    std::optional<std::uint16_t> counter;
    bool firstPacket = false;           // an M packet marked first
    std::uint32_t gatewayStamp = 0;     // the T= time: bytes 2-5
    std::uint8_t gatewayHundredths = 0; // and byte 1
};

} // namespace varno
