// A window as the clone transfer sees it, and the gateway's frames and files it works with.
#pragma once

#include "protocol/clone/CloneFrames.h"
#include "protocol/clone/CloneTransfer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <utility>

namespace varno::clone_test {

inline constexpr const char* kReadLabel = "\r\n发送指令：获取克隆数据 ";
inline constexpr const char* kWriteLabel = "\r\n发送指令：写入克隆数据 ";
inline constexpr const char* kNoSerialLabel = "\r\n串口未连接 ";
inline constexpr const char* kFileName = "档案数据20240102-030405.txt";
inline constexpr const char* kUnfinishedName = "档案数据20240102-030405-未完成.txt";

inline std::tm FixedTime() {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    return t;
}

inline std::uint8_t DataByte(int high, int low, int seq, int j) {
    return static_cast<std::uint8_t>(high * 31 + low * 7 + seq * 3 + j);
}

// A clone frame as the gateway sends it for position (high, low).
inline Bytes CloneFrame(int high, int low, int seq) {
    Bytes f(32, 0);
    f[0] = 0xED;
    f[1] = static_cast<std::uint8_t>(seq);
    f[5] = 0x77;
    f[6] = 0xC0;
    f[9] = static_cast<std::uint8_t>(high);
    f[10] = static_cast<std::uint8_t>(0xA5 ^ seq);
    f[11] = static_cast<std::uint8_t>(low);
    f[12] = static_cast<std::uint8_t>(seq);
    f[13] = 0x13;
    for (int j = 14; j <= 29; ++j)
        f[j] = DataByte(high, low, seq, j);
    f[30] = f[31] = 0xEE;
    return f;
}

// The file line a position must produce, built from the frames without the code under test.
inline std::string ExpectedLine(int high, int low) {
    std::string line;
    char cell[4];
    for (int seq = 0; seq < 16; ++seq) {
        for (std::uint8_t b : CloneFrame(high, low, seq)) {
            std::snprintf(cell, sizeof cell, "%02X ", b);
            line += cell;
        }
    }
    return line + "\x0D\x0D\x0A";
}

inline Bytes ExpectedRequest(int high, int low) {
    const auto h = static_cast<std::uint8_t>(high), l = static_cast<std::uint8_t>(low);
    return {0x59, 0x06, 0x00, 0x0B, 0x03, h, 0x00, l, 0x00, static_cast<std::uint8_t>((0x0E ^ h ^ l) + 1),
            0x47};
}

// The window as the transfer sees it: applies effects, can be told to fail file or send operations.
struct FakeWindow {
    CloneTransfer clone{FixedTime};
    LinkMode link = LinkMode::Serial;
    std::vector<std::pair<std::string, Bytes>> echoes;
    std::vector<Bytes> sent;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool answerYes = true;
    bool timerRunning = false;
    bool writeTimerRunning = false;
    std::map<std::string, std::string> files;
    std::optional<std::string> readFile;
    std::string source;
    std::size_t sourceOffset = 0;
    bool sourceOpen = false;
    bool failCreate = false, failAppend = false, failSend = false, failMark = false;

    void Apply(const CloneEffects& effects) {
        for (const CloneEffect& e : effects) {
            if (!ApplyOne(e)) {
                Apply(clone.OnEffectFailed(e));
                return;
            }
        }
    }

    bool ApplyOne(const CloneEffect& e) {
        using K = CloneEffect::Kind;
        switch (e.kind) {
        case K::Echo:
            echoes.emplace_back(e.text, e.bytes);
            return true;
        case K::Send:
            if (failSend)
                return false;
            sent.push_back(e.bytes);
            return true;
        case K::ShowMessage:
            messages.push_back(e.text);
            return true;
        case K::Ask:
            questions.push_back(e.text);
            Apply(clone.OnShortSourceAnswered(link, answerYes));
            return true;
        case K::StartRetryTimer:
            TimerOf(e.side) = true;
            return true;
        case K::StopRetryTimer:
            TimerOf(e.side) = false;
            return true;
        case K::CreateReadFile:
            EXPECT_FALSE(readFile) << "a read file is already open";
            if (failCreate)
                return false;
            readFile = e.text;
            for (int n = 2;
                 files.count(*readFile) || files.count(MarkedCloneFileName(*readFile, kUnfinishedMark)); ++n)
                readFile = MarkedCloneFileName(e.text, std::to_string(n));
            files[*readFile];
            return true;
        case K::AppendReadLine:
            EXPECT_TRUE(readFile);
            if (failAppend || !readFile)
                return false;
            files[*readFile] += e.text;
            return true;
        case K::CloseReadFile:
            readFile.reset();
            return true;
        case K::MarkReadFileUnfinished: {
            EXPECT_TRUE(readFile);
            const std::string name = *std::exchange(readFile, std::nullopt);
            if (failMark)
                return false;
            files[MarkedCloneFileName(name, kUnfinishedMark)] = files[name];
            files.erase(name);
            return true;
        }
        case K::CloseSource:
            sourceOpen = false;
            return true;
        }
        return false;
    }

    bool& TimerOf(CloneEffect::Side side) {
        return side == CloneEffect::Side::Read ? timerRunning : writeTimerRunning;
    }

    void OpenSource(std::string data) {
        source = std::move(data);
        sourceOffset = 0;
        sourceOpen = true;
        const auto pull = [this](char* buffer, std::size_t size) {
            const std::size_t n = std::min(size, source.size() - sourceOffset);
            std::copy_n(source.data() + sourceOffset, n, buffer);
            sourceOffset += n;
            return n;
        };
        const CloneSourceCheck check = CheckCloneSource(pull);
        sourceOffset = 0;
        clone.OnSourceOpened(pull, check);
    }

    void Press() { Apply(clone.OnReadPressed(link)); }
    void Write() { Apply(clone.OnWritePressed(link)); }
    void Tick() { Apply(clone.OnTick(link)); }
    void WriteTick() { Apply(clone.OnWriteTick(link)); }
    void LinkLost() { Apply(clone.OnLinkLost()); }
    void Frame(const Bytes& f) { Apply(clone.OnCloneFrame(f)); }
    void ProcessEnd() { Apply(clone.OnProcessEnd(link)); }
    void Group(int high, int low) {
        for (int seq = 0; seq < 16; ++seq)
            Frame(CloneFrame(high, low, seq));
    }
    // The gateway answers every read request not yet answered, as long as new ones come.
    void AnswerReads(std::size_t& answered) {
        while (answered < sent.size()) {
            const Bytes& r = sent[answered++];
            Group(r[5] | r[6] << 8, r[7] | r[8] << 8);
            ProcessEnd();
        }
    }
    // The gateway confirms every clone-write command with a basic answer (byte 9 low, byte 10 high).
    void ConfirmWrites(std::size_t& answered) {
        while (answered < sent.size()) {
            const Bytes c = sent[answered++];
            Apply(clone.OnBasicAnswer(link, c[7], c[5]));
        }
    }
};

inline std::string FullCloneFile() {
    std::string file;
    for (int i = 0; i < kClonePositions; ++i)
        file += ExpectedLine(i / 256, i % 256);
    return file;
}

} // namespace varno::clone_test
