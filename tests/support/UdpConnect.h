#pragma once

#include <QtGlobal>

class MainWindow;

// Types 127.0.0.1, gatewayPort and a free local port into the window's UDP fields and
// presses 连接; the caller checks the outcome it expects.
void ConnectUdpTo(MainWindow& window, quint16 gatewayPort);
