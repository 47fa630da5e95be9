// The clone transfer's questions to the operator: asked by signal and answered by a call, so
// the answer may come later (from a view on another thread) and nothing is written before it.
#include "session/clone/CloneController.h"

#include "protocol/clone/CloneFile.h"
#include "session/clone/CloneEngine.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The console as the transfer sees it: a UDP link that takes every send.
class RecordingEngine : public CloneEngine {
public:
    varno::LinkMode linkMode() const override { return varno::LinkMode::Udp; }
    void Echo(int, const varno::Bytes*, const QString&) override {}
    bool TransmitRaw(const varno::Bytes& bytes) override {
        sent.push_back(bytes);
        return true;
    }
    void Prompt(const QString& text) override { prompts << text; }

    std::vector<varno::Bytes> sent;
    QStringList prompts;
};

class CloneControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        QObject::connect(&m_clone, &CloneController::shortSourceQuestion,
                         [this](const QString& question) { m_questions << question; });
    }

    // A source of two well-formed lines, shorter than a whole image.
    void OpenShortSource() {
        const QString path = m_folder.filePath(QStringLiteral("short.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        varno::CloneGroup group{};
        for (std::size_t frame = 0; frame < varno::kCloneFramesPerGroup; ++frame)
            group[frame * varno::kCloneFrameBytes] = 0xED;
        for (int line = 0; line < 2; ++line)
            file.write(QByteArray::fromStdString(varno::FormatCloneLine(group)));
        file.close();
        m_clone.OpenSource(path);
    }

    QTemporaryDir m_folder;
    RecordingEngine m_engine;
    CloneController m_clone{m_engine, nullptr};
    QStringList m_questions;
};

TEST_F(CloneControllerTest, AShortSourceIsAskedAboutAndNothingIsWrittenBeforeTheAnswer) {
    OpenShortSource();
    m_clone.OnWritePressed();
    EXPECT_EQ(m_questions, QStringList{QStringLiteral("文件只有 2 行（完整为 1665 行），继续写入？")});
    EXPECT_TRUE(m_engine.sent.empty());

    m_clone.AnswerShortSource(true);
    EXPECT_EQ(m_engine.sent.size(), 1u);
    EXPECT_EQ(m_questions.size(), 1); // asked once per source
    EXPECT_TRUE(m_engine.prompts.isEmpty());
}

TEST_F(CloneControllerTest, NoToTheQuestionWritesNothingAndTheNextPressAsksAgain) {
    OpenShortSource();
    m_clone.OnWritePressed();
    m_clone.AnswerShortSource(false);
    EXPECT_TRUE(m_engine.sent.empty());

    m_clone.OnWritePressed();
    EXPECT_EQ(m_questions.size(), 2);
    EXPECT_TRUE(m_engine.sent.empty());
}

} // namespace
