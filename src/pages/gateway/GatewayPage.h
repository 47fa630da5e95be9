#pragma once

#include "protocol/gateway/AccessCode.h"
#include "protocol/gateway/GatewayControlKeys.h"
#include "protocol/page/ControlNumbers.h"
#include "protocol/page/PageTable.h"

#include <QWidget>

#include <functional>

class FolderMemory;
class HexByteEdit;
namespace varno::client {
class ConsoleClient;
}
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;

// Tab "网关模块": commands addressed to the gateway itself, built from the gateway page table.
class CloneProgressView;

class GatewayPage : public QWidget {
    Q_OBJECT
public:
    // folders: where the clone source dialog starts; logFolder (absolute) the first time.
    GatewayPage(varno::client::ConsoleClient& client, FolderMemory& folders, const QString& logFolder,
                QWidget* parent = nullptr);
    void InitPage();

    // Asks for the clone source to write; empty when the operator cancelled. The file
    // dialog unless replaced.
    using SourceChooser = std::function<QString()>;
    void SetCloneSourceChooser(SourceChooser choose) { m_chooseSource = std::move(choose); }
    // Under the clone buttons; the window feeds it the transfer's progress.
    CloneProgressView* cloneProgress() const { return m_cloneProgress; }

    // Where the service-mode access code comes from, read once at start-up.
    static constexpr const char* kAccessCodeVariable = "VARNO_SERVICE_CODE";
    // The time boxes by number, as tests and outside scripts find them.
    static constexpr std::array<int, 4> kTimeBoxes{
        varno::page::NumberOf(varno::gateway::keys::kTimeBoxes[0]),
        varno::page::NumberOf(varno::gateway::keys::kTimeBoxes[1]),
        varno::page::NumberOf(varno::gateway::keys::kTimeBoxes[2]),
        varno::page::NumberOf(varno::gateway::keys::kTimeBoxes[3])};

private:
    QGroupBox* BuildConfigurationGroup();
    QGroupBox* BuildWirelessGroup();
    QGroupBox* BuildQueryGroup();
    QGroupBox* BuildControlGroup();
    QGroupBox* BuildRetrievalGroup();
    QGroupBox* BuildCloneGroup();

    QPushButton* CommandButton(std::string_view key, QWidget* parent);
    QLineEdit* DigitEdit(std::string_view key, QWidget* parent);
    QComboBox* List(std::string_view key, QWidget* parent);
    HexByteEdit* TimeBox(std::string_view key, QWidget* parent);

    void OnSetTimeClicked();
    void OnOpenCloneFileClicked();
    void SetCloneGroupVisible(bool visible);
    void LoadAccessCode();

    varno::client::ConsoleClient& m_client;
    varno::gateway::AccessCode m_accessCode;
    SourceChooser m_chooseSource;
    CloneProgressView* m_cloneProgress = nullptr;
};
