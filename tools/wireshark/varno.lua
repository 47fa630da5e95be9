-- Wireshark/tshark dissector for the Varno gateway protocol: downlink command frames
-- (UDP with the 4E 54 55 prefix, serial without it, the set-gateway-port frame) and the
-- gateway's 32-byte uplink frames. The value tables come from varno_tables.lua, which the
-- build generates from the console's own tables.

local function script_dir()
    local source = debug.getinfo(1, "S").source
    return source:match("^@(.*[/\\])") or "./"
end

local function load_tables()
    local dir = script_dir()
    local candidates = {
        dir .. "varno_tables.lua",
        dir .. "../../build/tools/wireshark/varno_tables.lua",
    }
    local extra = os.getenv("VARNO_TABLES")
    if extra then
        table.insert(candidates, 1, extra)
    end
    -- Wireshark's loadfile raises an error for a missing file instead of returning nil.
    for _, path in ipairs(candidates) do
        local file = io.open(path, "r")
        if file then
            file:close()
            return dofile(path)
        end
    end
    error("varno: varno_tables.lua not found beside varno.lua nor in build/tools/wireshark/ " ..
          "(build the project first, or set VARNO_TABLES)")
end

local T = load_tables()

local UDP_PORT = 3100
local FRAME_SIZE = 32
local UPLINK_LEAD = 0xED
local FRAME_START = 0x59
local FRAME_END = 0x47
local RESPONSE_TIMEOUT = 2.0 -- seconds; the console forgets a timed query after this
local QUERY_FREQUENCY_SEARCH = 10

-- Wireshark may load this file more than once: the installed plugin and a copy named with
-- -X lua_script (loaded after the plugins). A protocol registers once, so the first copy
-- registers it and leaves it in a global; a later copy takes it over with its own fields,
-- tables and dissector, so the copy named on the command line is the one that dissects.
local shared = rawget(_G, "varno_dissector_shared")
local first_copy = shared == nil
if first_copy then
    local ok, proto = pcall(Proto, "varno", "Varno gateway protocol")
    if not ok then
        -- An older copy without this hand-over registered it first; it stays.
        return
    end
    shared = { proto = proto }
    rawset(_G, "varno_dissector_shared", shared)
end
local varno = shared.proto

