# The Tiled export (checked with Tiled's own tmxrasterizer when installed) and the rebuild of a map
# picture from written files.
tessellor_add_test(test_tiledExport test_tiledExport.cpp MEMCHECK)
tessellor_add_test(test_mapRebuild test_mapRebuild.cpp MEMCHECK)
tessellor_add_test(test_roundtrip test_roundtrip.cpp MEMCHECK)
tessellor_add_test(test_mapOrientations test_mapOrientations.cpp MEMCHECK)
# Sheets laid out for engines and Tiled JSON maps, held against Tiled's own programs.
tessellor_add_test(test_engineMaps test_engineMaps.cpp MEMCHECK)
