#pragma once

#include "protocol/LinkMode.h"

namespace varno {

// One link at a time: while one is in use the other's opening and 查找 wait.
struct LinkControls {
    bool udpConnect = true; // 连接 and 设置网关端口
    bool serialOpen = true; // 打开串口
    bool find = true;       // 查找 in the data view
    bool serialUp = false;  // 打开串口 reads 关闭串口: pressing it closes the port

    bool operator==(const LinkControls&) const = default;
};

LinkControls LinkControlsFor(LinkMode mode, bool connected);

} // namespace varno
