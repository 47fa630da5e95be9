// The simulator program with faults on purpose: what leaves it over UDP and its
// pseudo-terminal, against the counts it prints.
#include "SimHex.h"
#include "SimProcess.h"

#include "sim/UplinkBuilders.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>

using namespace varno;
using namespace varno::sim;
using varno::sim::testing::Command;
using varno::sim::testing::Hex;
using varno::sim::testing::SimulatorProcess;

namespace {

#ifdef VARNO_GATEWAY_SIM

// The last two bytes are what --refuse names as four hex digits: 04 03 here is 0403, and 04 09
// below is 0409.
const Bytes kWireless = Command("02 00 04 03");
const Bytes kVersion = Command("02 00 04 09");
const Bytes kReset = Command("02 00 03 0A");
// What the gateway answers to kWireless, but for the time stamp in bytes 1-5.
const UplinkFrame kWirelessAnswer = WirelessAnswer(StampAt(0), WirelessParams{});

// Bytes 6 to 8, right after the time stamp. A frame too short to hold them gives an empty result,
// which equals no expected kind, so the comparison fails without reading past the end.
Bytes Kind(const Bytes& frame) {
    return frame.size() < 9 ? Bytes{} : Bytes(frame.begin() + 6, frame.begin() + 9);
}

// Bytes past the time stamp that differ from the wireless answer.
int ChangedFromTheAnswer(const Bytes& frame) {
    int changed = 0;
    // The lead byte is skipped along with the time stamp, so damage to bytes 0-5 counts as no
    // change. The loop stops at the shorter of the two frames: a cut frame scores 0 if what is
    // left is intact, and callers have to check the size themselves.
    for (std::size_t i = 6; i < frame.size() && i < kWirelessAnswer.size(); ++i)
        changed += frame[i] != kWirelessAnswer[i];
    return changed;
}

int Occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The name must follow a colon or comma and stand directly before its number, so "refused" does
// not pick up "refused queries 6". A missing entry gives the largest 64-bit value, which no test
// here expects.
std::uint64_t Counted(const std::string& counts, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(counts, match, std::regex("[:,] " + name + " (\\d+)")))
        return ~0ULL;
    return std::stoull(match[1].str());
}

std::vector<Bytes> Repeated(const Bytes& frame, int times) {
    return std::vector<Bytes>(static_cast<std::size_t>(times), frame);
}

// With port 0 the number is known only from this log line, so a test has to read it before it can
// make a client.
std::string UdpPort(SimulatorProcess& sim) {
    return sim.WaitFor(std::regex(R"(listening on UDP 127\.0\.0\.1:(\d+))"));
}

// Owns one unconnected socket, which the destructor closes, so pass it by reference and not by
// copy. The first Send gives the socket its local port, and the simulator's datagrams come back
// there; until then nothing can arrive.
class UdpClient {
public:
    explicit UdpClient(const std::string& port) : m_socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        m_simulator.sin_family = AF_INET;
        m_simulator.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port)));
        inet_pton(AF_INET, "127.0.0.1", &m_simulator.sin_addr);
    }
    ~UdpClient() { ::close(m_socket); }

    void Send(const Bytes& frame) {
        ::sendto(m_socket, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&m_simulator),
                 sizeof m_simulator);
    }

    // Datagrams until `count` came or `limit` passed.
    std::vector<Bytes> Receive(std::size_t count, int limitMs) {
        std::vector<Bytes> datagrams;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (datagrams.size() < count && std::chrono::steady_clock::now() < deadline) {
            // Waiting in slices of 50 ms lets the loop look at the deadline again, so a call runs
            // over its limit by about one slice at most.
            pollfd p{m_socket, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                datagrams.push_back(ReadOne());
        }
        return datagrams;
    }

    // Every datagram already here.
    std::vector<Bytes> Drain() {
        std::vector<Bytes> datagrams;
        // A timeout of zero never waits, so this sees just what is queued at this moment. Call it
        // after CountsOnceReceived where the number of datagrams matters.
        pollfd p{m_socket, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0)
            datagrams.push_back(ReadOne());
        return datagrams;
    }

private:
    // Call only after poll reported the socket readable, or recv may block. One recv takes one
    // datagram, so the bounds between frames survive. A failed read returns -1, which is raised to
    // 0 and gives an empty datagram instead of a reversed range.
    Bytes ReadOne() {
        std::uint8_t buffer[512];
        const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
        return Bytes(buffer, buffer + std::max<ssize_t>(n, 0));
    }

    int m_socket;
    sockaddr_in m_simulator{};
};

