// Folder of the module (program or shared library) that holds a given address: family libraries
// find their table files beside themselves with it.
#pragma once

#include <string>

// The folder with its trailing separator; empty when it cannot be told.
std::string Q7ModuleFolder(const void* addressInModule);