local f = {
    direction = ProtoField.string("varno.direction", "Direction"),
    class = ProtoField.uint8("varno.class", "Command class", base.HEX),
    code = ProtoField.uint8("varno.code", "Command code", base.HEX),
    length = ProtoField.uint16("varno.length", "Header length count", base.DEC),
    command = ProtoField.string("varno.command", "Command"),
    checksum = ProtoField.uint8("varno.checksum", "Checksum", base.HEX),
    checksum_status = ProtoField.string("varno.checksum.status", "Checksum status"),
    payload = ProtoField.bytes("varno.payload", "Payload"),
    address = ProtoField.ipv4("varno.address", "Console address"),
    port = ProtoField.uint16("varno.port", "Console port", base.DEC),
    frame_type = ProtoField.uint8("varno.frame_type", "Frame type", base.HEX, T.frame_types),
    timestamp = ProtoField.string("varno.timestamp", "Gateway time (T=)"),
    terminal_id = ProtoField.uint16("varno.terminal_id", "Terminal ID", base.DEC),
    text = ProtoField.string("varno.text", "Decoded text"),
    query_kind = ProtoField.uint16("varno.query_kind", "Answered query kind", base.DEC),
    -- Wireshark 4.0 has no frame types for Lua fields yet; later versions show the arrow.
    response_to = frametype and ProtoField.framenum("varno.response_to", "Response to frame", base.NONE, frametype.RESPONSE)
        or ProtoField.framenum("varno.response_to", "Response to frame", base.NONE),
    response_time = ProtoField.relative_time("varno.response_time", "Time since query"),
    malformed = ProtoField.string("varno.malformed", "Malformed"),
}
local field_list = {}
for _, field in pairs(f) do
    field_list[#field_list + 1] = field
end
varno.fields = field_list

local e_bad_checksum = ProtoExpert.new("varno.checksum.bad", "Bad checksum",
                                       expert.group.CHECKSUM, expert.severity.WARN)
local e_malformed = ProtoExpert.new("varno.malformed.expert", "Malformed frame",
                                    expert.group.MALFORMED, expert.severity.ERROR)
varno.experts = { e_bad_checksum, e_malformed }

-- Pairing of data answers with queries, per conversation, done on the first pass and
-- remembered per frame for later passes.
local pending_by_conversation = {}
local pairing_by_frame = {}

function varno.init()
    pending_by_conversation = {}
    pairing_by_frame = {}
end

local function conversation_key(pinfo)
    local a = tostring(pinfo.src) .. ":" .. tostring(pinfo.src_port)
    local b = tostring(pinfo.dst) .. ":" .. tostring(pinfo.dst_port)
    if a > b then
        a, b = b, a
    end
    return a .. "|" .. b
end

-- Small helpers on a frame's bytes (b[0] is the lead byte).

local function le16(b, at)
    return b[at] + b[at + 1] * 256
end

local X = T.texts

local function hex_list(b, first, last)
    local parts = {}
    for i = first, last do
        parts[#parts + 1] = string.format(X.byte, b[i])
    end
    return table.concat(parts)
end

local function terminal_id_of(b)
    return (math.floor(b[11] / 2) % 8) * 256 + b[10]
end

local function frequency(channel)
    return 4700 + 2 * channel
end

-- Each byte is one character whose code is the byte's value.
local function latin1(b, first, last)
    local parts = {}
    for i = first, last do
        local c = b[i]
        if c == 0 then
            break
        end
        if c < 0x80 then
            parts[#parts + 1] = string.char(c)
        else
            parts[#parts + 1] = string.char(0xC0 + math.floor(c / 64), 0x80 + c % 64)
        end
    end
    return table.concat(parts)
end

-- Uplink decoding: each function returns the pieces after the time stamp and, where the
-- frame names one, the terminal ID.

-- The terminal ID in bytes 9-10 only means something when the gateway counted one.
local function terminal_count(b, total_format, id_format)
    local s = string.format(X.terminal_class, b[29]) .. string.format(total_format, le16(b, 30))
    if le16(b, 30) ~= 0 then
        s = s .. string.format(id_format, le16(b, 9))
    end
    return s
end

local data_answer_pieces = {
    [1] = function(b)
        local s = X.wireless
        local current_at = 15 + b[10]
        if current_at < FRAME_SIZE then
            s = s .. string.format(X.current_frequency, frequency(b[current_at]))
        end
        return s .. string.format(X.f1, frequency(b[16])) .. string.format(X.f2, frequency(b[17])) ..
                   string.format(X.f3, frequency(b[18])) .. string.format(X.power_level, b[19])
    end,
    [2] = function(b)
        return X.running .. string.format(X.group_id, le16(b, 19)) .. string.format(X.crypt_word, le16(b, 21)) ..
                   string.format(X.terminals_in_network, le16(b, 25))
    end,
    [3] = function(b)
        return X.version .. latin1(b, 9, 28)
    end,
    [4] = function(b)
        local s = X.serial_number
        for i = 9, 13 do
            s = s .. string.format(X.serial_byte, b[i])
        end
        return s .. string.format(X.serial_tail, b[14], b[15], b[16], b[17], b[18]) .. X.dash
    end,
    [5] = function(b)
        local s = X.display_number
        for i = 0, 16 do
            if i == 5 or i == 10 or i == 15 then
                s = s .. X.display_gap
            end
            s = s .. string.format(X.display_digit, b[9 + i])
        end
        return s .. X.dash
    end,
    [7] = function(b)
        return terminal_count(b, X.anomaly_total, X.anomaly_id)
    end,
    [8] = function(b)
        return terminal_count(b, X.lost_total, X.lost_id)
    end,
    [9] = function(b)
        return string.format(X.status_terminal, le16(b, 30)) .. X.current_state .. hex_list(b, 9, 24)
    end,
}

local function decode_data_answer(b, kind)
    local s = ""
    if b[29] == 0xFE then
        s = X.lost_contact
    end
    local pieces = T.data_answer_kinds[kind] and data_answer_pieces[kind]
    if pieces then
        s = s .. pieces(b)
    end
    local id = nil
    if kind == 9 then
        id = le16(b, 30)
    end
    return s, id
end

local function find_letter_answer(first, second)
    for _, row in ipairs(T.letter_answers) do
        if row.first == first and (row.second == -1 or row.second == second) then
            return row
        end
    end
    return nil
end

local PACKET_TRANSFER_ANSWER = 0x28

local function decode_answer(b, kind)
    local code = b[7]
    if code == PACKET_TRANSFER_ANSWER then
        return X.packet_transfer .. string.format(X.fillable, b[10] - 1)
    end
    local channel = T.channel_answers[code]
    if channel then
        local statuses = channel.closing and T.closing_status or T.opening_status
        local s = channel.heading .. (statuses[b[8]] or "")
        if channel.closing then
            s = s .. (T.transfer_status[b[9]] or "")
        end
        if channel.record then
            return s, le16(b, 30)
        end
        return s
    end
    local letter = find_letter_answer(code, b[8])
    if not letter then
        return ""
    end
    if letter.data then
        local pieces, id = decode_data_answer(b, kind)
        return letter.text .. pieces, id
    end
    return letter.text
end

local HEARTBEAT = 0x48
local PROCEDURE_ENDED = 0xF2

local function decode_indication(b, kind)
    local text = T.indications[b[7]]
    if not text then
        return ""
    end
    if b[7] == HEARTBEAT then
        return text .. string.format(X.heartbeat_period, b[9])
    end
    if b[7] == PROCEDURE_ENDED and kind == QUERY_FREQUENCY_SEARCH then
        return text .. string.format(X.search_frequency, b[15]) .. string.format(X.search_occupied, b[30]) ..
                   string.format(X.search_occupancy, b[17], b[18], b[19])
    end
    return text
end

-- A second-level terminal's number is only meaningful when byte 12 says 1 to 32.
local function u_packet_source(b)
    if b[16] == 0x00 then
        return X.source_first_level
    end
    if b[16] == 0x3F then
        return X.source_router
    end
    if b[12] >= 1 and b[12] <= 32 then
        return string.format(X.source_second_level, b[16])
    end
    return ""
end

-- The packet number is byte 7 with its two hex digits swapped (0x12 reads 21).
local function swapped_nibbles(v)
    return string.format("%X%X", v % 16, math.floor(v / 16))
end

local terminal_frames = {
    [0x02] = function(b, id)
        local s = string.format(X.p_packet, id, le16(b, 7))
        if b[12] % 2 == 1 then
            return s .. X.p_filler
        end
        return s .. hex_list(b, 16, 31)
    end,
    [0x04] = function(b, id)
        local format = b[8] == 0x80 and X.m_first_packet or X.m_packet
        local s = string.format(format, id, swapped_nibbles(b[7]))
        if b[12] % 2 == 1 then
            return s .. X.m_invalid
        end
        return s .. hex_list(b, 16, 31)
    end,
    [0x06] = function(b, id)
        return string.format(X.terminal_id, id) .. u_packet_source(b) .. (T.u_packet_kinds[b[17]] or "") ..
                   hex_list(b, 20, 31)
    end,
    [0x07] = function(b, id)
        return string.format(X.normal_report, id) .. hex_list(b, 16, 31)
    end,
    [0x08] = function(b, id)
        return string.format(X.terminal_id, id) .. X.urgent_state .. hex_list(b, 16, 31)
    end,
    [0x0A] = function(b)
        local kind = math.floor(b[14] / 16)
        local text = T.requests[kind]
        if not text then
            return ""
        end
        if kind <= T.last_request_with_resource then
            return string.format(text, math.floor(b[13] / 16))
        end
        return text
    end,
    [0x0B] = function(b, id)
        return string.format(X.woken, id)
    end,
    [0x0C] = function(b, id)
        return string.format(X.asleep, id)
    end,
    [0x27] = function(b, id)
        return string.format(X.static_attributes, id) .. string.format(X.mask_bits, b[21], b[22]) ..
                   X.attribute_serial .. hex_list(b, 23, 30) ..
                   string.format(X.service_class, math.floor(b[31] / 16), b[31] % 16)
    end,
}

local gateway_frames = {
    [0x29] = function() return X.management_packet end,
    [0x50] = decode_indication,
    [0x60] = decode_answer,
    [0x70] = function() return X.probe end,
    [0xC0] = function() return "" end,
}

-- The pending query an uplink frame is decoded against: the latest query of the
-- conversation, unless it was answered or its response timer ran out.
local function pairing(pinfo, index, b)
    local key = tostring(pinfo.number) .. ":" .. index
    if pinfo.visited then
        return pairing_by_frame[key]
    end
    local wants_query = (b[6] == 0x60 and b[7] == string.byte("O") and b[8] == string.byte("W")) or
                        (b[6] == 0x50 and b[7] == 0xF2)
    if not wants_query then
        return nil
    end
    local pending = pending_by_conversation[conversation_key(pinfo)]
    if not pending or pending.kind == 0 then
        return nil
    end
    local elapsed = pinfo.abs_ts - pending.time
    if pending.timer and elapsed > RESPONSE_TIMEOUT then
        pending.kind = 0
        return nil
    end
    local answered = (b[6] == 0x60 and T.data_answer_kinds[pending.kind]) or
                     (b[6] == 0x50 and pending.kind == QUERY_FREQUENCY_SEARCH)
    if not answered then
        return nil
    end
    local result = { kind = pending.kind, frame = pending.frame, elapsed = elapsed }
    pending.kind = 0
    pairing_by_frame[key] = result
    return result
end

local function remember_query(pinfo, command)
    if pinfo.visited or not command or not command.pending then
        return
    end
    pending_by_conversation[conversation_key(pinfo)] = {
        kind = command.pending, frame = pinfo.number, time = pinfo.abs_ts, timer = command.timer,
    }
end

local function mark_malformed(item, tvb_range, why)
    item:add(f.malformed, tvb_range, why)
    item:add_proto_expert_info(e_malformed, why)
end

-- One 32-byte uplink frame (or what is left when fewer bytes remain).
local function dissect_uplink(tvb, pinfo, tree, offset, index)
    local available = tvb:len() - offset
    local size = math.min(available, FRAME_SIZE)
    local range = tvb(offset, size)
    local item = tree:add(varno, range, "Varno uplink frame")
    item:add(f.direction, "up")
    if available < FRAME_SIZE then
        item:add(f.text, range, T.texts.short_frame)
        mark_malformed(item, range, string.format("short frame: %d of 32 bytes", available))
        return size, T.texts.short_frame
    end
    if range(0, 1):uint() ~= UPLINK_LEAD then
        mark_malformed(item, range(0, 1), "bad lead byte (not ED)")
        return size, "bad lead byte"
    end
    local b = {}
    for i = 0, FRAME_SIZE - 1 do
        b[i] = range(i, 1):uint()
    end
    local stamp_line = string.format(X.time_stamp, range(2, 4):le_uint(), b[1]):gsub("^\r\n", "")
    item:add(f.timestamp, range(1, 5), stamp_line:match("^T=(%S+)"))
    item:add(f.frame_type, range(6, 1))

    local type = b[6]
    local body, id
    local pair = nil
    if terminal_frames[type] then
        id = terminal_id_of(b)
        body = terminal_frames[type](b, id)
    elseif gateway_frames[type] then
        pair = pairing(pinfo, index, b)
        body, id = gateway_frames[type](b, pair and pair.kind or 0)
    else
        body = X.other_type
    end
    if id then
        item:add(f.terminal_id, range, id)
    end
    if pair then
        item:add(f.query_kind, pair.kind)
        item:add(f.response_to, pair.frame)
        item:add(f.response_time, NSTime.new(math.floor(pair.elapsed), math.floor((pair.elapsed % 1) * 1e9 + 0.5)))
    end
    local text = stamp_line .. body
    item:add(f.text, range, text)
    item:append_text(": " .. text)
    return size, text
end

local function dissect_set_port(tvb, pinfo, tree, offset)
    local available = tvb:len() - offset
    local size = math.min(available, 13)
    local range = tvb(offset, size)
    local item = tree:add(varno, range, "Varno set-gateway-port frame")
    item:add(f.direction, "down")
    item:add(f.command, range(0, 4), T.set_gateway_port)
    if available < 13 then
        mark_malformed(item, range, "short set-gateway-port frame")
        return size, T.set_gateway_port .. " (short)"
    end
    item:add(f.address, range(7, 4))
    item:add_le(f.port, range(11, 2))
    return size, T.set_gateway_port
end

-- One downlink frame: start byte, header, payload, checksum, end byte.
local function dissect_downlink(tvb, pinfo, tree, offset, prefixed)
    local start = offset + (prefixed and 3 or 0)
    local remaining = tvb:len() - start
    local item = tree:add(varno, tvb(offset), "Varno downlink frame")
    item:add(f.direction, "down")
    -- The command bar sends its rows as typed, behind the prefix only.
    if prefixed and remaining > 0 and tvb(start, 1):uint() ~= FRAME_START then
        item:append_text(": bytes without the frame envelope")
        item:add(f.payload, tvb(start))
        return tvb:len() - offset, "bytes without the frame envelope"
    end
    if remaining < 7 then
        mark_malformed(item, tvb(offset), "short downlink frame")
        return tvb:len() - offset, "short downlink frame"
    end
    local count = tvb(start + 1, 2):le_uint()
    local frame_size = 1 + 4 + (count - 2) + 2
    local length_fits = count >= 2 and frame_size <= remaining and tvb(start + frame_size - 1, 1):uint() == FRAME_END
    if not length_fits then
        -- The command bar sends rows whose count need not match: the frame then runs to the
        -- end of the record.
        frame_size = remaining
    end
    local header = tvb(start + 1, 4)
    local class = header(2, 1):uint()
    local code = header(3, 1):uint()
    item:add_le(f.length, header(0, 2))
    item:add(f.class, header(2, 1))
    item:add(f.code, header(3, 1))
    local command = T.commands[class * 256 + code]
    local name = command and command.name or string.format("未知命令 %02X %02X", class, code)
    item:add(f.command, header(2, 2), name)
    item:set_len(start - offset + frame_size)
    item:append_text(": " .. name)

    local payload_size = frame_size - 7
    if payload_size > 0 then
        item:add(f.payload, tvb(start + 5, payload_size))
    end
    local covered = tvb(start + 1, 4 + payload_size):bytes()
    local sum = 0
    for i = 0, covered:len() - 1 do
        sum = bit32.bxor(sum, covered:get_index(i))
    end
    local expected = (sum + 1) % 256
    local checksum_range = tvb(start + frame_size - 2, 1)
    local checksum_item = item:add(f.checksum, checksum_range)
    local good = checksum_range:uint() == expected
    item:add(f.checksum_status, checksum_range, good and "good" or "bad")
    if not good then
        checksum_item:add_proto_expert_info(e_bad_checksum,
                                            string.format("Bad checksum: %02X, expected %02X", checksum_range:uint(), expected))
    end
    if not length_fits and tvb(start + frame_size - 1, 1):uint() ~= FRAME_END then
        mark_malformed(item, tvb(start + frame_size - 1, 1), "bad end byte (not 47)")
    elseif not length_fits then
        mark_malformed(item, header(0, 2), "header length count does not match the frame")
    end
    remember_query(pinfo, command)
    return start - offset + frame_size, name .. (good and "" or " [bad checksum]")
end

local function starts_with(tvb, offset, bytes)
    if tvb:len() - offset < #bytes then
        return false
    end
    for i, value in ipairs(bytes) do
        if tvb(offset + i - 1, 1):uint() ~= value then
            return false
        end
    end
    return true
end

local SET_PORT_MAGIC = { 0x4E, 0x54, 0x4D, 0x49 }
local UDP_PREFIX = { 0x4E, 0x54, 0x55 }
local P2P_DIR_RECV = 1

function varno.dissector(tvb, pinfo, tree)
    if tvb:len() == 0 then
        return 0
    end
    pinfo.cols.protocol = "VARNO"
    local received = pinfo.p2p_dir == P2P_DIR_RECV
    local summaries = {}
    local offset = 0
    local index = 0
    while offset < tvb:len() do
        local used, summary
        local ok, err = pcall(function()
            if not received and starts_with(tvb, offset, SET_PORT_MAGIC) then
                used, summary = dissect_set_port(tvb, pinfo, tree, offset)
            elseif not received and starts_with(tvb, offset, UDP_PREFIX) then
                used, summary = dissect_downlink(tvb, pinfo, tree, offset, true)
            elseif not received and tvb(offset, 1):uint() == FRAME_START then
                used, summary = dissect_downlink(tvb, pinfo, tree, offset, false)
            else
                used, summary = dissect_uplink(tvb, pinfo, tree, offset, index)
            end
        end)
        if not ok then
            local item = tree:add(varno, tvb(offset), "Varno: undecodable bytes")
            mark_malformed(item, tvb(offset), tostring(err))
            used, summary = tvb:len() - offset, "malformed"
        end
        summaries[#summaries + 1] = summary
        offset = offset + used
        index = index + 1
    end
    pinfo.cols.info = table.concat(summaries, " | ")
    return tvb:len()
end

local function looks_like_varno(tvb)
    local n = tvb:len()
    if starts_with(tvb, 0, SET_PORT_MAGIC) and n == 13 then
        return true
    end
    if starts_with(tvb, 0, UDP_PREFIX) and n >= 10 and tvb(3, 1):uint() == FRAME_START then
        return tvb(n - 1, 1):uint() == FRAME_END
    end
    return n >= FRAME_SIZE and n % FRAME_SIZE == 0 and tvb(0, 1):uint() == UPLINK_LEAD
end

local function heuristic(tvb, pinfo, tree)
    if not looks_like_varno(tvb) then
        return false
    end
    varno.dissector(tvb, pinfo, tree)
    return true
end

DissectorTable.get("udp.port"):add(UDP_PORT, varno)
shared.heuristic = heuristic
if first_copy then
    varno:register_heuristic("udp", function(...) return shared.heuristic(...) end)
end