// Waits until the simulator logged `frames` received frames, then asks for its counts: by
// then everything it sent for them without delay is in the receiver's buffer.
std::string CountsOnceReceived(SimulatorProcess& sim, std::size_t frames) {
    // frames is the total since the program started, not since the last call, because the whole
    // log is searched.
    const bool received = sim.WaitUntil(
        [&](const std::string& output) { return Occurrences(output, " <- ") >= static_cast<int>(frames); });
    EXPECT_TRUE(received) << sim.output();
    // Earlier reports stay in the log, so the wait is for one more than there were before the
    // signal; otherwise an old line could be taken for the new one.
    const int before = Occurrences(sim.output(), "faults:");
    sim.Signal(SIGUSR1);
    sim.WaitUntil([&](const std::string& output) { return Occurrences(output, "faults:") > before; });
    // The last report is taken from "faults:" to the end of its line, without what precedes it, so
    // the text can be searched for again in the log.
    const std::size_t at = sim.output().rfind("faults:");
    return at == std::string::npos ? std::string()
                                   : sim.output().substr(at, sim.output().find('\n', at) - at);
}

// Over UDP received holds one entry for each datagram. Over the pseudo-terminal it holds a single
// entry with all bytes that came, since a byte stream has no frame bounds.
struct Exchange {
    std::vector<Bytes> received;
    std::string counts;
};

// Starts a simulator of its own for each call, so counts begin at zero. The order matters: the
// port is read, the frames are sent, the counts are awaited, and only then is the socket emptied,
// when the undelayed answers are there.
Exchange OverUdp(std::vector<std::string> args, const std::vector<Bytes>& frames) {
    args.insert(args.end(), {"--port", "0", "--quiet"});
    SimulatorProcess sim(args);
    const std::string port = UdpPort(sim);
    if (port.empty()) {
        ADD_FAILURE() << sim.output();
        // Leaving here also keeps an empty port from UdpClient, where std::stoi would throw.
        return {};
    }
    UdpClient client(port);
    for (const Bytes& frame : frames)
        client.Send(frame);
    Exchange exchange;
    exchange.counts = CountsOnceReceived(sim, frames.size());
    exchange.received = client.Drain();
    return exchange;
}

// The console's end of the simulator's pseudo-terminal, raw.
int OpenDevice(const std::string& path) {
    // O_NOCTTY keeps the device from becoming the test's controlling terminal. O_NONBLOCK lets the
    // read loop in OverSerial end when no bytes are left.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Without raw mode the terminal layer could echo bytes, translate line ends or hold input back
    // until a line is complete, and binary frames would not pass unchanged.
    termios raw{};
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    return fd;
}

Exchange OverSerial(std::vector<std::string> args, const std::vector<Bytes>& frames) {
    args.insert(args.end(), {"--serial", "--quiet"});
    SimulatorProcess sim(args);
    const std::string path = sim.WaitFor(std::regex(R"(Serial device: (/dev/pts/\d+))"));
    if (path.empty()) {
        ADD_FAILURE() << sim.output();
        return {};
    }
    const int fd = OpenDevice(path);
    // All frames go out in one write, so the simulator has to find where each begins in the
    // stream.
    Bytes line;
    for (const Bytes& frame : frames)
        line.insert(line.end(), frame.begin(), frame.end());
    EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    Exchange exchange;
    exchange.counts = CountsOnceReceived(sim, frames.size());
    Bytes bytes;
    std::uint8_t buffer[4096];
    ssize_t n = 0;
    // On an empty device the non-blocking read returns -1, which ends the loop.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    ::close(fd);
    // Added even when no bytes came, so "drop all" sees one empty entry, while a run that never
    // found its device has none and fails the size check.
    exchange.received.push_back(bytes);
    return exchange;
}

