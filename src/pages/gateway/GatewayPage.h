#pragma once

#include "protocol/gateway/AccessCode.h"
#include "protocol/gateway/GatewayControlIds.h"
#include "protocol/page/PageTable.h"

#include <QWidget>

#include <functional>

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
    explicit GatewayPage(varno::client::ConsoleClient& client, QWidget* parent = nullptr);
    void InitPage();

    // Asks for the clone source to write; empty when the operator cancelled. The file
    // dialog unless replaced.
    using SourceChooser = std::function<QString()>;
    void SetCloneSourceChooser(SourceChooser choose) { m_chooseSource = std::move(choose); }
    // Under the clone buttons; the window feeds it the transfer's progress.
    CloneProgressView* cloneProgress() const { return m_cloneProgress; }

    // Where the service-mode access code comes from, read once at start-up.
    static constexpr const char* kAccessCodeVariable = "VARNO_SERVICE_CODE";
    static constexpr const std::array<int, 4>& kTimeBoxes = varno::gateway::ids::kTimeBoxes;

private:
    QGroupBox* BuildConfigurationGroup();
    QGroupBox* BuildWirelessGroup();
    QGroupBox* BuildQueryGroup();
    QGroupBox* BuildControlGroup();
    QGroupBox* BuildRetrievalGroup();
    QGroupBox* BuildCloneGroup();

    QPushButton* CommandButton(int id, QWidget* parent);
    QLineEdit* DigitEdit(int id, QWidget* parent);
    QComboBox* List(int id, QWidget* parent);
    HexByteEdit* TimeBox(int id, QWidget* parent);

    void OnSetTimeClicked();
    void OnOpenCloneFileClicked();
    void SetCloneGroupVisible(bool visible);
    void LoadAccessCode();

    varno::client::ConsoleClient& m_client;
    varno::gateway::AccessCode m_accessCode;
    SourceChooser m_chooseSource;
    CloneProgressView* m_cloneProgress = nullptr;
};
