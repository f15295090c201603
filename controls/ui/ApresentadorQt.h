#pragma once
// The presenter of the engine's boxes and window checks on Qt Widgets (framework/Apresentador.h),
// and the windows of the maker's dialog libraries.
// The module registers it when it is loaded; a program that links the module's objects itself
// (the tests, the benchmarks) calls Registrar_ApresentadorQt once its QApplication exists.

void Registrar_ApresentadorQt();
