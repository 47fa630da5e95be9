#include "pages/terminal/CDialog4.h"

#include "app/CVarnoDlg.h"

CDialog4::CDialog4(CVarnoDlg& main, QWidget* parent) : QWidget(parent), m_main(main) {
    setObjectName(QStringLiteral("CDialog4"));
}

void CDialog4::InitPage() {}
