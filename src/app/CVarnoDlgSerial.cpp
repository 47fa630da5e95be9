// Serial link: open and close, the port list, received blocks.
#include "app/CVarnoDlg.h"

void CVarnoDlg::OnSerialOpenClicked() {}

void CVarnoDlg::RefreshPortList() {}

void CVarnoDlg::WriteSerial(const varno::Bytes& /*bytes*/) {}
