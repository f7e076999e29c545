# Precompiled headers: Qt and the standard library parse once instead of once per file.
# Four shared headers (engine, widgets, and each with the test framework) are built by
# small targets of their own and reused by every target of the same kind: a header of
# each target's own cost 10 to 30 s of a cold build for every one of some 40 targets.
set(ZO_PCH_CORE
    <QString> <QStringList> <QList> <QVector> <QHash> <QSet> <QVariant> <QDate> <QDateTime>
    <QFile> <QFileInfo> <QDir> <QCoreApplication>
    <algorithm> <cmath> <cstdint> <functional> <memory> <stdexcept> <vector>)
set(ZO_PCH_GUI
    ${ZO_PCH_CORE}
    <QApplication> <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit> <QComboBox> <QCheckBox>
    <QVBoxLayout> <QHBoxLayout> <QKeyEvent> <QPointer> <QAction>
    <QToolButton> <QMenu> <QStyle> <QRadioButton> <QFormLayout> <QGridLayout> <QGroupBox>
    <QDateEdit> <QPlainTextEdit> <QHeaderView> <QMdiArea> <QMdiSubWindow>)
set(ZO_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# The owner of one shared header. It links the fewest Qt modules of the targets that
# reuse it: gcc refuses a header built with a definition the user lacks (QT_*_LIB),
# though not the other way round, and -Winvalid-pch with -Werror makes that an error.
function(_zo_pch_owner owner kind test)
  if(TARGET ${owner})
    return()
  endif()
  set(anchor ${CMAKE_BINARY_DIR}/pch/${owner}.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// Builds the shared precompiled header.\n")
  add_library(${owner} OBJECT ${anchor})
  set(headers ${ZO_PCH_${kind}})
  if(kind STREQUAL "GUI")
    target_link_libraries(${owner} PRIVATE Qt6::Widgets)
  else()
    target_link_libraries(${owner} PRIVATE Qt6::Core)
  endif()
  if(test)
    list(APPEND headers ${ZO_PCH_TEST})
    target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gmock)
    target_compile_options(${owner} PRIVATE ${ZO_TEST_OPTIMIZE})
  endif()
  target_precompile_headers(${owner} PRIVATE ${headers})
endfunction()

# zo_precompile(<target> CORE|GUI [TEST])
function(zo_precompile target kind)
  set(owner zo_pch_${kind})
  set(test OFF)
  if("TEST" IN_LIST ARGN)
    set(owner ${owner}_test)
    set(test ON)
  endif()
  string(TOLOWER ${owner} owner)
  _zo_pch_owner(${owner} ${kind} ${test})
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()
