/*
 * Pairs each listed decoder text with a fixed name and offers the whole list to code that needs
 * the texts as data. The decoders do not go through this list: they use the text constants
 * directly, and the rows refer to those same constants, so wording changed there shows up in both
 * places.
 */
#include "protocol/uplink/DecoderTexts.h"

namespace varno::uplink {

namespace {

// The names are keys for readers of the list, so renaming one changes what they find even though
// decoding stays the same. A new text constant does not appear here by itself; it needs its own
// row. Many entries are format strings, whose placeholders must keep matching the arguments passed
// by the decoders.
constexpr NamedText kTexts[] = {
    {"time_stamp", text::kTimeStamp},
    {"short_frame", text::kShortFrame},
    {"other_type", text::kOtherType},
    {"byte", text::kByte},
    {"packet_transfer", text::kPacketTransfer},
    {"fillable", text::kFillable},
    {"lost_contact", text::kLostContact},
    {"wireless", text::kWireless},
    {"current_frequency", text::kCurrentFrequency},
    {"f1", text::kF1},
    {"f2", text::kF2},
    {"f3", text::kF3},
    {"power_level", text::kPowerLevel},
    {"running", text::kRunning},
    {"group_id", text::kGroupId},
    {"crypt_word", text::kCryptWord},
    {"terminals_in_network", text::kTerminalsInNetwork},
    {"version", text::kVersion},
    {"serial_number", text::kSerialNumber},
    {"serial_byte", text::kSerialByte},
    {"serial_tail", text::kSerialTail},
    {"dash", text::kDash},
    {"display_number", text::kDisplayNumber},
    {"display_gap", text::kDisplayGap},
    {"display_digit", text::kDisplayDigit},
    {"terminal_class", text::kTerminalClass},
    {"anomaly_total", text::kAnomalyTotal},
    {"anomaly_id", text::kAnomalyId},
    {"lost_total", text::kLostTotal},
    {"lost_id", text::kLostId},
    {"status_terminal", text::kStatusTerminal},
    {"current_state", text::kCurrentState},
    {"heartbeat_period", text::kHeartbeatPeriod},
    {"search_frequency", text::kSearchFrequency},
    {"search_occupied", text::kSearchOccupied},
    {"search_occupancy", text::kSearchOccupancy},
    {"probe", text::kProbe},
    {"p_packet", text::kPPacket},
    {"p_filler", text::kPFiller},
    {"m_first_packet", text::kMFirstPacket},
    {"m_packet", text::kMPacket},
    {"m_invalid", text::kMInvalid},
    {"terminal_id", text::kTerminalId},
    {"source_first_level", text::kSourceFirstLevel},
    {"source_router", text::kSourceRouter},
    {"source_second_level", text::kSourceSecondLevel},
    {"normal_report", text::kNormalReport},
    {"urgent_state", text::kUrgentState},
    {"woken", text::kWoken},
    {"asleep", text::kAsleep},
    {"static_attributes", text::kStaticAttributes},
    {"mask_bits", text::kMaskBits},
    {"attribute_serial", text::kAttributeSerial},
    {"service_class", text::kServiceClass},
    {"management_packet", text::kManagementPacket},
};

} // namespace

// The span points into a constant array that lives as long as the program, so it can be kept
// without copying. Its length follows the number of rows; look entries up by name, since a row
// inserted in the middle shifts those after it.
std::span<const NamedText> DecoderTexts() {
    return kTexts;
}

} // namespace varno::uplink
