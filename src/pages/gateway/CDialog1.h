/*
 * Declares a widget page whose controls are addressed by number: the builder functions take an int
 * id for each control they make, and field texts are read and set by that same id. Button clicks
 * turn into commands for the PageCommands object given to the constructor. The page holds that
 * object by reference, so it has to outlive the page. InitPage() is a separate public step after
 * construction.
 */
#pragma once

#include "protocol/gateway/AccessCode.h"
#include "protocol/gateway/GatewayCommands.h"

#include <QHash>
#include <QWidget>

class CEditForHex;
class PageCommands;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;

// Tab "网关模块": commands addressed to the gateway itself.
class CDialog1 : public QWidget {
    Q_OBJECT
public:
    explicit CDialog1(PageCommands& commands, QWidget* parent = nullptr);
    void InitPage();

    // Where the service-mode access code comes from, read once at start-up.
    static constexpr const char* kAccessCodeVariable = "VARNO_SERVICE_CODE";
    static constexpr int kTimeBoxes[4] = {1104, 1105, 1106, 1107};

private:
    QGroupBox* BuildConfigurationGroup();
    QGroupBox* BuildWirelessGroup();
    QGroupBox* BuildQueryGroup();
    QGroupBox* BuildControlGroup();
    QGroupBox* BuildRetrievalGroup();
    QGroupBox* BuildCloneGroup();

    QPushButton* CommandButton(int id, const QString& text, QWidget* parent);
    QLineEdit* DigitEdit(int id, QWidget* parent);
    QComboBox* List(int id, QWidget* parent);
    CEditForHex* TimeBox(int id, QWidget* parent);
    template <class W> W* Register(int id, W* widget);

    void OnSetTimeClicked();
    void RunCommand(int button);
    varno::gateway::FieldTexts FieldTextsOf(const varno::gateway::CommandRow& row) const;
    QString PreviewOf(int button) const;
    QString FieldText(int id) const;
    void SetFieldText(int id, const QString& text);
    void SetCloneGroupVisible(bool visible);
    void LoadAccessCode();

    PageCommands& m_commands;
    // Maps a control id to its widget. The hash deletes nothing it points to, and it keeps one
    // widget per id, so ids must be unique within the page.
    QHash<int, QWidget*> m_controls;
    varno::gateway::AccessCode m_accessCode;
};
