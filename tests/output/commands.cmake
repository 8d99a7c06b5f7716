# The three save commands of the main window and the output report dialog.
tessellor_add_test(test_saveCommands test_saveCommands.cpp GUI)
