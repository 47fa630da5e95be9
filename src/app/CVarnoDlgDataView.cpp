// Data view: the packet records filtered by kind and terminal ID.
#include "app/CVarnoDlg.h"

#include "widgets/DisplayLog.h"

void CVarnoDlg::OnFindClicked() {}

void CVarnoDlg::OnBackClicked() {
    m_log->ShowComplete();
}
