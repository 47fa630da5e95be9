#pragma once

class DisplayLog;

// 显示时间 and 相对上一行 kept between runs: taken from the settings now, stored as they
// are toggled.
void KeepDisplayLogTicks(DisplayLog& log);
