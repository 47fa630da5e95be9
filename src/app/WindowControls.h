#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QLineEdit;

// The main window's numbered controls. The numbers are their objectNames, by which scripts
// and tests outside the console find them.
namespace window_ids {

inline constexpr int kPageTabs = 1000;
inline constexpr int kLogView = 1153;

// 网络设置
inline constexpr int kLocalAddress = 1007;
inline constexpr int kLocalPort = 1008;
inline constexpr int kConnect = 1005;
inline constexpr int kRemoteAddress = 1009;
inline constexpr int kRemotePort = 1010;
inline constexpr int kSetGatewayPort = 1098;

// 串口设置
inline constexpr int kSerialPort = 1050;
inline constexpr int kBaudRate = 1168;
inline constexpr int kSerialOpen = 1166;

// The data view
inline constexpr int kByKind = 1049;
inline constexpr int kKind = 1053;
inline constexpr int kById = 1056;
inline constexpr int kLowId = 1145;
inline constexpr int kHighId = 1148;
inline constexpr int kFind = 1130;
inline constexpr int kBack = 1170;

// The bottom row
inline constexpr int kSave = 1132;
inline constexpr int kReceiveCounter = 1016;
inline constexpr int kSendCounter = 1015;
inline constexpr int kClearCounters = 1017;
inline constexpr int kClearDisplay = 1013;

// Carried, never shown
inline constexpr int kResultIndicator = 1014;
inline constexpr int kResultText = 1025;
inline constexpr int kTimedSend = 1058;
inline constexpr int kSuccessLabel = 1173;
inline constexpr int kFailureLabel = 1174;
inline constexpr int kErrorRateLabel = 1019;
inline constexpr int kReadCloneFile = 1175;
inline constexpr int kCloneFileName = 1177;
inline constexpr int kWriteCloneFile = 1176;

// The packet statistics panel
inline constexpr int kPSent = 1136;
inline constexpr int kPFailed = 1137;
inline constexpr int kMSent = 1146;
inline constexpr int kMFailed = 1140;
inline constexpr int kUSent = 1142;
inline constexpr int kUFailed = 1131;
inline constexpr int kUnused = 1144;
inline constexpr int kMErrorRate = 1149;
inline constexpr int kUErrorRate = 1133;

} // namespace window_ids

// The window's numbered controls by id: each gets its number as objectName when added.
class WindowControls {
public:
    template <class W> W* Add(int id, W* widget) {
        widget->setObjectName(QString::number(id));
        m_controls.insert(id, widget);
        return widget;
    }
    QWidget* Find(int id) const { return m_controls.value(id); }

private:
    QHash<int, QWidget*> m_controls;
};

// A five-digit box: ports and terminal IDs.
QLineEdit* NewPortBox(QWidget* parent);
