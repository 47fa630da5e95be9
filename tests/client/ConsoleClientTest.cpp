// The front door as a front end uses it: presses handed over as values and answered in one
// call, with the engine on its own thread as under the window.
#include "client/ConsoleClient.h"
#include "session/transcript/CodePage.h"
#include "session/transcript/Transcript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vc = varno::client;
namespace vp = varno::page;
using Status = vp::PressResult::Status;

namespace {

// An id means something only together with its page's name: 1035 is answered on "gateway" but
// unknown on "nowhere".
constexpr int kQueryVersion = 1035;
constexpr int kFactoryReset = 1108;
constexpr int kMultiTerminalSend = 1005;
constexpr int kMultiTerminalData = 1012;
constexpr int kMultiTerminalCount = 1151;

// Runs a ConsoleClient with its own engine thread against a plain UDP socket on loopback. Tests
// hand requests to Do and check the returned result, then what m_peer received. Prompts come
// separately, as events that the handler set in SetUp collects in m_prompts. Connect has to be
// called before a press that should leave.
class ConsoleClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_peer.bind(QHostAddress::LocalHost, 0));
        // The factory captures the folder's path by value, so it does not touch the fixture when
        // the client calls it. The transcript goes to the temporary folder, which is declared
        // before the client and so outlives it.
        m_client = std::make_unique<vc::ConsoleClient>(
            vc::ConsoleClient::Threading::Own, [folder = m_folder.path()] {
                return std::make_unique<varno::Transcript>(&varno::ToLegacyCodePage, varno::LineStore{},
                                                           folder);
            });
        m_client->On<vc::PromptRaised>(m_client.get(),
                                       [this](const vc::PromptRaised& e) { m_prompts << e.text; });
    }

    void Connect() {
        QUdpSocket probe;
        // Binding to port 0 lets the system pick a free port. The probe is closed again before the
        // client is asked to bind that port.
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        const QString local = QString::number(probe.localPort());
        probe.close();
        m_client->Do(vc::SetDestination{QStringLiteral("127.0.0.1"), QString::number(m_peer.localPort())});
        ASSERT_TRUE(m_client->Do(vc::ConnectUdp{local}).ok);
    }

    // The datagrams the peer got within a second (the press has returned: they are on their way).
    std::vector<QByteArray> Received(std::size_t expected) {
        std::vector<QByteArray> datagrams;
        QElapsedTimer clock;
        clock.start();
        // Ends as soon as the expected number is in, so Received(1) takes the full second only
        // when nothing comes. That makes an empty result a real check for silence.
        while (datagrams.size() < expected && clock.elapsed() < 1000) {
            QCoreApplication::processEvents();
            while (m_peer.hasPendingDatagrams()) {
                QByteArray datagram(static_cast<qsizetype>(m_peer.pendingDatagramSize()), '\0');
                m_peer.readDatagram(datagram.data(), datagram.size());
                datagrams.push_back(datagram);
            }
        }
        return datagrams;
    }

    vp::PressResult Press(const std::string& page, int button, std::vector<vp::Field> fields = {}) {
        return m_client->Do(vc::Press{{page, button, std::move(fields)}});
    }

    // argc and argv come before app because QCoreApplication keeps references to them. They have
    // to live as long as it does.
    int argc = 1;
    char name[8] = "client";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
    QTemporaryDir m_folder;
    QUdpSocket m_peer;
    std::unique_ptr<vc::ConsoleClient> m_client;
    QStringList m_prompts;
};

QByteArray Bytes(const varno::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

TEST_F(ConsoleClientTest, APressSendsItsFrameAndSaysWhatWentOut) {
    Connect();
    const vp::PressResult result = Press("gateway", kQueryVersion);
    ASSERT_EQ(result.status, Status::Sent);
    EXPECT_EQ(result.echo, "\r\n指令发送：查询版本号 ");
    const std::vector<QByteArray> received = Received(1);
    ASSERT_EQ(received.size(), 1u);
    // The frame reported in the result has to be, byte for byte, what went out on the wire.
    EXPECT_EQ(received.front(), Bytes(result.frame));
    EXPECT_TRUE(received.front().startsWith("NTU"));
}

// The refusal's text comes back to be shown; without a link the prompt says why.
TEST_F(ConsoleClientTest, RefusalsComeBackAndNothingLeaves) {
    // The destination is set but no link is opened, so only the missing link can stop this press.
    m_client->Do(vc::SetDestination{QStringLiteral("127.0.0.1"), QString::number(m_peer.localPort())});
    const vp::PressResult unlinked = Press("gateway", kQueryVersion);
    EXPECT_EQ(unlinked.status, Status::NotAdmitted);
    // The prompt is not part of the result. Running the event loop lets it reach m_prompts before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_prompts, QStringList{QStringLiteral("请先连接！")});

    Connect();
    // The second group, "0x", is not a hex byte, so the page refuses the input before anything is
    // sent. The link is up by now and cannot be the cause.
    const vp::PressResult refused = Press(
        "terminal1", kMultiTerminalSend, {{kMultiTerminalCount, "0001"}, {kMultiTerminalData, " 01 0x 00 "}});
    EXPECT_EQ(refused.status, Status::Refused);
    EXPECT_EQ(refused.refusal, "异常字符，请更正！");
    EXPECT_TRUE(Received(1).empty());
}

// A press that asks first is built but goes only once confirmed; a press in between drops it.
TEST_F(ConsoleClientTest, AConfirmedPressGoesOnceConfirmed) {
    Connect();
    const vp::PressResult asked = Press("gateway", kFactoryReset);
    ASSERT_EQ(asked.status, Status::NeedsConfirm);
    // Nothing may leave while the question is open.
    EXPECT_TRUE(Received(1).empty());
    // Carries no page or button: the client has kept the press it built.
    const vp::PressResult confirmed = m_client->Do(vc::ConfirmPress{});
    ASSERT_EQ(confirmed.status, Status::Sent);
    ASSERT_EQ(Received(1).size(), 1u);
    // The confirmation used up the waiting press, so a second one finds nothing and cannot send
    // the reset twice.
    EXPECT_EQ(m_client->Do(vc::ConfirmPress{}).status, Status::Unknown);
}

TEST_F(ConsoleClientTest, UnknownPagesAndButtonsAreNamedUnknown) {
    // No link is open here, yet the answer is Unknown and not NotAdmitted: the page and the button
    // are looked up before the link matters.
    EXPECT_EQ(Press("nowhere", kQueryVersion).status, Status::Unknown);
    EXPECT_EQ(Press("gateway", 1).status, Status::Unknown);
}

} // namespace
