#include "pages/terminal/CDialog3.h"

#include "app/CVarnoDlg.h"

CDialog3::CDialog3(CVarnoDlg& main, QWidget* parent) : QWidget(parent), m_main(main) {
    setObjectName(QStringLiteral("CDialog3"));
}

void CDialog3::InitPage() {}
