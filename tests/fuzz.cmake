# One libFuzzer target per reader of outside input, in build-san/fuzz/. Each runs on
# any bytes; a crash, a sanitizer report, a hang or a trap is a finding.
add_custom_target(qv_fuzz)
function(qv_add_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(qv_fuzz ${name})
endfunction()

set(F ${CMAKE_CURRENT_SOURCE_DIR})
# The data engine: table headers and records.
qv_add_fuzz(FuzzDbfHeader SOURCES ${F}/engine/xbase/fuzz/FuzzDbfHeader.cpp LIBS qv_xbase)
qv_add_fuzz(FuzzTableReader SOURCES ${F}/engine/xbase/fuzz/FuzzTableReader.cpp LIBS qv_xbase)
# The tax-invoice service's SOAP answers (and the stand-in's reading of requests).
qv_add_fuzz(FuzzSoapAnswer SOURCES ${F}/platform/fuzz/FuzzSoapAnswer.cpp LIBS qv_platform)
# Workbooks: .xlsx (a whole archive, or a sheet part inside a sound one) and .xls.
qv_add_fuzz(FuzzXlsx SOURCES ${F}/core/print/fuzz/FuzzXlsx.cpp LIBS qv_coreprint)
qv_add_fuzz(FuzzXls SOURCES ${F}/core/print/fuzz/FuzzXls.cpp LIBS qv_coreprint)
# Windows metafiles as record pictures: the bound check and the drawing.
qv_add_fuzz(FuzzMetafile SOURCES ${F}/staffing/attachments/fuzz/FuzzMetafile.cpp LIBS qv_staffing)
# Print forms and the templates filled from them.
qv_add_fuzz(FuzzPrintForm SOURCES ${F}/core/print/fuzz/FuzzPrintForm.cpp LIBS qv_coreprint)
# Settings files.
qv_add_fuzz(FuzzIni SOURCES ${F}/core/lib/fuzz/FuzzIni.cpp LIBS qv_corelib)
# The SMS services' answers.
qv_add_fuzz(FuzzSmsAnswer SOURCES ${F}/sms/fuzz/FuzzSmsAnswer.cpp LIBS qv_sms)
# The caller-ID box parsers of every model, and the simulator's frames read back.
qv_add_fuzz(FuzzCallerBox SOURCES ${F}/frontdesk/devices/fuzz/FuzzCallerBox.cpp LIBS qv_frontdesk qv_cidsim)
