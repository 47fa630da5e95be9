#include "pages/terminal/CDialog2.h"

#include "app/CVarnoDlg.h"

CDialog2::CDialog2(CVarnoDlg& main, QWidget* parent) : QWidget(parent), m_main(main) {
    setObjectName(QStringLiteral("CDialog2"));
}

void CDialog2::InitPage() {}

void CDialog2::ShowHiddenControls() {}