// each may be null only where datagrams is 0: it is called for whatever arrives, and an empty
// std::function throws when called.
struct UdpCase {
    const char* name;
    std::vector<std::string> args;
    std::size_t datagrams;
    const char* counted; // one entry of the counts line
    std::function<bool(const Bytes&)> each;
};

bool IsWirelessAnswer(const Bytes& d) {
    return d.size() == sim::kUplinkFrameSize && ChangedFromTheAnswer(d) == 0;
}

// The two letters follow 0x60 as ASCII codes: "ER" makes the kind 60 45 52.
bool IsLetterAnswer(const Bytes& d, const char* letters) {
    const Bytes kind{0x60, static_cast<std::uint8_t>(letters[0]), static_cast<std::uint8_t>(letters[1])};
    return d.size() == sim::kUplinkFrameSize && Kind(d) == kind;
}

} // namespace

// Six wireless queries against each option: how many datagrams leave, what each looks like,
// and the count the simulator reports.
TEST(SimulatorFaults, EachOptionAgainstTheDatagramsThatLeave) {
    // With six queries the numbers can be checked by hand: silence after 4 leaves 4 answers and 2
    // unanswered, and a repeat of each gives 12 datagrams. A corrupted frame may show 0 changes,
    // as the damage can fall in the bytes that ChangedFromTheAnswer skips.
    const std::vector<UdpCase> cases = {
        {"no faults", {}, 6, "dropped 0", IsWirelessAnswer},
        {"drop all", {"--drop", "1.0"}, 0, "dropped 6", nullptr},
        {"drop none", {"--drop", "0"}, 6, "dropped 0", IsWirelessAnswer},
        {"duplicate all", {"--duplicate", "1"}, 12, "duplicated 6", IsWirelessAnswer},
        {"corrupt all",
         {"--corrupt", "1"},
         6,
         "corrupted 6",
         [](const Bytes& d) { return d.size() == sim::kUplinkFrameSize && ChangedFromTheAnswer(d) <= 1; }},
        {"truncate all",
         {"--truncate", "1"},
         6,
         "truncated 6",
         [](const Bytes& d) {
             return !d.empty() && d.size() < sim::kUplinkFrameSize && ChangedFromTheAnswer(d) == 0;
         }},
        {"delay 0", {"--delay", "0"}, 6, "delayed 0", IsWirelessAnswer},
        {"silent after 4", {"--silent-after", "4"}, 4, "unanswered 2", IsWirelessAnswer},
        {"silent from the start", {"--silent-after", "0"}, 0, "unanswered 6", nullptr},
        {"refuse the query",
         {"--refuse", "0409,0403"},
         6,
         "refused 6",
         [](const Bytes& d) { return IsLetterAnswer(d, "ER"); }},
        {"refuse another", {"--refuse", "0409"}, 6, "refused 0", IsWirelessAnswer},
        {"refuse queries",
         {"--refuse-query"},
         6,
         "refused queries 6",
         [](const Bytes& d) { return IsLetterAnswer(d, "EQ"); }},
    };
    for (const UdpCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Exchange exchange = OverUdp(c.args, Repeated(kWireless, 6));
        EXPECT_EQ(exchange.received.size(), c.datagrams);
        EXPECT_NE(exchange.counts.find(c.counted), std::string::npos) << exchange.counts;
        for (const Bytes& datagram : exchange.received)
            EXPECT_TRUE(c.each(datagram)) << BytesToHexText(datagram);
    }
}

