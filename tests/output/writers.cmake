# The chip sheet picture, the map array files and "save all data"; expected files in tests/data.
tessellor_add_test(test_mapArrayFile test_mapArrayFile.cpp MEMCHECK)
tessellor_add_test(test_chipSheetExport test_chipSheetExport.cpp MEMCHECK)
tessellor_add_test(test_saveAllData test_saveAllData.cpp MEMCHECK)
tessellor_add_test(test_outputTargets test_outputTargets.cpp MEMCHECK)
tessellor_add_test(test_consoleOutput test_consoleOutput.cpp MEMCHECK)
