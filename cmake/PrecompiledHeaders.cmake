# Precompiled headers: the standard, Qt and GoogleTest headers most sources include, parsed
# once per target, or once for a group of targets built with the same flags and Qt modules,
# instead of once per source (a Qt widget source spends most of its compile time in them).
# -DVARNO_PCH=OFF builds without them, which shows a source that does not include what it uses.
option(VARNO_PCH "Precompile the headers most sources include" ON)

set(VARNO_PCH_STD <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <string>
    <string_view> <utility> <vector>)
set(VARNO_PCH_QT_CORE <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QObject> <QRegularExpression>
    <QSettings> <QString> <QStringList> <QTimer>)
set(VARNO_PCH_QT_NETWORK <QHostAddress> <QUdpSocket>)
set(VARNO_PCH_QT_WIDGETS <QApplication> <QCheckBox> <QComboBox> <QGroupBox> <QLabel> <QLineEdit>
    <QMessageBox> <QPushButton> <QTabWidget> <QWidget>)
set(VARNO_PCH_QT_TEST <QSignalSpy> <QTemporaryDir> <QTest>)
set(VARNO_PCH_GTEST <gtest/gtest.h>)

# varno_precompile(TARGET SET...): TARGET precompiles the header sets named (STD, QT_CORE,
# QT_NETWORK, QT_WIDGETS, QT_TEST, GTEST); it must link what they need.
function(varno_precompile target)
    if(NOT VARNO_PCH)
        return()
    endif()
    set(headers)
    foreach(set ${ARGN})
        list(APPEND headers ${VARNO_PCH_${set}})
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# varno_reuse_precompiled(TARGET HOST): TARGET takes HOST's precompiled headers. Both must be
# built with the same flags and Qt modules: GCC refuses a header built otherwise
# (-Winvalid-pch, an error with VARNO_WERROR).
function(varno_reuse_precompiled target host)
    if(VARNO_PCH)
        target_precompile_headers(${target} REUSE_FROM ${host})
    endif()
endfunction()
