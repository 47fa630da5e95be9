/*
 * Builds a named page widget that borrows CVarnoDlg by reference, without owning it.
 */
#include "pages/commandbar/CDialog5.h"

#include "app/CVarnoDlg.h"

CDialog5::CDialog5(CVarnoDlg& main, QWidget* parent) : QWidget(parent), m_main(main) {
    setObjectName(QStringLiteral("CDialog5"));
}

void CDialog5::PostCreate() {}
