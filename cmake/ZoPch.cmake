# Precompiled headers per target: Qt and the standard library parse once per
# target instead of once per file, which keeps a cold build on CI's two cores short.
set(ZO_PCH_CORE
    <QString> <QStringList> <QList> <QVector> <QHash> <QSet> <QVariant> <QDate> <QDateTime>
    <QFile> <QFileInfo> <QDir> <QCoreApplication>
    <algorithm> <cmath> <cstdint> <functional> <memory> <stdexcept> <vector>)
set(ZO_PCH_GUI
    ${ZO_PCH_CORE}
    <QApplication> <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit> <QComboBox> <QCheckBox>
    <QVBoxLayout> <QHBoxLayout> <QKeyEvent> <QPointer> <QAction>)
set(ZO_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# zo_precompile(<target> CORE|GUI [TEST])
function(zo_precompile target kind)
  set(headers ${ZO_PCH_${kind}})
  if("TEST" IN_LIST ARGN)
    list(APPEND headers ${ZO_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