// The same faults on the pseudo-terminal: frames back to back, a cut one leaving the rest
// of the line out of step.
TEST(SimulatorFaults, TheSameFaultsOnThePseudoTerminal) {
    // Here line judges the whole byte stream at once, where UdpCase judges one datagram at a time.
    struct SerialCase {
        const char* name;
        std::vector<std::string> args;
        std::function<bool(const Bytes&)> line;
        const char* counted;
    };
    const Bytes query = Command("02 00 04 03", "", LinkMode::Serial);
    // Three queries go in for each row. For the cut frames, each keeps at least one byte and loses
    // at least one, so the total lies between 3 and three frame sizes less 3, which is the bound
    // "less than 3 * size - 2".
    const std::vector<SerialCase> cases = {
        {"drop all", {"--drop", "1"}, [](const Bytes& b) { return b.empty(); }, "dropped 3"},
        {"duplicate all",
         {"--duplicate", "1"},
         [](const Bytes& b) {
             // Three answers sent twice make six frames; the first two must be equal, time stamp
             // included, as one is the repeat of the other.
             return b.size() == 6 * sim::kUplinkFrameSize &&
                    std::equal(b.begin(), b.begin() + sim::kUplinkFrameSize,
                               b.begin() + sim::kUplinkFrameSize);
         },
         "duplicated 3"},
        {"truncate all",
         {"--truncate", "1"},
         [](const Bytes& b) { return b.size() >= 3 && b.size() < 3 * sim::kUplinkFrameSize - 2; },
         "truncated 3"},
        {"corrupt all",
         {"--corrupt", "1"},
         [](const Bytes& b) { return b.size() == 3 * sim::kUplinkFrameSize; },
         "corrupted 3"},
        {"silent after 2",
         {"--silent-after", "2"},
         [](const Bytes& b) { return b.size() == 2 * sim::kUplinkFrameSize; },
         "unanswered 1"},
        {"refuse",
         {"--refuse", "0403"},
         [](const Bytes& b) { return Kind(b) == Hex("60 45 52"); },
         "refused 3"},
    };
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Exchange exchange = OverSerial(c.args, Repeated(query, 3));
        ASSERT_EQ(exchange.received.size(), 1U);
        EXPECT_TRUE(c.line(exchange.received[0])) << BytesToHexText(exchange.received[0]);
        EXPECT_NE(exchange.counts.find(c.counted), std::string::npos) << exchange.counts;
    }
}

// A probability hits about its share; what arrives agrees exactly with the counts.
TEST(SimulatorFaults, AProbabilityHitsAboutItsShareAndTheCountsAreExact) {
    const Exchange exchange = OverUdp({"--drop", "0.5", "--duplicate", "0.2"}, Repeated(kWireless, 200));
    const std::uint64_t dropped = Counted(exchange.counts, "dropped");
    const std::uint64_t duplicated = Counted(exchange.counts, "duplicated");
    // Half of 200 is 100. Repeats are expected among the 100 that are left, so 0.2 gives 20 and
    // not 40. No seed is passed, hence the wide margins: 35 is about five standard deviations, 15
    // about three and a half.
    EXPECT_NEAR(static_cast<double>(dropped), 100, 35) << exchange.counts;
    EXPECT_NEAR(static_cast<double>(duplicated), 20, 15) << exchange.counts;
    // With 100 dropped and 20 repeated, for example, 120 datagrams must arrive.
    EXPECT_EQ(exchange.received.size(), 200 - dropped + duplicated);
}

