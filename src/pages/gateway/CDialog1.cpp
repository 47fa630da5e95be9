#include "pages/gateway/CDialog1.h"

#include "app/CVarnoDlg.h"

CDialog1::CDialog1(CVarnoDlg& main, QWidget* parent) : QWidget(parent), m_main(main) {
    setObjectName(QStringLiteral("CDialog1"));
}

void CDialog1::InitPage() {}