// The same seed and the same frames: the same faults, frame by frame, and the same counts on
// SIGUSR1 and at exit.
TEST(SimulatorFaults, TheSameSeedRepeatsTheFaults) {
    const auto run = [](const char* seed) {
        SimulatorProcess sim({"--port", "0", "--quiet", "--seed", seed, "--drop", "0.2", "--corrupt", "0.2",
                              "--truncate", "0.2", "--duplicate", "0.2", "--reorder", "0.2"});
        UdpClient client(UdpPort(sim));
        // Even turns send kVersion and odd ones kWireless, in the same order in each run, because
        // the faults depend on the sequence of frames as well as on the seed.
        for (int i = 0; i < 40; ++i)
            client.Send(i % 2 ? kWireless : kVersion);
        const std::string counts = CountsOnceReceived(sim, 40);
        // Reordering and damage do not alter the number, so only drops and repeats count: 8
        // dropped and 6 repeated would leave 38. Receive stops as soon as that many came.
        const std::size_t expected = 40 - Counted(counts, "dropped") + Counted(counts, "duplicated");
        std::vector<Bytes> received = client.Receive(expected, 5000); // a held frame leaves late
        EXPECT_EQ(received.size(), expected);
        EXPECT_EQ(sim.Interrupt(), 0);
        sim.WaitFor(std::regex("stopped"));
        EXPECT_EQ(Occurrences(sim.output(), counts), 2) << sim.output(); // on SIGUSR1 and at exit
        // The faults as logged, without times and the bytes a time stamp makes differ.
        std::vector<std::string> notes;
        // The groups are the arrow, "->" or "x>", the number in brackets and the note after the
        // bar. The clock time stays outside the match.
        const std::regex sent(R"(([-x]>) \S+ \[(\d+)\] [^|]*\| ([^\n]*))");
        for (auto it = std::sregex_iterator(sim.output().begin(), sim.output().end(), sent);
             it != std::sregex_iterator(); ++it) {
            notes.push_back((*it)[1].str() + (*it)[2].str() +
                            std::regex_replace((*it)[3].str(), std::regex("changed ..->.."), "changed"));
        }
        // Sizes can be compared between runs where the bytes cannot, and they still show which
        // frames were cut and in what order they came.
        std::vector<std::size_t> sizes;
        for (const Bytes& datagram : received)
            sizes.push_back(datagram.size());
        return std::make_tuple(counts, notes, sizes);
    };
    const auto first = run("1234");
    const auto again = run("1234");
    EXPECT_EQ(first, again);
    EXPECT_NE(std::get<1>(first), std::get<1>(run("4321")));
    // Dropped frames have log lines too, so there is one for each of the 40 frames and one more
    // for each repeat.
    EXPECT_EQ(std::get<1>(first).size(), 40 + Counted(std::get<0>(first), "duplicated"));
}

// A frame drawn for a swap leaves right after the next one.
TEST(SimulatorFaults, ReorderSwapsNeighbours) {
    SimulatorProcess sim({"--port", "0", "--quiet", "--reorder", "1"});
    UdpClient client(UdpPort(sim));
    // Two kinds of query in turn make a swap visible. The frame that releases a held one is not
    // held itself, so the answers to 1 2 3 4 come as 2 1 4 3: two swaps, with the version answers
    // at the even places.
    for (const Bytes& frame : {kWireless, kVersion, kWireless, kVersion})
        client.Send(frame);
    const std::vector<Bytes> received = client.Receive(4, 10000);
    ASSERT_EQ(received.size(), 4U);
    for (std::size_t i = 0; i < received.size(); ++i) {
        const bool version = std::string(received[i].begin() + 9, received[i].begin() + 12) == "VGW";
        EXPECT_EQ(version, i % 2 == 0) << i;
    }
    EXPECT_EQ(Counted(CountsOnceReceived(sim, 4), "reordered"), 2U);
}

// Late answers: nothing before the delay, then the answer.
TEST(SimulatorFaults, DelayedAnswersComeLate) {
    SimulatorProcess sim({"--port", "0", "--quiet", "--delay", "1500-2000"});
    UdpClient client(UdpPort(sim));
    client.Send(kWireless);
    // The wait ends half a second before the shortest delay, which leaves room for a slow poll or
    // start.
    EXPECT_TRUE(client.Receive(1, 1000).empty()); // sent at least 1.5 s after it was asked
    const std::vector<Bytes> late = client.Receive(1, 10000);
    ASSERT_EQ(late.size(), 1U);
    EXPECT_TRUE(IsWirelessAnswer(late[0]));
    EXPECT_EQ(Counted(CountsOnceReceived(sim, 1), "delayed"), 1U);
}

// Silence stops the unprompted traffic too: terminal reports and probes end with the answers.
TEST(SimulatorFaults, SilenceStopsReportsAndProbesToo) {
    SimulatorProcess sim({"--port", "0", "--rate", "20", "--probe", "1", "--silent-after", "2"});
    UdpClient client(UdpPort(sim));
    client.Send(kWireless); // the console has spoken: reports and probes start
    // At 20 reports a second, 30 datagrams take about 1.5 s, longer than the one-second probe
    // interval.
    const std::vector<Bytes> before = client.Receive(30, 10000);
    ASSERT_EQ(before.size(), 30U);
    EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](const Bytes& d) { return d[6] == 0x70; }));
    client.Send(kVersion); // the second frame: answered, then silence
    // Waits until the second frame is logged as received, so that the third is certain to fall
    // into the silence.
    ASSERT_TRUE(sim.WaitUntil([](const std::string& out) { return Occurrences(out, " <- ") == 2; }));
    client.Send(kWireless);
    ASSERT_FALSE(sim.WaitFor(std::regex("not answered: silent")).empty());
    // Throws away what was sent before the silence; left in the buffer, it would look like new
    // traffic to the next check.
    client.Drain();
    // With traffic still running, 2.5 s would bring about 50 reports and two probes.
    EXPECT_TRUE(client.Receive(1, 2500).empty()); // probes came every second, reports 20 a second
    EXPECT_EQ(Counted(CountsOnceReceived(sim, 3), "unanswered"), 1U);
}

// A reset with the gateway kept busy: --BY-- well past --procedure-ms, then the end and the
// restart indications.
TEST(SimulatorFaults, BusyForKeepsAProcedureGoing) {
    SimulatorProcess sim({"--port", "0", "--quiet", "--procedure-ms", "100", "--busy-for", "3"});
    UdpClient client(UdpPort(sim));
    client.Send(kReset);
    const std::vector<Bytes> started = client.Receive(1, 5000);
    ASSERT_EQ(started.size(), 1U);
    EXPECT_EQ(Kind(started[0]), Hex("50 F1 00"));
    // The query then falls between the 100 ms the procedure takes by itself and the 3 s it is kept
    // busy, so only --busy-for can explain the busy answer, whose bytes 42 59 are the letters BY.
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // past the procedure's own 100 ms
    client.Send(kWireless);
    const std::vector<Bytes> busy = client.Receive(1, 5000);
    ASSERT_EQ(busy.size(), 1U);
    EXPECT_EQ(Kind(busy[0]), Hex("60 42 59"));
    const std::vector<Bytes> ended = client.Receive(2, 15000);
    ASSERT_EQ(ended.size(), 2U);
    EXPECT_EQ(Kind(ended[0]), Hex("50 F2 00"));
    EXPECT_EQ(Kind(ended[1]), Hex("50 F0 00"));
    EXPECT_EQ(Counted(CountsOnceReceived(sim, 2), "kept busy"), 1U);
}

// The rows are a probability above 1, a range whose low end exceeds its high end, a code that is
// too short, an option without its value and a text where a number belongs. Each ends the program
// with status 2, while a refused clone file ends it with 1.
TEST(SimulatorFaults, RefusesFaultValuesItCannotTake) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--drop", "2"}, {"--delay", "9-1"}, {"--refuse", "4"}, {"--seed"}, {"--busy-for", "x"}}) {
        SimulatorProcess sim(args);
        EXPECT_EQ(sim.WaitExit(), 2) << args[0];
    }
}

#endif
